#!/usr/bin/env python3
"""Start-up against its floor, measured side by side in one run, on each renderer.

Runs bench/floor/start_floor.c (raw SDL2 + SDL_ttf + SDL_mixer: a window, a font, one line of text,
one frame) and `swatfall --frames 1` (the Main scene in a 540x960 window) in turns, each told its
launch time, and reads the wall and CPU milliseconds each reports at its first drawn frame. The
game runs with a data folder whose raster and sound caches are warm (as on every start after the
first) and, separately, as a very first run (a fresh data folder: no store, no cached rasters or
sounds). Both programs run on the software renderer (SDL_RENDER_DRIVER=software, its window
surface shown directly) and on OpenGL (Mesa under Xvfb), or on the one `--renderer` names.

With valgrind installed, it also counts the instructions each program runs from its start to its
first drawn frame under Callgrind (every thread of the process; a child process it forks is not
counted, as its CPU time is not either), once per program, renderer and cache state. Mesa keeps
compiled shaders in a disk cache whose state changes the OpenGL counts: each OpenGL count is taken
after one unmeasured run of the same program under Callgrind, so its shaders come from that cache.
`--no-instructions` skips the counts (about 30 s of the run).

Also times `swatfall --headless --level N --bot` as a process, start-up included: the bot plays
the level until it ends (it wins level 30 in about 15 s of play, far short of the level's clock),
nothing is drawn, and the report gives the seconds of play the bot took beside the process's time.

Needs a display: under Xvfb with `xvfb-run -a python3 scripts/start-time.py`. Prints medians, the
ratios to the floor and the load average before and after; `--json` prints one JSON object.
"""
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import measuring

RENDERERS = ("software", "opengl")


def first_frame(cmd, env):
    env = dict(env, SWATFALL_LAUNCH_NS=str(time.monotonic_ns()))
    proc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in proc.stderr.splitlines():
        if line.startswith("first-frame "):
            fields = dict(kv.split("=") for kv in line.split()[1:])
            return float(fields["wall_ms"]), float(fields["cpu_ms"])
    sys.exit(f"start-time: {cmd[0]} drew no frame (status {proc.returncode}):\n{proc.stderr}")


