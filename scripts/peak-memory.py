#!/usr/bin/env python3
"""Peak memory of the game against its floor, measured side by side in one run.

Runs each case as its own process and reads that process's peak resident set (wait4's ru_maxrss):
  floor             bench/floor/start_floor.c: raw SDL2 + SDL_ttf + SDL_mixer, one frame
  first frame       `swatfall --frames 1` in a window
  level in window   `swatfall --level N --bot` in a window, the whole level played and drawn
  level headless    `swatfall --headless --level N --bot` (nothing drawn)
  level, one shot   the same with `--screenshot`: the whole level still undrawn, then one
                    1080x1920 frame drawn at exit and written as a PNG (headless play never
                    draws its frames; the difference is that one frame's surfaces)
The window cases run once per renderer (SDL's OpenGL and software ones) and also report their
excess over the floor with that renderer: on this machine Mesa's software GL alone takes about
100 MB with the OpenGL renderer, which no game can shed. With the software renderer both show
their window surface straight to the X server (no OpenGL at all). The data folder is warmed first (caches filled), as on every
start after the first.

Needs a display: `xvfb-run -a python3 scripts/peak-memory.py`. `--json` prints one JSON object.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import measuring


def peak_mb(cmd, env):
    """Peak resident set of one process, in MB (it must exit 0)."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode(errors="replace")
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"peak-memory: {' '.join(cmd)} failed ({proc.returncode}):\n{err}")
    return usage.ru_maxrss / 1024.0


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--rounds", type=int, default=3, help="runs per case; the median is reported")
    ap.add_argument("--renderers", default="opengl,software")
    args = ap.parse_args()

    game, floor = measuring.executables("peak-memory", args, floor=True)
    env = measuring.display_env("peak-memory")

    scratch = tempfile.mkdtemp(prefix="swatfall-memory-")
    data = os.path.join(scratch, "data")
    level = ["--level", str(args.level), "--bot", "--data-dir", data]
    result = {"level": args.level, "rounds": args.rounds, "renderers": {}}
    median = lambda cmd, e: statistics.median(peak_mb(cmd, e) for _ in range(args.rounds))
    try:
        peak_mb([game, "--frames", "1", "--data-dir", data], env)  # fills the caches
        for renderer in args.renderers.split(","):
            e = dict(env, SDL_RENDER_DRIVER=renderer)
            if renderer == "software":
                # Both show their window surface straight to the X server, as the game does by
                # itself, so the floor does not count an OpenGL driver the game never loads.
                e["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
            f = median([floor], e)
            first = median([game, "--frames", "1", "--data-dir", data], e)
            played = median([game] + level, e)
            result["renderers"][renderer] = {
                "floor_mb": f,
                "first_frame_mb": first,
                "first_frame_over_floor_mb": first - f,
                "level_mb": played,
                "level_over_floor_mb": played - f,
            }
        result["headless_mb"] = median([game, "--headless"] + level, env)
        shot = os.path.join(scratch, "last.png")
        result["headless_one_frame_drawn_mb"] = median([game, "--headless", "--screenshot", shot] + level, env)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    if args.json:
        print(json.dumps(result))
        return
    print(f"peak resident memory, median of {args.rounds} (MB; level {args.level} played by the bot):")
    for renderer, r in result["renderers"].items():
        print(f"  {renderer:9s} floor {r['floor_mb']:6.1f}   first frame {r['first_frame_mb']:6.1f} "
              f"({r['first_frame_over_floor_mb']:+.1f})   level {r['level_mb']:6.1f} ({r['level_over_floor_mb']:+.1f})")
    print(f"  headless  level {result['headless_mb']:.1f} (nothing drawn)   "
          f"with one frame drawn at exit {result['headless_one_frame_drawn_mb']:.1f}")


if __name__ == "__main__":
    main()
