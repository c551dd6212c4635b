#!/bin/sh
# Builds the browser build into OUT_DIR/site (a page, its .js and .wasm, the packed data folder),
# and the node build (OUT_DIR/game/gatewarden-run) that tests play the scripted runs with.
# The libraries come from tools/web_libs.sh (OUT_DIR/libs/prefix).
#   tools/web_build.sh OUT_DIR [JOBS]
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mkdir -p "$1" && cd "$1" && pwd)
JOBS=${2:-4}
PREFIX=$OUT/libs/prefix
[ -f "$PREFIX/.versions" ] || { echo "web_build: no libraries in $PREFIX (run tools/web_libs.sh)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
emcmake cmake -S "$SRC" -B "$OUT/game" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DGW_BENCH=OFF > "$OUT/game-configure.log" 2>&1 ||
  { cat "$OUT/game-configure.log"; exit 1; }
cmake --build "$OUT/game" -j "$JOBS" --target gatewarden gatewarden_web

site=$OUT/game/site
cp "$SRC/web/index.html" "$site/index.html"
# The data folder as one download, mounted at /data before the game starts.
EMSCRIPTEN_ROOT=$(dirname "$(readlink -f "$(command -v emcc)")")
(cd "$SRC" && "$EMSCRIPTEN_ROOT/tools/file_packager" "$site/gatewarden.data" --preload data@/data --js-output="$site/data.js" \
   --no-heap-copy > "$OUT/file_packager.log" 2>&1) || { cat "$OUT/file_packager.log"; exit 1; }
rm -rf "$OUT/site"
cp -r "$site" "$OUT/site"
echo "web_build: $OUT/site"
(cd "$OUT/site" && for f in *; do
  printf '  %-16s %9d bytes, %9d gzipped\n' "$f" "$(wc -c < "$f")" "$(gzip -9c "$f" | wc -c)"
done)
