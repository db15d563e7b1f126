#!/usr/bin/env python3
"""Processor use of the map scene paced at 60 frames per second.

The map scene (benchmarks/map/games/scene: three layers of 16-pixel tiles at
320 x 240 and 100 persons) runs in the map engine at 60 fps for ten seconds;
its processor time (all threads) over wall time, in percent of one core, is
taken from the third to the ninth second, as measure_games.py does, so that
start-up is left out. For talvek_gl at Scale 0 and Scale=1 and for vx-gl,
each build folder given (the first one writes the scene; another one, an
earlier commit's say, runs in the same rounds), and LÖVE pacing the same
map (benchmarks/map/love_anchor with "paced": sleeping to each sixtieth of a
second) as it comes and without the 1 ms sleep of its loop. Rounds are
interleaved and the medians printed, with each build's ratio to LÖVE as it
comes (lower is better).

    benchmarks/map/paced_map_rounds.py [--threads] [--only NAME] build [rounds] [other-build ...]

--threads also prints each run's processor use by thread name (the main
thread, llvmpipe's rasteriser threads, ...), medians over the rounds.
--only runs one configuration ("talvek_gl Scale 0", ...; LÖVE runs with it).
Headless (SDL's offscreen driver, Mesa) unless DISPLAY is set: wrap it in
xvfb-run -a -s "-screen 0 1280x1024x24" for a display.
"""
import collections
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "video"))
import measure_games  # noqa: E402  (engine_folder, the driver configurations and the steady window)
import compare_love  # noqa: E402  (love_folder)
import map_scene_rounds  # noqa: E402  (write_scene)

FRAMES = 600  # ten seconds at 60 fps


def thread_seconds(pid):
    """Processor seconds so far of each of the process's threads, by name
    (threads of one name added up)."""
    seconds = collections.Counter()
    tick = os.sysconf("SC_CLK_TCK")
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open(os.path.join(task, tid, "stat")) as f:
                text = f.read()
        except OSError:
            continue  # the thread ended
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        seconds[name.rstrip("0123456789:")] += (int(fields[11]) + int(fields[12])) / tick
    return seconds


def steady_use(command, env):
    """Runs the command to its end; returns its processor use in percent of a
    core between the steady window's ends, in all and by thread name."""
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(measure_games.STEADY_FROM)
        first, first_threads = measure_games.processor_seconds(child.pid), thread_seconds(child.pid)
        time.sleep(measure_games.STEADY_TO - (time.monotonic() - start))
        second, second_threads = measure_games.processor_seconds(child.pid), thread_seconds(child.pid)
        wall = time.monotonic() - start - measure_games.STEADY_FROM
    finally:
        child.wait(timeout=120)
    threads = {name: 100.0 * (second_threads[name] - first_threads.get(name, 0)) / wall for name in second_threads}
    return 100.0 * (second - first) / wall, threads


def engine_use(build, scene, driver, scale):
    folder = measure_games.engine_folder(build, driver, scale)
    try:
        shutil.copytree(scene, os.path.join(folder, "games", "scene"))
        env = dict(os.environ, TALVEK_DIRECTORY=folder)
        if not env.get("DISPLAY"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        command = [os.path.join(build, "stage", "engine"), "-game", "scene", "-parameters",
                   "paced %d scene.rmp" % FRAMES]
        return steady_use(command, env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def love_use(scaled, nosleep):
    """None without `love`."""
    if not shutil.which("love"):
        return None
    folder = compare_love.love_folder()
    try:
        arguments = ["paced"] + (["scale"] if scaled else []) + (["nosleep"] if nosleep else [])
        env = dict(os.environ)
        if not env.get("DISPLAY"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        return steady_use(["love", folder] + arguments, env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    arguments = sys.argv[1:]
    by_thread = "--threads" in arguments
    if by_thread:
        arguments.remove("--threads")
    configs = measure_games.CONFIGS
    if "--only" in arguments:
        i = arguments.index("--only")
        configs = [c for c in configs if c[0] == arguments[i + 1]]
        del arguments[i:i + 2]
    build = arguments[0] if arguments else "build"
    rounds = int(arguments[1]) if len(arguments) > 1 else 5
    builds = [build] + arguments[2:]
    scene = os.path.join(tempfile.mkdtemp(prefix="talvek_paced_map_"), "scene")
    map_scene_rounds.write_scene(build, scene)
    use = {}
    threads = {}
    love = {}
    try:
        for _ in range(rounds):
            for name, driver, scale in configs:
                for b in builds:
                    total, per_thread = engine_use(b, scene, driver, scale)
                    use.setdefault((name, b), []).append(total)
                    for thread, value in per_thread.items():
                        threads.setdefault((name, b), {}).setdefault(thread, []).append(value)
            for scaled in sorted({c[2] == 1 and c[1] == "talvek_gl.so" for c in configs}):
                for nosleep in (False, True):
                    result = love_use(scaled, nosleep)
                    if result is not None:
                        love.setdefault((scaled, nosleep), []).append(result[0])
    finally:
        shutil.rmtree(os.path.dirname(scene), ignore_errors=True)
    median = lambda values: statistics.median(values) if values else None
    print("map scene paced at 60 fps, %% of a core from %gs to %gs, medians of %d interleaved rounds (%s)" %
          (measure_games.STEADY_FROM, measure_games.STEADY_TO, rounds,
           "display %s" % os.environ["DISPLAY"] if os.environ.get("DISPLAY") else "headless"))
    print("%-20s %-28s %8s %22s %8s" % ("driver", "build", "CPU", "LÖVE as it comes/nosleep", "ratio"))
    for name, driver, scale in configs:
        scaled = scale == 1 and driver == "talvek_gl.so"
        anchors = [median(love.get((scaled, n), [])) for n in (False, True)]
        anchor_text = " / ".join("%.1f%%" % a if a is not None else "-" for a in anchors)
        for b in builds:
            ours = median(use[(name, b)])
            ratio = "%.2f" % (ours / anchors[0]) if anchors[0] else "-"
            print("%-20s %-28s %7.1f%% %22s %8s" % (name, b, ours, anchor_text, ratio))
            if by_thread:
                for thread, values in sorted(threads[(name, b)].items(), key=lambda t: -median(t[1])):
                    print("%52s %7.1f%%" % (thread, median(values)))


if __name__ == "__main__":
    main()
