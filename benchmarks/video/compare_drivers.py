#!/usr/bin/env python3
"""The driver benchmark of each driver set against the plain OpenGL floor.

Runs, in turns on one display, the floor program (video_gl_floor) and the
staged engine's "-benchmark" for talvek_gl at Scale 0 and Scale=1 and for
vx-gl, each in an engine directory of its own, and prints every test's
median count over the rounds with its ratio to the floor of the same window
size. The rounds interleave all five programs, so that a machine that slows
down for a while slows all of them alike; the median leaves out the rounds
it hit hardest without favouring a lucky one.

A count moves in steps where the rasteriser is the limit (most shapes at
Scale=1): the timed loop queues about 10 ms of drawing before it waits for
it, and when that takes a few hundred milliseconds to render, the second holds
only a few such waits and the count is their number times the operations
queued in each. One wait more or less moves such a count by up to a third, so
run seven rounds or more and read a single ratio of 0.8 with care.

    xvfb-run -a -s "-screen 0 1280x1024x24" \\
        benchmarks/video/compare_drivers.py build [rounds]
"""
import os
import re
import statistics
import shutil
import subprocess
import sys
import tempfile

import engine_environment

LINE = re.compile(r"^(.*?)\s*\.\.\.\s+(\d+)$")


def parse(text):
    counts = {}
    for line in text.splitlines():
        m = LINE.match(line.rstrip())
        if m:
            counts[m.group(1).strip()] = int(m.group(2))
    return counts


def run_floor(build, scale):
    # With the engine's rasteriser threads and heap setting, so that both hand
    # the same work to the same rasteriser.
    program = os.path.join(build, "benchmarks", "video", "video_gl_floor")
    out = subprocess.run([program, "--scale", str(scale)], capture_output=True, text=True, check=True,
                         env=engine_environment.like_engine(os.environ))
    return parse(out.stdout)


def run_engine(build, driver, scale):
    stage = os.path.join(build, "stage")
    with tempfile.TemporaryDirectory(prefix="talvek_bench_") as folder:
        for name in ("system", "startup", "common"):
            if os.path.isdir(os.path.join(stage, name)):
                shutil.copytree(os.path.join(stage, name), os.path.join(folder, name))
        os.makedirs(os.path.join(folder, "games"), exist_ok=True)
        with open(os.path.join(folder, "engine.ini"), "w") as f:
            f.write("[Video]\nDriver=%s\n" % driver)
        with open(os.path.join(folder, "system", "video", "talvek_gl.cfg"), "w") as f:
            f.write("[talvek_gl]\nFullscreen=0\nVSync=0\nScale=%d\nBilinearFilter=0\n" % scale)
        feed = os.path.join(folder, "input.txt")
        with open(feed, "w") as f:
            f.write("500 press KEY_ENTER\n")  # waits in the queue for the table's end
        env = dict(os.environ, TALVEK_DIRECTORY=folder, TALVEK_INPUT=feed)
        subprocess.run([os.path.join(stage, "engine"), "-benchmark"], env=env, capture_output=True, check=True)
        with open(os.path.join(folder, "results.txt")) as f:
            return parse(f.read())


def median(runs):
    merged = {}
    for counts in runs:
        for name, count in counts.items():
            merged.setdefault(name, []).append(count)
    return {name: statistics.median(counts) for name, counts in merged.items()}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    runs = {key: [] for key in ("floor1", "gl0", "vx", "floor2", "gl1")}
    for _ in range(rounds):
        runs["floor1"].append(run_floor(build, 1))
        runs["gl0"].append(run_engine(build, "talvek_gl.so", 0))
        runs["vx"].append(run_engine(build, "vx-gl.so", 0))
        runs["floor2"].append(run_floor(build, 2))
        runs["gl1"].append(run_engine(build, "talvek_gl.so", 1))
    b = {key: median(value) for key, value in runs.items()}
    print("median of %d rounds" % rounds)
    print("%-26s %10s | %10s %5s | %10s %5s | %10s %10s %5s" %
          ("test", "floor 1x", "gl Scale0", "ratio", "vx-gl", "ratio", "floor 2x", "gl Scale1", "ratio"))
    for name, floor1 in b["floor1"].items():
        floor2 = b["floor2"].get(name, 0)
        gl0, vx, gl1 = b["gl0"].get(name, 0), b["vx"].get(name, 0), b["gl1"].get(name, 0)
        ratio = lambda a, f: a / f if f else 0.0
        print("%-26s %10.0f | %10.0f %5.2f | %10.0f %5.2f | %10.0f %10.0f %5.2f" %
              (name, floor1, gl0, ratio(gl0, floor1), vx, ratio(vx, floor1), floor2, gl1, ratio(gl1, floor2)))


if __name__ == "__main__":
    main()
