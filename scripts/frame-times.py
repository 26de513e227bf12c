#!/usr/bin/env python3
"""Frame times of a level played in a window, the game's own work apart from the display's, beside a floor.

Plays `swatfall --level N --bot` in a window (vsync off) with SWATFALL_FRAME_LOG set, once per
renderer (SDL's OpenGL and software renderers), for at most --seconds of play, and reports the
frames of each scene after that scene's first frame (its load, reported on its own line):

  frame    the whole frame, from one frame's start to the next
  game     the game's own work: events, update, physics, its draw calls handed to SDL (the frame
           less flush and present), with the CPU this thread used for it beside it
  draw     the part of game spent handing the draws to SDL
  flush    SDL working through the draws (OpenGL: Mesa taking them in; software: rasterising)
  present  the swap to the display and the wait for it (llvmpipe's rasterising, the copy to X)

each as median, p99 and worst, with how many frames took over 8.3 ms (a missed 120 Hz frame) and
over 16.7 ms (60 Hz). Beside the game's own CPU it gives the CPU of the game's other threads
(llvmpipe's rasterisers, the sound) and of the X server over the run.

The floor is bench/floor/frame_floor: a plain SDL program with no game that replays, in a window
of the same size through the same renderer, the draw calls the game made (recorded in an earlier,
untimed run through SWATFALL_DRAW_LOG, one frame in 16): the same number of textured quads, of the
same sizes, turns, tints and textures, frame after frame. Its frame is what the machine costs.

The load average is printed with each run (other work on the machine takes CPU from both), and
for the frames over 8.3 ms, how many would not be with the time the game's thread waited for a
CPU during its own work taken out (game wall less game CPU).

Needs a display: `xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/frame-times.py`.
"""
import json
import os
import subprocess
import sys
import tempfile

import measuring

BUDGET_120 = 8.3
BUDGET_60 = 16.7
FIELDS = ("frame", "draw", "flush", "present", "game_cpu", "display_cpu", "all_cpu")


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    k = min(len(sorted_values) - 1, max(0, int(round(p / 100.0 * (len(sorted_values) - 1)))))
    return sorted_values[k]


def parse_line(line):
    """One frame log line as a dict of milliseconds and its scene; None for a torn last line."""
    parts = line.split(" ", len(FIELDS))
    if len(parts) != len(FIELDS) + 1:
        return None
    try:
        frame = dict(zip(FIELDS, map(float, parts[:-1])))
    except ValueError:
        return None
    frame["game"] = max(0.0, frame["frame"] - frame["flush"] - frame["present"])
    frame["scene"] = parts[-1].strip()
    return frame


def stats(values):
    s = sorted(values)
    return {
        "median_ms": percentile(s, 50),
        "p99_ms": percentile(s, 99),
        "worst_ms": s[-1] if s else 0.0,
        "over_8_3": sum(v > BUDGET_120 for v in s),
        "over_16_7": sum(v > BUDGET_60 for v in s),
    }


def summarise_frames(frames):
    """The frames of one scene (its first already left out)."""
    out = {"frames": len(frames)}
    for part in ("frame", "game", "game_cpu", "draw", "flush", "present", "display_cpu"):
        out[part] = stats([f[part] for f in frames])
    slow = [f for f in frames if f["frame"] > BUDGET_120]
    # A slow frame the load explains: without the time its thread waited for a CPU during the
    # game's own work, it would have been inside the budget.
    waited = [max(0.0, f["game"] - f["game_cpu"]) for f in slow]
    out["slow_explained_by_waiting"] = sum(f["frame"] - w <= BUDGET_120 for f, w in zip(slow, waited))
    out["other_threads_cpu_ms_per_frame"] = (
        sum(max(0.0, f["all_cpu"] - f["game_cpu"] - f["display_cpu"]) for f in frames) / len(frames)
        if frames
        else 0.0
    )
    return out


def summarise(frames):
    """frames in order. Play frames exclude each scene's first frame."""
    play, firsts = {}, []
    previous = None
    for f in frames:
        if f["scene"] != previous:
            firsts.append((f["scene"], f["frame"]))
        else:
            play.setdefault(f["scene"], []).append(f)
        previous = f["scene"]
    return {scene: summarise_frames(fs) for scene, fs in play.items()}, firsts


def read_log(path, what):
    """The frames of a log; exits naming `what` if it logged none."""
    try:
        with open(path) as f:
            frames = [frame for frame in map(parse_line, f) if frame]
    except OSError:
        frames = []
    if not frames:
        sys.exit(f"frame-times: {what} logged no frame (does it start in a window here? run it by hand"
                 " with SWATFALL_FRAME_LOG=FILE to see)")
    return frames


