#!/usr/bin/env python3
"""Millbrook played by fed input for a long time, its resident memory sampled
once a minute: a leak in anything a player keeps doing (walking, talking,
changing maps, saving, going back to the title and on again) shows as a curve
that keeps climbing.

usage: millbrook_soak.py <build folder> [--minutes 30] [--warm-up 5]
                         [--sample-seconds 60] [--tolerance 5]

The staged engine (<build>/stage) runs the shipped game headless with no
sound card. The feed repeats one round of about 40 s: from the title, a new
game (or, every third round, Continue); the hero walks north (towards the Elder), talks (Space,
then Enter through the pages), walks east along the road (the trigger to the
woods), back west (the trigger to the village), about the village with
another talk, and Escape saves and returns to the title. The walks only
exercise things: where a talk or a trigger is not reached the round goes on
all the same, so changed distances or triggers do not derail it (Escape is
sent only while a map runs: a second Escape on the title would leave the
game). A probe script wrapped around the game's own functions counts the
arrivals on each map, the conversations and the saves.

After the warm-up every sample must stay within the tolerance (percent) of
the sample taken at the end of the warm-up; the script prints the curve and
exits 1 when it does not, 2 when the engine ended early.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "video"))
import engine_environment  # noqa: E402

PROBE = r"""
EvaluateScript("main.js");
var soak = { arrivals: {}, talks: 0, saves: 0, log: OpenLog("soak.log") };
function SoakCounts() {
  var maps = [];
  for (var name in soak.arrivals) maps.push(name + " " + soak.arrivals[name]);
  return "arrivals " + maps.join(", ") + "; talks " + soak.talks + "; saves " + soak.saves;
}
var soakArrive = Arrive;
Arrive = function () {
  var map = GetCurrentMap();
  soak.arrivals[map] = (soak.arrivals[map] || 0) + 1;
  soak.log.write("arrive " + map);
  soakArrive();
};
var soakSay = Say;
Say = function (speaker, text) {
  ++soak.talks;
  soak.log.write("talk " + speaker);
  soakSay(speaker, text);
};
var soakSaveGame = SaveGame;
SaveGame = function () {
  soakSaveGame();
  ++soak.saves;
  soak.log.write("saved: " + SoakCounts());
};
"""


def hold(key, at, length):
    return ["%d down %s" % (at, key), "%d up %s" % (at + length, key)]


def press(key, at):
    return ["%d press %s" % (at, key)]


# One round after the title: (key, how long it is held in ms, or "talk" with
# the number of pages to page through; the time waited after it).
WALK = [("KEY_UP", 2500, 200), ("talk", 4, 600), ("KEY_RIGHT", 6000, 1500),  # a change of map fades out and in
        ("KEY_LEFT", 5000, 1500), ("KEY_DOWN", 1200, 200), ("KEY_LEFT", 1500, 200), ("talk", 3, 600),
        ("KEY_UP", 800, 200), ("KEY_RIGHT", 1500, 300)]


def round_events(start, index):
    """One round of play from the title screen, starting at start (ms); the
    events and the time the round ends."""
    t = start
    events = []
    # The first round has no saved game: Enter starts a new one. Later,
    # Continue comes first and New game below it: every third round
    # continues, the others start anew in the village.
    if index > 0 and index % 3 != 0:
        events += press("KEY_DOWN", t)
        t += 300
    events += press("KEY_ENTER", t)
    t += 2500  # the fade-in; the hero may move once it is done
    for key, length, wait in WALK:
        if key == "talk":
            # Space starts a conversation with whoever the hero faces; Enter
            # goes through its pages (and does nothing when nobody talks).
            events += hold("KEY_SPACE", t, 150)
            for _ in range(length):
                t += 600
                events += press("KEY_ENTER", t)
        else:
            events += hold(key, t, length)
            t += length
        t += wait
    events += hold("KEY_ESCAPE", t, 150)
    t += 2500  # the save, the fade and the title screen
    return events, t


def feed_for(milliseconds):
    lines = ["# Millbrook soak: %d ms of play" % milliseconds]
    t, index = 1000, 0
    while True:
        events, end = round_events(t, index)
        if end > milliseconds:
            break
        lines += events
        t, index = end, index + 1
    lines.append("%d close" % (milliseconds + 500))
    return "\n".join(lines) + "\n", index


def engine_folder(build):
    stage = os.path.join(build, "stage")
    folder = tempfile.mkdtemp(prefix="talvek_soak_")
    for name in ("system", "startup", "common"):
        if os.path.isdir(os.path.join(stage, name)):
            shutil.copytree(os.path.join(stage, name), os.path.join(folder, name))
    game = os.path.join(folder, "games", "millbrook")
    shutil.copytree(os.path.join(stage, "games", "millbrook"), game)
    with open(os.path.join(folder, "engine.ini"), "w") as f:
        f.write("[Video]\nDriver=talvek_gl.so\n[Audio]\nPreference=2\n")
    with open(os.path.join(game, "game.gdf")) as f:
        manifest = f.read()
    with open(os.path.join(game, "game.gdf"), "w") as f:
        f.write(manifest.replace("script=main.js", "script=soak_probe.js"))
    with open(os.path.join(game, "scripts", "soak_probe.js"), "w") as f:
        f.write(PROBE)
    return folder


def resident_mib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--warm-up", type=float, default=5.0, help="minutes before the reference sample")
    parser.add_argument("--sample-seconds", type=float, default=60.0)
    parser.add_argument("--tolerance", type=float, default=5.0, help="percent")
    parser.add_argument("--keep", action="store_true", help="keep the engine folder (logs, saves)")
    args = parser.parse_args()

    milliseconds = int(args.minutes * 60000)
    feed, rounds = feed_for(milliseconds)
    folder = engine_folder(args.build)
    try:
        feed_path = os.path.join(folder, "feed.txt")
        with open(feed_path, "w") as f:
            f.write(feed)
        env = engine_environment.like_engine(os.environ)
        env.update(TALVEK_DIRECTORY=folder, TALVEK_INPUT=feed_path, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
        if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        with open(os.path.join(folder, "engine.out"), "w") as out:
            engine = subprocess.Popen([os.path.join(args.build, "stage", "engine"), "-game", "millbrook"],
                                      env=env, stdout=out, stderr=subprocess.STDOUT)
            print("Millbrook soak: %.1f minutes, %d rounds, engine %d in %s" % (args.minutes, rounds, engine.pid,
                                                                              folder), flush=True)
            started = time.monotonic()
            samples = []
            next_sample = args.sample_seconds
            while engine.poll() is None:
                elapsed = time.monotonic() - started
                if elapsed >= next_sample:
                    rss = resident_mib(engine.pid)
                    if rss is not None:
                        samples.append((elapsed / 60.0, rss))
                        print("  minute %5.1f  resident %7.1f MiB" % samples[-1], flush=True)
                    next_sample += args.sample_seconds
                time.sleep(0.2)
            ended = time.monotonic() - started
            code = engine.returncode

        with open(os.path.join(folder, "games", "millbrook", "logs", "soak.log"), errors="replace") as f:
            counts = [line.split("saved: ", 1)[-1].strip() for line in f if "saved: " in line]
        print("played: %s" % (counts[-1] if counts else "nothing was saved"))
        print("engine ended after %.1f minutes with exit code %d" % (ended / 60.0, code))
        if ended < args.minutes * 60 - 5 or code != 0:
            with open(os.path.join(folder, "engine.out"), errors="replace") as f:
                print(f.read()[-4000:])
            return 2

        reference = [s for s in samples if s[0] >= args.warm_up - 1e-6]
        if not reference:
            print("no sample after the warm-up")
            return 2
        base = reference[0][1]
        worst = max(reference, key=lambda s: abs(s[1] - base))
        change = 100.0 * (worst[1] - base) / base
        verdict = "within" if abs(change) <= args.tolerance else "OUTSIDE"
        print("after minute %.1f (%.1f MiB) the largest change is %+.2f%% at minute %.1f: %s %.0f%%" %
              (reference[0][0], base, change, worst[0], verdict, args.tolerance))
        return 0 if abs(change) <= args.tolerance else 1
    finally:
        if args.keep:
            print("kept %s" % folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
