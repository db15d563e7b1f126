#!/usr/bin/env python3
"""Frame rates of the scene benchmark game and processor use of paced games.

For talvek_gl at Scale 0 and Scale=1 and for vx-gl, in turns on one display:
- the scene game (benchmarks/video/scene): its frames per second, with LÖVE
  drawing the same scene (love_anchor/) as an anchor when `love` is installed;
- the paced game (benchmarks/video/paced, 60 fps, little drawing) and the
  idle game chooser (30 fps): processor time of the whole process (all its
  threads) over wall time, in percent of one core.
Best of the rounds for frame rates, lowest for processor use, since other
work on the machine only ever makes either worse.

    xvfb-run -a -s "-screen 0 1280x1024x24" \\
        benchmarks/video/measure_games.py build [rounds]
"""
import os
import re
import shutil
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


def timed(command, env):
    """Runs the command; returns (processor seconds, wall seconds)."""
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_utime + usage.ru_stime, time.monotonic() - start


def run_game(build, driver, scale, game, log):
    folder = engine_folder(build, driver, scale)
    try:
        shutil.copytree(os.path.join(HERE, game), os.path.join(folder, game))
        env = dict(os.environ, TALVEK_DIRECTORY=folder)
        cpu, wall = timed([os.path.join(build, "stage", "engine"), "-gdf", os.path.join(folder, game, "game.gdf")],
                          env)
        with open(os.path.join(folder, game, "logs", log)) as f:
            text = f.read()
        return text, cpu, wall
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def scene_fps(build, driver, scale):
    text, _, _ = run_game(build, driver, scale, "scene", "scene.log")
    return float(re.search(r"fps: ([0-9.]+)", text).group(1))


def paced_cpu(build, driver, scale):
    _, cpu, wall = run_game(build, driver, scale, "paced", "paced.log")
    return 100.0 * cpu / wall


def chooser_cpu(build, driver, scale, seconds=10):
    folder = engine_folder(build, driver, scale, games=("scene", "paced"))
    try:
        feed = os.path.join(folder, "input.txt")
        with open(feed, "w") as f:
            f.write("%d close\n" % (seconds * 1000))
        env = dict(os.environ, TALVEK_DIRECTORY=folder, TALVEK_INPUT=feed)
        cpu, wall = timed([os.path.join(build, "stage", "engine")], env)
        return 100.0 * cpu / wall
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def love_fps(build, scaled):
    if not shutil.which("love"):
        return None
    folder = tempfile.mkdtemp(prefix="talvek_love_")
    try:
        anchor = os.path.join(HERE, "love_anchor")
        for name in ("main.lua", "conf.lua"):
            shutil.copy(os.path.join(anchor, name), folder)
        glyphs = subprocess.run([sys.executable, os.path.join(anchor, "make_image_font.py"),
                                 os.path.join(build, "stage", "system", "system.rfn"),
                                 os.path.join(folder, "font.png")], capture_output=True, text=True, check=True)
        with open(os.path.join(folder, "glyphs.txt"), "w") as f:
            f.write(glyphs.stdout)
        out = subprocess.run(["love", folder] + (["scale"] if scaled else []), capture_output=True, text=True,
                             timeout=60)
        return float(re.search(r"fps: ([0-9.]+)", out.stdout).group(1))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    fps = {}
    cpu = {}
    love = {False: [], True: []}
    for _ in range(rounds):
        for scaled in (False, True):
            value = love_fps(build, scaled)
            if value is not None:
                love[scaled].append(value)
        for name, driver, scale in CONFIGS:
            fps.setdefault(name, []).append(scene_fps(build, driver, scale))
            cpu.setdefault(name, {}).setdefault("paced", []).append(paced_cpu(build, driver, scale))
            cpu[name].setdefault("chooser", []).append(chooser_cpu(build, driver, scale))
    print("%-20s %10s %8s %10s %14s %14s" % ("driver", "scene fps", "LÖVE", "ratio", "paced 60 CPU", "chooser CPU"))
    for name, driver, scale in CONFIGS:
        anchor = max(love[scale == 1 and driver == "talvek_gl.so"], default=None)
        best = max(fps[name])
        ratio = "%10.2f" % (best / anchor) if anchor else "%10s" % "-"
        print("%-20s %10.1f %8s %s %13.1f%% %13.1f%%" %
              (name, best, "%.1f" % anchor if anchor else "-", ratio, min(cpu[name]["paced"]),
               min(cpu[name]["chooser"])))


if __name__ == "__main__":
    main()
