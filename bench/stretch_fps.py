#!/usr/bin/env python3
"""Frames per second of the desktop build over a stretch of a scripted run, drawn off-screen.

The run streams a dump line after the stretch's first and last frame (--dump-at); the wall
time between the two lines appearing is the stretch's (plus one dump's writing, a few ms).
The browser's counterpart is web/measure_web.js (the same run, Example_Scene3 frames 6000-6200).

  bench/stretch_fps.py GATEWARDEN [WxH] [FIRST] [LAST] [ROUNDS]
"""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
runner = sys.argv[1]
size = sys.argv[2] if len(sys.argv) > 2 else "2340x1080"
first = int(sys.argv[3]) if len(sys.argv) > 3 else 6000
last = int(sys.argv[4]) if len(sys.argv) > 4 else 6200
rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
script = os.path.join(here, "..", "tests", "scripts", "example_scene3_won.jsonl")

results = []
for _ in range(rounds):
    with tempfile.TemporaryDirectory() as tmp:
        lines = os.path.join(tmp, "lines.jsonl")
        env = dict(os.environ, GATEWARDEN_PREF_DIR=os.path.join(tmp, "pref"))
        p = subprocess.Popen([runner, "--offscreen", size, "--platform", "desktop", "--scene", "Example_Scene3",
                              "--dt", "0.02", "--seed", "1", "--input", script, "--frames", str(last + 1),
                              "--dump-at", f"{first},{last}", lines],
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen = []
        while len(seen) < 2 and p.poll() is None:
            try:
                with open(lines, "rb") as f:
                    n = f.read().count(b"\n")
            except FileNotFoundError:
                n = 0
            while len(seen) < n:
                seen.append(time.monotonic())
            time.sleep(0.001)
        p.wait()
        if len(seen) < 2:
            sys.exit(f"stretch_fps: the run ended (status {p.returncode}) before frame {last}")
        results.append((last - first) / (seen[1] - seen[0]))
results.sort()
print(f"desktop build, off-screen {size}, Example_Scene3 frames {first}-{last}: "
      f"median {results[len(results) // 2]:.1f} frames/s ({', '.join(f'{r:.1f}' for r in results)})")
