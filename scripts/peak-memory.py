#!/usr/bin/env python3
"""Peak memory of a level played in a window, against the raw SDL floor in the same run.

Runs build/bench/swatfall_start_floor (SDL2 + SDL_ttf + SDL_mixer: a window, a font, one frame)
and then `swatfall --level N --bot` in a window for --seconds, each --runs times, and reports each
one's peak resident set (the kernel's ru_maxrss) and the game's excess over the floor. Under Xvfb
the floor alone holds about 100 MB (Mesa and LLVM), so the excess is the figure that is the game's.

Needs a display: `xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/peak-memory.py`.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


def peak_rss_mb(cmd, env, seconds):
    """Runs cmd for at most `seconds`, then stops it; returns its peak RSS in MB."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pid, _, usage = os.wait4(proc.pid, os.WNOHANG)  # reaps it, so Popen is not asked again
        if pid:
            return usage.ru_maxrss / 1024.0
        time.sleep(0.05)
    proc.terminate()
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--level", type=int, default=30)
    ap.add_argument("--seconds", type=float, default=30.0, help="wall seconds of play per run (default 30)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--renderer", default="opengl")
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()
    game = os.path.join(args.build, "swatfall")
    floor = os.path.join(args.build, "bench", "swatfall_start_floor")
    for exe in (game, floor):
        if not os.access(exe, os.X_OK):
            sys.exit(f"peak-memory: no executable at {exe} (build first)")
    if "DISPLAY" not in os.environ:
        sys.exit("peak-memory: needs a display; run it under xvfb-run -a")
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"),
               SDL_RENDER_DRIVER=args.renderer, SDL_RENDER_VSYNC="0")
    floors, games = [], []
    with tempfile.TemporaryDirectory(prefix="swatfall-memory-data-") as data:
        for _ in range(args.runs):
            floors.append(peak_rss_mb([floor], env, 10.0))
            games.append(peak_rss_mb([game, "--level", str(args.level), "--bot", "--data-dir", data], env,
                                     args.seconds))
    floor_mb, game_mb = sorted(floors)[len(floors) // 2], sorted(games)[len(games) // 2]
    result = {"renderer": args.renderer, "level": args.level, "floor_peak_rss_mb": round(floor_mb, 1),
              "game_peak_rss_mb": round(game_mb, 1), "game_excess_mb": round(game_mb - floor_mb, 1)}
    if args.json:
        print(json.dumps(result))
        return
    print(f"{args.renderer}: level {args.level}, median of {args.runs} runs")
    print(f"  floor peak RSS {floor_mb:6.1f} MB")
    print(f"  game  peak RSS {game_mb:6.1f} MB   excess over the floor {game_mb - floor_mb:6.1f} MB")


if __name__ == "__main__":
    main()
