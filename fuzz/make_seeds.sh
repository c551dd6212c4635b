#!/bin/sh
# Seeds for the loader fuzzer from every file under data/ (and the scripted runs): each file
# with the kind byte in front that fuzz/fuzz_input.h gives its kind.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"
n=0
seed() {  # kind-byte (octal) file
    n=$((n + 1))
    { printf "\\$1"; cat "$2"; } > "$out/seed-$n"
}
for f in $(find "$src/data/scenes" -name '*.json'); do seed 000 "$f"; done
for f in $(find "$src/data/resources" -name '*.json'); do seed 001 "$f"; done
for f in $(find "$src/data/animations" -name '*.json'); do seed 002 "$f"; done
seed 003 "$src/data/sprites/sprites.json"
for f in $(find "$src/tests/scripts" -name '*.jsonl'); do seed 004 "$f"; done
for f in "$src/data/input.json" "$src/data/build.json" "$src/data/layers.json" "$src/data/physics.json"; do
    seed 005 "$f"  # any JSON file makes a settings seed
done
echo "$n seeds in $out"
