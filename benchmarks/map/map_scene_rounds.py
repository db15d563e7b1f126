#!/usr/bin/env python3
"""Frames per second of the map scene (benchmarks/map/games/scene: three
layers of 16-pixel tiles at 320 x 240 and 100 persons) for talvek_gl at
Scale 0 and Scale=1 and for vx-gl: the map engine drawing it, and the same
visible tiles and frames blitted one by one by the game's render script.
Rounds are interleaved (every configuration once per round) and the medians
printed, with the map engine's ratio to the script's blits. Further build
folders (for example one of an earlier commit) run in the same rounds and
get their own lines.

    benchmarks/map/map_scene_rounds.py build [rounds] [other-build ...]

Headless unless DISPLAY is set (SDL's offscreen driver, Mesa).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "video"))
import measure_games  # noqa: E402  (engine_folder and the driver configurations)

FEED = "1000 down KEY_F1\n+100 up KEY_F1\n120000 close\n"
FRAMES = 600


def write_scene(build, folder):
    """The scene game with its generated map and spriteset."""
    shutil.copytree(os.path.join(HERE, "games", "scene"), folder)
    subprocess.run([os.path.join(build, "benchmarks", "map", "map_engine_scene"), "--write-scene", folder],
                   check=True)


def scene_fps(build, scene, driver, scale, mode):
    folder = measure_games.engine_folder(build, driver, scale)
    try:
        shutil.copytree(scene, os.path.join(folder, "games", "scene"))
        feed = os.path.join(folder, "input.txt")
        with open(feed, "w") as f:
            f.write(FEED)
        env = dict(os.environ, TALVEK_DIRECTORY=folder, TALVEK_INPUT=feed)
        if not env.get("DISPLAY"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        subprocess.run([os.path.join(build, "stage", "engine"), "-game", "scene", "-parameters",
                        "%s %d scene.rmp" % (mode, FRAMES)], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        with open(os.path.join(folder, "games", "scene", "logs", "scene.log")) as f:
            frames, ms = re.search(r"(\d+) (\d+)\s*$", f.read().split("Log closed")[0].strip()).groups()
        return int(frames) * 1000.0 / max(int(ms), 1)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    builds = [build] + sys.argv[3:]
    scene = os.path.join(tempfile.mkdtemp(prefix="talvek_map_scene_"), "scene")
    write_scene(build, scene)
    fps = {}
    try:
        for _ in range(rounds):
            for name, driver, scale in measure_games.CONFIGS:
                for b in builds:
                    fps.setdefault((name, b, "unpaced"), []).append(scene_fps(b, scene, driver, scale, "unpaced"))
                fps.setdefault((name, build, "script"), []).append(scene_fps(build, scene, driver, scale, "script"))
    finally:
        shutil.rmtree(os.path.dirname(scene), ignore_errors=True)
    print("medians of %d interleaved rounds, %d frames each" % (rounds, FRAMES))
    print("%-20s %-28s %12s %14s %8s" % ("driver", "build", "map engine", "script blits", "ratio"))
    for name, _, _ in measure_games.CONFIGS:
        script = statistics.median(fps[(name, build, "script")])
        for b in builds:
            engine = statistics.median(fps[(name, b, "unpaced")])
            print("%-20s %-28s %12.1f %14.1f %8.2f" % (name, b, engine, script, engine / script))


if __name__ == "__main__":
    main()
