#!/bin/sh
# Builds the .deb from a build folder, unpacks it into a temporary root and plays the installed
# game from another folder: it must find its installed data and give the same dump and the same
# pixels as the build folder's executable. Then the menu entry, the metainfo and the package
# itself go through Debian's validators (lintian: no error).
# usage: tests/scripts/package_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/pkg") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/gatewarden_*.deb)
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes"
dpkg -x "$deb" "$tmp/root"
# The libraries it links, read off the executable, and the font it draws text with.
depends=$(dpkg-deb -f "$deb" Depends)
font=fonts-dejavu-core
ls "$here"/../../data/fonts/*.ttf >/dev/null 2>&1 && font=""  # a font shipped with the data
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 $font; do
    case ", $depends," in *", $p "*|*", $p,"*) ;; *) fail "Depends lacks $p: $depends" ;; esac
done
usr=$tmp/root/usr
exe=$usr/games/gatewarden
id=org.gatewarden.Gatewarden

# What goes where.
for f in games/gatewarden share/gatewarden/data/build.json share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/gatewarden.6.gz share/doc/gatewarden/copyright \
         share/doc/gatewarden/changelog.gz; do
    [ -f "$usr/$f" ] || fail "the package has no /usr/$f"
done
for size in 48 64 128 256 512; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # Width and height from the PNG header (bytes 16 to 23, big-endian).
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
zcat "$usr/share/man/man6/gatewarden.6.gz" | grep -q 'offscreen' || fail "the manual page lists no options"

# Played from another folder, with nothing pointing at the source tree.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset GATEWARDEN_DATA
play() {  # name, executable, then the options
    name=$1
    runner=$2
    shift 2
    GATEWARDEN_PREF_DIR="$tmp/pref-$name" "$runner" --dt 0.02 --seed 1 "$@" >"$tmp/$name.log" 2>&1 ||
        { cat "$tmp/$name.log"; fail "$name exited with $?"; }
}
play check "$exe" --check-data
grep -q "^0 errors in $usr/share/gatewarden/data\$" "$tmp/check.log" || { cat "$tmp/check.log"; fail "the installed game did not use its installed data"; }
input=$here/desktop_from_start.jsonl
for side in build installed; do
    runner=$build/gatewarden
    [ $side = installed ] && runner=$exe
    play dump-$side "$runner" --headless --frames 5600 --input "$input" --dump "$tmp/$side.json"
    play shot-$side "$runner" --offscreen 1280x720 --frames 420 --input "$input" --screenshot "$tmp/$side.png"
done
cmp "$tmp/build.json" "$tmp/installed.json" || fail "the installed game's dump differs from the build folder's"
cmp "$tmp/build.png" "$tmp/installed.png" || fail "the installed game's picture differs from the build folder's"
echo "same dump ($(wc -c <"$tmp/build.json") bytes) and same picture ($(wc -c <"$tmp/build.png") bytes)"

# Without its data the installed game says where it looked (and never falls back on the source tree).
mv "$usr/share/gatewarden/data" "$tmp/data-aside"
status=0
"$exe" --headless --frames 1 >"$tmp/nodata.log" 2>&1 || status=$?
mv "$tmp/data-aside" "$usr/share/gatewarden/data"
[ $status = 2 ] || { cat "$tmp/nodata.log"; fail "without data the installed game exited with $status, not 2"; }
grep -q "$usr/share/gatewarden/data (installed)" "$tmp/nodata.log" || { cat "$tmp/nodata.log"; fail "the message does not name the installed data folder"; }

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
lintian --fail-on error "$deb" || fail "lintian reports an error"
echo "package test passed"
