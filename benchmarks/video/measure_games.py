#!/usr/bin/env python3
"""Frame rates of the scene benchmark game and processor use of paced games.

For talvek_gl at Scale 0 and Scale=1 and for vx-gl, in turns on one display:
- the scene game (benchmarks/video/scene): its frames per second, with LÖVE
  drawing the same scene (love_anchor/) as an anchor when `love` is installed;
- the paced game (benchmarks/video/paced, 60 fps, little drawing), with LÖVE
  pacing the same drawing as an anchor, and the idle game chooser: processor
  time of the whole process (all its threads) over wall time, in percent of
  one core, taken from the third to the ninth second so that start-up (which
  loads the script engine and compiles Mesa's shaders) is left out.
Rounds are interleaved (every configuration and anchor once per round) and
the medians printed.

    xvfb-run -a -s "-screen 0 1280x1024x24" \\
        benchmarks/video/measure_games.py build [rounds]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIGS = [("talvek_gl Scale 0", "talvek_gl.so", 0), ("talvek_gl Scale=1", "talvek_gl.so", 1),
           ("vx-gl", "vx-gl.so", 0)]


def engine_folder(build, driver, scale, games=()):
    stage = os.path.join(build, "stage")
    folder = tempfile.mkdtemp(prefix="talvek_games_")
    for name in ("system", "startup", "common"):
        if os.path.isdir(os.path.join(stage, name)):
            shutil.copytree(os.path.join(stage, name), os.path.join(folder, name))
    os.makedirs(os.path.join(folder, "games"))
    for game in games:
        shutil.copytree(os.path.join(HERE, game), os.path.join(folder, "games", game))
    with open(os.path.join(folder, "engine.ini"), "w") as f:
        f.write("[Video]\nDriver=%s\n" % driver)
    with open(os.path.join(folder, "system", "video", "talvek_gl.cfg"), "w") as f:
        f.write("[talvek_gl]\nFullscreen=0\nVSync=0\nScale=%d\nBilinearFilter=0\n" % scale)
    return folder


STEADY_FROM, STEADY_TO = 3.0, 9.0


def processor_seconds(pid):
    """User and system time of all the process's threads so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def steady_cpu(command, env):
    """Runs the command to its end; returns its processor use in percent of a
    core between STEADY_FROM and STEADY_TO seconds after it started."""
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(STEADY_FROM)
        first = processor_seconds(child.pid)
        time.sleep(STEADY_TO - (time.monotonic() - start))
        second = processor_seconds(child.pid)
        wall = time.monotonic() - start - STEADY_FROM
    finally:
        child.wait()
    return 100.0 * (second - first) / wall


def run_game(build, driver, scale, game, log, measure):
    """Runs the benchmark game; returns its log and, when measure is set, its
    steady processor use."""
    folder = engine_folder(build, driver, scale)
    try:
        shutil.copytree(os.path.join(HERE, game), os.path.join(folder, game))
        env = dict(os.environ, TALVEK_DIRECTORY=folder)
        command = [os.path.join(build, "stage", "engine"), "-gdf", os.path.join(folder, game, "game.gdf")]
        cpu = None
        if measure:
            cpu = steady_cpu(command, env)
        else:
            subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, game, "logs", log)) as f:
            text = f.read()
        return text, cpu
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def scene_fps(build, driver, scale):
    text, _ = run_game(build, driver, scale, "scene", "scene.log", False)
    return float(re.search(r"fps: ([0-9.]+)", text).group(1))


def paced_cpu(build, driver, scale):
    return run_game(build, driver, scale, "paced", "paced.log", True)[1]


def chooser_cpu(build, driver, scale, seconds=10):
    folder = engine_folder(build, driver, scale, games=("scene", "paced"))
    try:
        feed = os.path.join(folder, "input.txt")
        with open(feed, "w") as f:
            f.write("%d close\n" % (seconds * 1000))
        env = dict(os.environ, TALVEK_DIRECTORY=folder, TALVEK_INPUT=feed)
        return steady_cpu([os.path.join(build, "stage", "engine")], env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def love_run(build, arguments, measure=False):
    """Runs the LÖVE anchor with the arguments; returns its output and, when
    measure is set, its steady processor use. None without `love`."""
    if not shutil.which("love"):
        return None
    folder = tempfile.mkdtemp(prefix="talvek_love_")
    try:
        anchor = os.path.join(HERE, "love_anchor")
        for name in ("main.lua", "conf.lua", "loop.lua"):
            shutil.copy(os.path.join(anchor, name), folder)
        glyphs = subprocess.run([sys.executable, os.path.join(anchor, "make_image_font.py"),
                                 os.path.join(build, "stage", "system", "system.rfn"),
                                 os.path.join(folder, "font.png")], capture_output=True, text=True, check=True)
        with open(os.path.join(folder, "glyphs.txt"), "w") as f:
            f.write(glyphs.stdout)
        if measure:
            return None, steady_cpu(["love", folder] + arguments, os.environ)
        out = subprocess.run(["love", folder] + arguments, capture_output=True, text=True, timeout=60)
        return out.stdout, None
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def love_arguments(scaled, nosleep):
    return (["scale"] if scaled else []) + (["nosleep"] if nosleep else [])


def love_fps(build, scaled, nosleep):
    result = love_run(build, love_arguments(scaled, nosleep))
    return None if result is None else float(re.search(r"fps: ([0-9.]+)", result[0]).group(1))


def love_paced_cpu(build, scaled, nosleep):
    result = love_run(build, ["paced"] + love_arguments(scaled, nosleep), measure=True)
    return None if result is None else result[1]


def median(values):
    return statistics.median(values) if values else None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    fps = {}
    cpu = {}
    # LÖVE as it comes and without the sleep of its loop.
    love = {}
    love_paced = {}
    for _ in range(rounds):
        for scaled in (False, True):
            for nosleep in (False, True):
                value = love_fps(build, scaled, nosleep)
                if value is not None:
                    love.setdefault((scaled, nosleep), []).append(value)
                    love_paced.setdefault((scaled, nosleep), []).append(love_paced_cpu(build, scaled, nosleep))
        for name, driver, scale in CONFIGS:
            fps.setdefault(name, []).append(scene_fps(build, driver, scale))
            cpu.setdefault(name, {}).setdefault("paced", []).append(paced_cpu(build, driver, scale))
            cpu[name].setdefault("chooser", []).append(chooser_cpu(build, driver, scale))
    print("median of %d rounds; LÖVE: as it comes / without the 1 ms sleep of its loop" % rounds)
    print("%-20s %10s %13s %11s %13s %15s %12s" %
          ("driver", "scene fps", "LÖVE", "ratio", "paced 60 CPU", "LÖVE paced", "chooser CPU"))
    both = lambda values, fmt: " / ".join(fmt % v if v is not None else "-" for v in values)
    for name, driver, scale in CONFIGS:
        scaled = scale == 1 and driver == "talvek_gl.so"
        ours = median(fps[name])
        anchors = [median(love.get((scaled, n), [])) for n in (False, True)]
        anchor_cpus = [median(love_paced.get((scaled, n), [])) for n in (False, True)]
        ratios = [ours / a if a else None for a in anchors]
        print("%-20s %10.1f %13s %11s %12.1f%% %15s %11.1f%%" %
              (name, ours, both(anchors, "%.1f"), both(ratios, "%.2f"), median(cpu[name]["paced"]),
               both(anchor_cpus, "%.1f%%"), median(cpu[name]["chooser"])))


if __name__ == "__main__":
    main()
