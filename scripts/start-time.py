#!/usr/bin/env python3
"""Start-up against its floor, measured side by side in one run.

Runs bench/floor/start_floor.c (raw SDL2 + SDL_ttf + SDL_mixer: a window, a font, one line of text,
one frame) and `swatfall --frames 1` in turns, each told its launch time, and reads the wall and CPU
milliseconds each reports at its first drawn frame. The game runs with a data folder whose sound
cache is warm (as on every start after the first) and, separately, with a fresh one. Also times
`swatfall --headless --level N --bot` as a process, start-up included: the bot plays the level
until it ends (it wins level 30 in about 15 s of play, far short of the level's clock), nothing is
drawn, and the report gives the seconds of play the bot took beside the process's time.

Needs a display: under Xvfb with `xvfb-run -a python3 scripts/start-time.py`. Prints medians and
the ratios to the floor; `--json` prints them as one JSON object instead.
"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import measuring


def first_frame(cmd, env):
    env = dict(env, SWATFALL_LAUNCH_NS=str(time.monotonic_ns()))
    proc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in proc.stderr.splitlines():
        if line.startswith("first-frame "):
            fields = dict(kv.split("=") for kv in line.split()[1:])
            return float(fields["wall_ms"]), float(fields["cpu_ms"])
    sys.exit(f"start-time: {cmd[0]} drew no frame (status {proc.returncode}):\n{proc.stderr}")


def whole_process(cmd, env):
    """Wall and CPU milliseconds of a whole process, from launch to exit, and its stdout."""
    start = time.monotonic()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = (time.monotonic() - start) * 1e3
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        sys.exit(f"start-time: {' '.join(cmd)} failed ({proc.returncode}):\n{proc.stderr}")
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1e3
    return wall, cpu, proc.stdout


def bot_report(stdout):
    """The bot's closing report (result, seconds of play) from the game's output."""
    for line in stdout.splitlines():
        if line.startswith('{"event":"bot"'):
            return json.loads(line)
    sys.exit("start-time: the bot gave no report")


def median_pair(samples):
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--renderer", choices=["opengl", "software"], help="SDL_RENDER_DRIVER for both")
    args = ap.parse_args()

    game, floor = measuring.executables("start-time", args, floor=True)
    env = measuring.display_env("start-time")
    if args.renderer:
        env["SDL_RENDER_DRIVER"] = args.renderer

    scratch = tempfile.mkdtemp(prefix="swatfall-start-")
    try:
        warm = os.path.join(scratch, "warm")
        run_game = lambda data: [game, "--frames", "1", "--data-dir", data]
        first_frame(run_game(warm), env)  # fills the warm folder's sound cache
        first_frame([floor], env)
        floor_s, warm_s, cold_s, bot_s = [], [], [], []
        for i in range(args.rounds):
            floor_s.append(first_frame([floor], env))
            warm_s.append(first_frame(run_game(warm), env))
            cold = os.path.join(scratch, f"cold{i}")
            cold_s.append(first_frame(run_game(cold), env))
            bot = [game, "--headless", "--level", str(args.level), "--bot", "--data-dir", warm]
            wall, cpu, out = whole_process(bot, env)
            bot_s.append((wall, cpu))
            played = bot_report(out)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    fw, fc = median_pair(floor_s)
    ww, wc = median_pair(warm_s)
    cw, cc = median_pair(cold_s)
    bw, bc = median_pair(bot_s)
    result = {
        "rounds": args.rounds,
        "floor": {"wall_ms": fw, "cpu_ms": fc},
        "game": {"wall_ms": ww, "cpu_ms": wc, "wall_ratio": ww / fw, "cpu_ratio": wc / fc},
        "game_first_run": {"wall_ms": cw, "cpu_ms": cc, "wall_ratio": cw / fw, "cpu_ratio": cc / fc},
        "bot_level": {"level": args.level, "result": played.get("result"), "seconds_played": played.get("seconds"),
                      "drawn": False, "wall_ms": bw, "cpu_ms": bc},
    }
    if args.json:
        print(json.dumps(result))
        return
    print(f"first frame, median of {args.rounds} (wall ms / cpu ms):")
    print(f"  floor (raw SDL2+ttf+mixer)   {fw:7.1f} / {fc:6.1f}")
    print(f"  swatfall, sound cache warm   {ww:7.1f} / {wc:6.1f}   = {ww / fw:.2f}x wall, {wc / fc:.2f}x cpu")
    print(f"  swatfall, first run          {cw:7.1f} / {cc:6.1f}   = {cw / fw:.2f}x wall, {cc / fc:.2f}x cpu")
    print(f"bot on level {args.level}, headless (nothing drawn), {played.get('result')} after "
          f"{played.get('seconds')} s of play, as a process: {bw:.1f} ms wall, {bc:.1f} ms cpu")


if __name__ == "__main__":
    main()
