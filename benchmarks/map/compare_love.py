#!/usr/bin/env python3
"""The map scene in the engine against LÖVE drawing the same map.

In interleaved rounds on one display: the engine's map scene benchmark
(build/benchmarks/map/map_engine_scene, 3 layers of 16-px tiles at 320 x 240
and 100 persons, unpaced) for talvek_gl at Scale 0, vx-gl and talvek_gl at
Scale=1, and the LÖVE anchor (love_anchor/: one atlas image, one SpriteBatch
per layer refilled every frame, the persons after layer 1) at 320 x 240 and
at 640 x 480 scaled 2x, each as LÖVE comes and without the 1 ms sleep of its
loop. Prints the median frame rates and the ratios, Scale 0 and vx-gl
against LÖVE at 320 x 240, Scale=1 against LÖVE at 640 x 480. Further build
folders (for example one of an earlier commit) run in the same rounds and
get their own lines.

    xvfb-run -a -s "-screen 0 1280x1024x24" \\
        benchmarks/map/compare_love.py build [rounds] [other-build ...]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINE = [("talvek_gl Scale 0", "talvek_gl.so", 0, False), ("vx-gl", "vx-gl.so", 0, False),
          ("talvek_gl Scale=1", "talvek_gl.so", 1, True)]
FRAMES = 1500


def engine_fps(build, driver, scale):
    program = os.path.join(build, "benchmarks", "map", "map_engine_scene")
    out = subprocess.run([program, "--unpaced-only", "--display", "--driver", driver, "--scale", str(scale),
                          "--frames", str(FRAMES)], capture_output=True, text=True, check=True, timeout=300)
    return float(re.search(r"([0-9.]+) frames per second", out.stdout).group(1))


def love_folder():
    """A temporary folder holding the LÖVE map anchor; the caller removes it."""
    folder = tempfile.mkdtemp(prefix="talvek_love_map_")
    shutil.copy(os.path.join(HERE, "love_anchor", "main.lua"), folder)
    for name in ("conf.lua", "loop.lua"):  # shared with the video anchors
        shutil.copy(os.path.join(HERE, "..", "video", "love_anchor", name), folder)
    return folder


def love_fps(scaled, nosleep):
    """None without `love`."""
    if not shutil.which("love"):
        return None
    folder = love_folder()
    try:
        arguments = (["scale"] if scaled else []) + (["nosleep"] if nosleep else [])
        out = subprocess.run(["love", folder] + arguments, capture_output=True, text=True, timeout=60)
        return float(re.search(r"fps: ([0-9.]+)", out.stdout).group(1))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    builds = [build] + sys.argv[3:]
    ours = {}
    love = {}
    for _ in range(rounds):
        for name, driver, scale, _scaled in ENGINE:
            for b in builds:
                ours.setdefault((name, b), []).append(engine_fps(b, driver, scale))
        for scaled in (False, True):
            for nosleep in (False, True):
                value = love_fps(scaled, nosleep)
                if value is not None:
                    love.setdefault((scaled, nosleep), []).append(value)
    median = lambda values: statistics.median(values) if values else None
    both = lambda values, fmt: " / ".join(fmt % v if v is not None else "-" for v in values)
    print("map scene, frames per second, median of %d rounds; LÖVE as it comes / without the 1 ms sleep" % rounds)
    print("%-20s %-24s %10s %24s %14s" % ("engine", "build", "fps", "LÖVE (same window)", "ratio"))
    for name, _driver, _scale, scaled in ENGINE:
        anchors = [median(love.get((scaled, n), [])) for n in (False, True)]
        window = "640x480 2x" if scaled else "320x240"
        for b in builds:
            fps = median(ours[(name, b)])
            ratios = [fps / a if a else None for a in anchors]
            print("%-20s %-24s %10.1f %13s %10s %14s" %
                  (name, b, fps, window, both(anchors, "%.1f"), both(ratios, "%.2f")))


if __name__ == "__main__":
    main()