def instructions(cmd, env, scratch):
    """Instructions of the process `cmd` from its start to its first drawn frame, by Callgrind.

    The game goes on after its first frame, so Callgrind dumps its counts when the frame is reported
    (a second file, `.1`); the floor ends right after its report, so its whole count is the same."""
    out = os.path.join(scratch, "callgrind.out")
    for f in os.listdir(scratch):
        if f.startswith("callgrind.out"):
            os.remove(os.path.join(scratch, f))
    env = dict(env, SWATFALL_LAUNCH_NS=str(time.monotonic_ns()))
    vg = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}.%p",
          "--dump-after=Engine::StartReport::AfterDrawnFrame*"]
    proc = subprocess.run(vg + cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    main_pid = re.search(r"==(\d+)== Callgrind", proc.stderr)
    if proc.returncode != 0 or not main_pid:
        sys.exit(f"start-time: callgrind failed on {cmd[0]} ({proc.returncode}):\n{proc.stderr[-2000:]}")
    base = f"{out}.{main_pid.group(1)}"
    counted = base + ".1" if os.path.exists(base + ".1") else base
    with open(counted) as f:
        for line in f:
            if line.startswith("summary:"):
                return int(line.split()[1])
    sys.exit(f"start-time: no summary in {counted}")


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


def renderer_env(env, renderer):
    env = dict(env, SDL_RENDER_DRIVER=renderer)
    if renderer == "software":
        # Shown straight from the window surface, as the game does on X11, not through an OpenGL
        # texture that would load Mesa into the floor alone.
        env.setdefault("SDL_FRAMEBUFFER_ACCELERATION", "0")
    return env


def time_renderer(game, floor, env, rounds, scratch):
    """Medians of the floor, the warm game and the game's very first run, on one renderer."""
    warm = os.path.join(scratch, "warm")
    run_game = lambda data: [game, "--frames", "1", "--data-dir", data]
    first_frame(run_game(warm), env)  # fills the warm folder's caches
    first_frame([floor], env)
    floor_s, warm_s, cold_s = [], [], []
    for i in range(rounds):
        floor_s.append(first_frame([floor], env))
        warm_s.append(first_frame(run_game(warm), env))
        cold = os.path.join(scratch, f"cold{i}")
        cold_s.append(first_frame(run_game(cold), env))
        shutil.rmtree(cold, ignore_errors=True)
    return {"floor": median_pair(floor_s), "game": median_pair(warm_s), "game_first_run": median_pair(cold_s)}


def count_renderer(game, floor, env, scratch, warm_shaders):
    """Instructions to the first frame of the floor, the warm game and the game's first run."""
    grind = os.path.join(scratch, "grind")
    os.makedirs(grind, exist_ok=True)
    warm = os.path.join(scratch, "warm")
    cold = os.path.join(scratch, "cold-counted")
    run_game = lambda data: [game, "--frames", "1", "--data-dir", data]
    counts = {}
    for name, cmd in (("floor", [floor]), ("game", run_game(warm)), ("game_first_run", run_game(cold))):
        if warm_shaders:
            instructions(cmd, env, grind)
            shutil.rmtree(cold, ignore_errors=True)
        counts[name] = instructions(cmd, env, grind)
    shutil.rmtree(cold, ignore_errors=True)
    return counts


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--renderer", choices=RENDERERS, help="measure this renderer only (default: both)")
    ap.add_argument("--no-instructions", action="store_true", help="skip the Callgrind counts")
    args = ap.parse_args()

    game, floor = measuring.executables("start-time", args, floor=True)
    base_env = measuring.display_env("start-time")
    count = not args.no_instructions and shutil.which("valgrind") is not None
    renderers = [args.renderer] if args.renderer else list(RENDERERS)
    load_before = os.getloadavg()

    scratch = tempfile.mkdtemp(prefix="swatfall-start-")
    result = {"rounds": args.rounds, "renderers": {}}
    try:
        for renderer in renderers:
            env = renderer_env(base_env, renderer)
            medians = time_renderer(game, floor, env, args.rounds, os.path.join(scratch, renderer))
            counts = count_renderer(game, floor, env, os.path.join(scratch, renderer),
                                    renderer == "opengl") if count else None
            fw, fc = medians["floor"]
            entry = {"floor": {"wall_ms": fw, "cpu_ms": fc}}
            for name in ("game", "game_first_run"):
                w, c = medians[name]
                entry[name] = {"wall_ms": w, "cpu_ms": c, "wall_ratio": w / fw, "cpu_ratio": c / fc}
            if counts:
                entry["floor"]["instructions"] = counts["floor"]
                for name in ("game", "game_first_run"):
                    entry[name]["instructions"] = counts[name]
                    entry[name]["instructions_ratio"] = counts[name] / counts["floor"]
            result["renderers"][renderer] = entry
        bot_s = []
        warm = os.path.join(scratch, renderers[0], "warm")
        for _ in range(args.rounds):
            bot = [game, "--headless", "--level", str(args.level), "--bot", "--data-dir", warm]
            wall, cpu, out = whole_process(bot, base_env)
            bot_s.append((wall, cpu))
            played = bot_report(out)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    bw, bc = median_pair(bot_s)
    result["bot_level"] = {"level": args.level, "result": played.get("result"),
                           "seconds_played": played.get("seconds"), "drawn": False, "wall_ms": bw, "cpu_ms": bc}
    result["load_average"] = {"before": load_before[0], "after": os.getloadavg()[0]}
    if args.json:
        print(json.dumps(result))
        return
    print(f"first frame, median of {args.rounds} runs (wall ms / cpu ms), instructions to the first frame:")
    for renderer, e in result["renderers"].items():
        print(f" {renderer}:")
        f = e["floor"]
        mi = lambda x: f"   {x['instructions'] / 1e6:7.1f} M instr" if "instructions" in x else ""
        print(f"  floor (raw SDL2+ttf+mixer)   {f['wall_ms']:7.1f} / {f['cpu_ms']:6.1f}{mi(f)}")
        for name, label in (("game", "swatfall, caches warm  "), ("game_first_run", "swatfall, very first run")):
            g = e[name]
            ratios = f"= {g['wall_ratio']:.2f}x wall, {g['cpu_ratio']:.2f}x cpu"
            if "instructions" in g:
                ratios += f", {g['instructions_ratio']:.2f}x instr"
            print(f"  {label}     {g['wall_ms']:7.1f} / {g['cpu_ms']:6.1f}{mi(g)}   {ratios}")
    print(f"bot on level {args.level}, headless (nothing drawn), {played.get('result')} after "
          f"{played.get('seconds')} s of play, as a process: {bw:.1f} ms wall, {bc:.1f} ms cpu")
    la = result["load_average"]
    print(f"load average (1 min): {la['before']:.2f} before, {la['after']:.2f} after")


if __name__ == "__main__":
    main()
