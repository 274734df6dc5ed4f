#!/usr/bin/env python3
"""Measures the desktop game's start-up: exec to the window's first picture, stage by stage.

Runs `crashgame --frames 1 --trace-startup` several times on a private virtual X server (or on
DISPLAY with --display), reads the stage marks the game prints and reports the median time of
each stage after exec, and the median cost of each stage since the one before it. The first run
is a warm-up (file cache, the GL driver's shader cache) and is not counted; --cold gives every
run an empty shader cache instead, as on a machine's first start of the game.

    scripts/startup.py [--game build/release/src/app/crashgame] [--runs 11] [--display :N] [--cold]

A benchmark, not a test: it prints figures and checks nothing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_xvfb():
    """A private X server on the first free display number from 140; returns (process, display)."""
    for number in range(140, 200):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        display = f":{number}"
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, display
            if server.poll() is not None:
                break
            time.sleep(0.02)
        server.kill()
        server.wait()
    sys.exit("startup.py: no virtual X server could be started (is xvfb installed?)")


def run_once(game, display, data_dir, extra, cold):
    """One start of the game; returns [(stage, ms after exec)] in the order printed."""
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    shader_cache = tempfile.mkdtemp(prefix="crashgame-shaders-") if cold else None
    if shader_cache:
        env["MESA_SHADER_CACHE_DIR"] = shader_cache
    exec_ns = time.monotonic_ns()
    done = subprocess.run([game, "--frames", "1", "--trace-startup", "--data-dir", data_dir] + extra,
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
    if shader_cache:
        shutil.rmtree(shader_cache, ignore_errors=True)
    stages = []
    for line in done.stderr.splitlines():
        parts = line.split(" ", 3)
        if len(parts) == 4 and parts[0] == "startup":
            stages.append((parts[3], (int(parts[1]) - exec_ns) / 1e6))
    if done.returncode != 0 or not stages:
        sys.exit(f"startup.py: the game failed (exit {done.returncode}):\n{done.stderr}")
    return stages


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "src", "app", "crashgame"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--display", help="use this X display instead of a private Xvfb")
    parser.add_argument("--cold", action="store_true",
                        help="start each run with an empty shader cache of the GL driver (a first start)")
    parser.add_argument("extra", nargs="*", help="more arguments for the game (after --)")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"startup.py: no game at {args.game} (build the release preset first)")

    server, display = (None, args.display) if args.display else start_xvfb()
    data_dir = tempfile.mkdtemp(prefix="crashgame-startup-")
    try:
        run_once(args.game, display, data_dir, args.extra, args.cold)  # warm-up
        runs = [run_once(args.game, display, data_dir, args.extra, args.cold) for _ in range(args.runs)]
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()

    summary = "no first picture was reported"
    names = [name for name, _ in runs[0]]
    cache = "an empty" if args.cold else "a warm"
    print(f"{args.runs} runs on {display} with {cache} shader cache; median ms after exec, and of the stage itself")
    print(f"{'stage reached':34s} {'after exec':>10s} {'stage':>8s}")
    for index, name in enumerate(names):
        done = [run for run in runs if len(run) > index and run[index][0] == name]
        at = statistics.median(run[index][1] for run in done)
        own = statistics.median(run[index][1] - (run[index - 1][1] if index else 0.0) for run in done)
        # Before the first mark: the loader, static initialisers and the command line.
        label = name + (" (process start)" if index == 0 else "")
        print(f"{label:34s} {at:10.1f} {own:8.1f}")
        if name == "first picture":
            times = sorted(run[index][1] for run in done)
            summary = f"first picture: median {statistics.median(times):.1f} ms, best {times[0]:.1f}, worst {times[-1]:.1f}"
    print(summary)


if __name__ == "__main__":
    main()