def x_server_cpu_seconds():
    """CPU seconds the X server of $DISPLAY has used so far (None if it cannot be found)."""
    display = os.environ.get("DISPLAY", "")
    tick = os.sysconf("SC_CLK_TCK")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            if not args or not os.path.basename(args[0]).startswith(b"Xvfb") or display.encode() not in args:
                continue
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rpartition(")")[2].split()
            return (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            continue
    return None


def timed(cmd, env, seconds):
    """Runs cmd, with the load average and the X server's CPU over it."""
    load_before, x_before = os.getloadavg()[0], x_server_cpu_seconds()
    try:
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=seconds)
    except subprocess.TimeoutExpired:
        pass  # the window closes with the process; what was measured is in the log
    x_after = x_server_cpu_seconds()
    return {
        "load_before": load_before,
        "load_after": os.getloadavg()[0],
        "x_server_cpu_s": None if x_before is None or x_after is None else x_after - x_before,
    }


def run_game(game, renderer, args, data, env, frame_log=None, draw_log=None):
    env = dict(env, SDL_RENDER_DRIVER=renderer, SDL_RENDER_VSYNC="0")
    if frame_log:
        env["SWATFALL_FRAME_LOG"] = frame_log
    if draw_log:
        env["SWATFALL_DRAW_LOG"] = draw_log
    cmd = [game, "--level", str(args.level), "--bot", "--data-dir", data]
    return timed(cmd, env, args.seconds)


def measure(game, floor, renderer, args, data, env, draw_log, work):
    frame_log = os.path.join(work, f"{renderer}.frames")
    info = run_game(game, renderer, args, data, env, frame_log=frame_log)
    frames = read_log(frame_log, f"the {renderer} run of the game")
    play, firsts = summarise(frames)
    result = {"scenes": play, "first_frames": firsts, "run": info}
    result["run"]["all_cpu_s"] = sum(f["all_cpu"] for f in frames) / 1000.0
    result["run"]["game_cpu_s"] = sum(f["game_cpu"] for f in frames) / 1000.0
    result["run"]["wall_s"] = sum(f["frame"] for f in frames) / 1000.0
    count = max((s["frames"] for s in play.values()), default=0)
    if floor and count:
        floor_log = os.path.join(work, f"{renderer}.floor")
        floor_env = dict(env, SDL_RENDER_DRIVER=renderer, SDL_RENDER_VSYNC="0")
        finfo = timed([floor, draw_log, str(count + 1), floor_log], floor_env, args.seconds)
        fplay, _ = summarise(read_log(floor_log, f"the {renderer} floor"))
        result["floor"] = dict(fplay.get("Floor", {"frames": 0}), run=finfo)
    return result


def line(name, count, s):
    return (f"  {name:8s} {count:5d} frames  median {s['median_ms']:6.2f}  p99 {s['p99_ms']:6.2f}"
            f"  worst {s['worst_ms']:6.2f} ms  over 8.3: {s['over_8_3']:4d}  over 16.7: {s['over_16_7']:4d}")


def report(results, level):
    for renderer, r in results.items():
        run = r["run"]
        x = "?" if run["x_server_cpu_s"] is None else f"{run['x_server_cpu_s']:.1f}"
        print(f"{renderer}: level {level}, load average {run['load_before']:.1f} -> {run['load_after']:.1f};"
              f" over {run['wall_s']:.1f} s: game thread {run['game_cpu_s']:.1f} s CPU, all its threads"
              f" {run['all_cpu_s']:.1f} s, X server {x} s")
        for scene, s in r["scenes"].items():
            print(f" {scene}:")
            for part in ("frame", "game", "game_cpu", "draw", "flush", "present"):
                print(line(part, s["frames"], s[part]))
            print(f"  frames over 8.3 ms that waiting for a CPU explains: {s['slow_explained_by_waiting']}"
                  f" of {s['frame']['over_8_3']};"
                  f" other threads {s['other_threads_cpu_ms_per_frame']:.2f} ms CPU a frame")
        print("  first frames: " + ", ".join(f"{scene} {ms:.1f} ms" for scene, ms in r["first_frames"]))
        if "floor" in r and r["floor"]["frames"]:
            f = r["floor"]
            print(f" floor (the same draws, no game), load average {f['run']['load_before']:.1f}:")
            for part in ("frame", "game_cpu", "flush", "present"):
                print(line(part, f["frames"], f[part]))


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--seconds", type=float, default=40.0, help="wall seconds per run (default 40)")
    ap.add_argument("--renderers", default="opengl,software")
    ap.add_argument("--no-floor", action="store_true", help="leave the floor out")
    args = ap.parse_args()
    exes = measuring.executables("frame-times", args, floor=not args.no_floor, floor_name="swatfall_frame_floor")
    game, floor = exes[0], (exes[1] if len(exes) > 1 else None)
    env = measuring.display_env("frame-times")
    results = {}
    with tempfile.TemporaryDirectory(prefix="swatfall-frames-") as work:
        data = os.path.join(work, "data")
        os.mkdir(data)
        draw_log = os.path.join(work, "draws")
        if floor:
            # Untimed: writing the draws costs the frames that write them.
            run_game(game, "opengl", args, data, env, draw_log=draw_log)
        for renderer in args.renderers.split(","):
            results[renderer] = measure(game, floor, renderer, args, data, env, draw_log, work)
    if args.json:
        print(json.dumps(results))
    else:
        report(results, args.level)


if __name__ == "__main__":
    main()
