#!/bin/sh
# Builds the libraries of the browser build from Debian's own source packages with Debian's
# emscripten, as static libraries installed into one prefix. The prefix is kept and reused while
# the source versions (and this script) are unchanged; nothing is fetched but Debian's archive.
#   tools/web_libs.sh OUT_DIR [JOBS]
set -eu
OUT=$(mkdir -p "$1" && cd "$1" && pwd)
JOBS=${2:-4}
PREFIX=$OUT/prefix
SRC=$OUT/src
STAMP=$PREFIX/.versions
# Raise when the way the libraries are built below changes: the prefix is then built anew.
RECIPE=1
PACKAGES="libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d freetype lz4 xxhash"

# apt-get source needs deb-src lines for the archive (`make web-deps` adds them).
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  echo "web_libs: no deb-src lines for Debian's archive: run make web-deps" >&2
  exit 1
fi

versions=""
for p in $PACKAGES; do
  v=$(apt-cache showsrc --only-source "$p" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$v" ] || { echo "web_libs: no source package $p" >&2; exit 1; }
  versions="$versions$p=$v
"
done
want="${versions}emcc=$(emcc --version | head -1)
recipe=$RECIPE"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$want" ]; then
  echo "web_libs: $PREFIX is up to date"
  exit 0
fi

rm -rf "$SRC" "$PREFIX"
mkdir -p "$SRC" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
cd "$SRC"
for pv in $versions; do
  apt-get source -qq "$pv" > /dev/null 2>&1 || apt-get source "$pv"
done
dir() { find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# Emscripten's own JS tools look for Debian's node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs
common="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX=$PREFIX
        -DCMAKE_PREFIX_PATH=$PREFIX -DCMAKE_FIND_ROOT_PATH=$PREFIX -DCMAKE_C_FLAGS=-fexceptions
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW"
build() {  # build NAME SOURCE_DIR [cmake options]
  name=$1; src=$2; shift 2
  echo "web_libs: building $name"
  emcmake cmake -S "$src" -B "$OUT/build-$name" $common "$@" > "$OUT/build-$name.log" 2>&1 &&
    cmake --build "$OUT/build-$name" -j "$JOBS" >> "$OUT/build-$name.log" 2>&1 &&
    cmake --install "$OUT/build-$name" >> "$OUT/build-$name.log" 2>&1 ||
    { tail -40 "$OUT/build-$name.log"; echo "web_libs: $name failed, see $OUT/build-$name.log" >&2; exit 1; }
}

build sdl2 "$(dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build freetype "$(dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_image "$(dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
build sdl2_ttf "$(dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build sdl2_mixer "$(dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
build box2d "$(dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build lz4 "$(dir lz4)/build/cmake" -DLZ4_BUILD_CLI=OFF -DLZ4_BUILD_LEGACY_LZ4C=OFF -DBUILD_STATIC_LIBS=ON

# xxhash: its header carries the implementation.
cp "$(dir xxhash)/xxhash.h" "$PREFIX/include/"
v=$(sed -n 's/^xxhash=\(.*\)-.*/\1/p' <<EOV
$versions
EOV
)
printf 'prefix=%s\nincludedir=${prefix}/include\n\nName: libxxhash\nDescription: xxHash (header only)\nVersion: %s\nCflags: -I${includedir} -DXXH_INLINE_ALL\nLibs:\n' \
  "$PREFIX" "$v" > "$PREFIX/lib/pkgconfig/libxxhash.pc"
# nlohmann-json is header-only: Debian's installed package, with its CMake package files.
cp -r /usr/include/nlohmann "$PREFIX/include/"
mkdir -p "$PREFIX/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"

printf '%s\n' "$want" > "$STAMP"
echo "web_libs: done, $PREFIX"
