#!/usr/bin/env python3
"""Measures the desktop game's frame pacing: how long a window run of N frames takes and how
many processor cores it keeps busy meanwhile, and which of the game's threads use them.

Runs `crashgame --frames N` in a window (by default 600 frames at the menu, the sound on the
disk driver) on a private virtual X server (or on DISPLAY with --display), where the swap does
not wait for a display, so only the game's own pacing holds it to the refresh rate. The cores
are the game process's user and system time (every thread: the frame loop, Mesa's llvmpipe
rasterising threads, SDL's audio thread) over the wall time, read with getrusage once it has
exited; the share of each thread is sampled from /proc while it runs. The X server is another
process: its time is printed apart and is not in the game's figure.

    scripts/pacing.py [--game build/release/src/app/crashgame] [--frames 600] [--display :N]
                      [--width 540 --height 960]

A benchmark, not a test: it prints figures and checks nothing.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

from startup import ROOT, start_xvfb

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(stat_path):
    """User plus system seconds of a process or thread from its /proc stat file (0 when gone)."""
    try:
        text = open(stat_path).read()
    except OSError:
        return None, 0.0
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return name, (int(fields[11]) + int(fields[12])) / TICKS


def thread_group(pid, tid, name):
    if name.startswith("llvmpipe"):
        return "Mesa llvmpipe rasterisers"
    if tid == pid:
        return "frame loop (main thread)"
    if name.startswith("SDLAudio") or ":disk" in name:
        return "SDL audio"
    return "other threads"


def sample_threads(pid, busy):
    """Latest CPU seconds of each live thread of `pid`, added into `busy` keyed by thread id."""
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return
    for tid in tids:
        name, seconds = cpu_seconds(f"/proc/{pid}/task/{tid}/stat")
        if name is not None:
            busy[tid] = (thread_group(str(pid), tid, name), seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "src", "app", "crashgame"))
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--width", type=int, default=540)
    parser.add_argument("--height", type=int, default=960)
    parser.add_argument("--display", help="use this X display instead of a private Xvfb")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"pacing.py: no game at {args.game} (build the release preset first)")

    server, display = (None, args.display) if args.display else start_xvfb()
    data_dir = tempfile.mkdtemp(prefix="crashgame-pacing-")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=os.path.join(data_dir, "sound.raw"))
    env.pop("WAYLAND_DISPLAY", None)
    threads = {}
    try:
        _, server_before = cpu_seconds(f"/proc/{server.pid}/stat") if server else (None, 0.0)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        game = subprocess.Popen([args.game, "--frames", str(args.frames), "--data-dir", data_dir,
                                 "--width", str(args.width), "--height", str(args.height)],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while game.poll() is None:
            sample_threads(game.pid, threads)
            time.sleep(0.1)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        _, server_after = cpu_seconds(f"/proc/{server.pid}/stat") if server else (None, 0.0)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()
    if game.returncode != 0:
        sys.exit(f"pacing.py: the game failed (exit {game.returncode})")

    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"{args.frames} frames in a {args.width}x{args.height} window on {display}: "
          f"{wall:.2f} s, {args.frames / wall:.1f} frames a second (start-up included)")
    print(f"game process: {cpu:.2f} s of processor time, {cpu / wall:.2f} cores")
    groups = {}
    for group, seconds in threads.values():
        groups[group] = groups.get(group, 0.0) + seconds
    for group, seconds in sorted(groups.items(), key=lambda item: -item[1]):
        print(f"  {group:28s} {seconds / wall:.2f} cores (sampled every 0.1 s)")
    if server:
        print(f"the X server (not counted above): {(server_after - server_before) / wall:.2f} cores")


if __name__ == "__main__":
    main()
