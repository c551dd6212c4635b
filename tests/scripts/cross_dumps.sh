#!/bin/sh
# Runs the scripted level runs with two builds of gatewarden and fails unless every dump is the
# same byte for byte. Used by `make test-arm64` (x86-64 build against the arm64 build under qemu).
# usage: tests/scripts/cross_dumps.sh RUNNER_A RUNNER_B
set -eu
a=$1
b=$2
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../../data
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
run() {  # name, then the options of the run
    name=$1
    shift
    for side in a b; do
        eval runner=\$$side
        # A fresh per-user folder for each run: progress saved by one run must not reach another.
        if ! GATEWARDEN_PREF_DIR="$out/pref-$name-$side" "$runner" --headless --dt 0.02 --seed 1 --data "$data" "$@" --dump "$out/$name.$side.json" >"$out/$name.$side.log" 2>&1; then
            echo "FAILED run: $name with $runner"
            tail -5 "$out/$name.$side.log"
            status=1
        fi
    done
    if cmp -s "$out/$name.a.json" "$out/$name.b.json"; then
        echo "same dump: $name ($(wc -c <"$out/$name.a.json") bytes)"
    else
        echo "DIFFERENT dumps: $name"
        diff "$out/$name.a.json" "$out/$name.b.json" | head -20
        status=1
    fi
}
run lost --scene Example_Scene --frames 3400 --input "$here/example_scene_lost.jsonl"
run naive --scene Example_Scene --frames 3500 --input "$here/example_scene_naive_lost.jsonl"
run won --scene Example_Scene --frames 5100 --input "$here/example_scene_won.jsonl"
run won2 --scene Example_Scene2 --frames 6150 --input "$here/example_scene2_won.jsonl"
run lost2 --scene Example_Scene2 --frames 4000 --input "$here/example_scene2_lost.jsonl"
run won3 --scene Example_Scene3 --frames 9300 --input "$here/example_scene3_won.jsonl"
run lost3 --scene Example_Scene3 --frames 7200 --input "$here/example_scene3_lost.jsonl"
run towers --scene Example_Scene --frames 5500 --input "$here/example_scene_towers.jsonl"
run phone --platform android --frames 5600 --input "$here/phone_from_start.jsonl"
run desktop --frames 5600 --input "$here/desktop_from_start.jsonl"
run won4 --scene Example_Scene4 --frames 7750 --input "$here/example_scene4_won.jsonl"
run lost4 --scene Example_Scene4 --frames 5200 --input "$here/example_scene4_lost.jsonl"
run won5 --scene Example_Scene5 --frames 7450 --input "$here/example_scene5_won.jsonl"
run lost5 --scene Example_Scene5 --frames 5300 --input "$here/example_scene5_lost.jsonl"
run won6 --scene Example_Scene6 --frames 9050 --input "$here/example_scene6_won.jsonl"
run lost6 --scene Example_Scene6 --frames 3450 --input "$here/example_scene6_lost.jsonl"
# Each level's own build at Veteran (enemies with more life, fewer lives to lose).
run naive-veteran --scene Example_Scene --difficulty veteran --frames 2550 --input "$here/example_scene_naive_lost.jsonl"
run veteran1 --scene Example_Scene --difficulty veteran --frames 5000 --input "$here/example_scene_veteran_won.jsonl"
run veteran2 --scene Example_Scene2 --difficulty veteran --frames 6450 --input "$here/example_scene2_veteran_won.jsonl"
run veteran3 --scene Example_Scene3 --difficulty veteran --frames 9000 --input "$here/example_scene3_veteran_won.jsonl"
run veteran4 --scene Example_Scene4 --difficulty veteran --frames 7400 --input "$here/example_scene4_veteran_won.jsonl"
run veteran5 --scene Example_Scene5 --difficulty veteran --frames 7350 --input "$here/example_scene5_veteran_won.jsonl"
run veteran6 --scene Example_Scene6 --difficulty veteran --frames 9000 --input "$here/example_scene6_veteran_won.jsonl"
exit $status
