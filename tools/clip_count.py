#!/usr/bin/env python3
"""Counts the samples at full scale in raw audio written by SDL's disk driver.

  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw gatewarden ...   then
  tools/clip_count.py out.raw [--format s16|f32] [--rate 44100] [--channels 2]

Prints the samples at full scale (|s16| >= 32767, |f32| >= 32767/32768), the seconds that hold
them, and the loudest sample. Exit 0 when there are none, 1 otherwise.
"""
import argparse
import array
import sys


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--format", choices=["s16", "f32"], default="s16")
    p.add_argument("--rate", type=int, default=44100)
    p.add_argument("--channels", type=int, default=2)
    a = p.parse_args()
    samples = array.array("h" if a.format == "s16" else "f")
    with open(a.file, "rb") as f:
        data = f.read()
    data = data[: len(data) - len(data) % samples.itemsize]
    samples.frombytes(data)
    full = 32767 if a.format == "s16" else 32767 / 32768
    per_second = a.rate * a.channels
    clipped = 0
    seconds = set()
    peak = 0.0
    for i, s in enumerate(samples):
        v = abs(s)
        if v > peak:
            peak = v
        if v >= full:
            clipped += 1
            seconds.add(i // per_second)
    if a.format == "s16":
        peak /= 32768
    print(f"{a.file}: {len(samples) / per_second:.1f} s, {clipped} samples at full scale "
          f"in {len(seconds)} seconds, peak {peak:.4f}")
    return 0 if clipped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
