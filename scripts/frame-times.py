#!/usr/bin/env python3
"""Frame times of a level played in a window: median, p99 and worst frame.

Plays `swatfall --level N --bot` in a window (vsync off) with SWATFALL_FRAME_LOG set, once per
renderer (SDL's OpenGL and software renderers), for at most --seconds of play, and reports the
frames of each scene after that scene's first frame: count, median, p99, worst, and how many
took over 16.7 ms (a missed 60 Hz frame) and over 8.3 ms. The first frame of each scene (its
load) is reported on its own line.

Needs a display: `xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/frame-times.py`.
"""
import json
import os
import subprocess
import tempfile

import measuring


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    k = min(len(sorted_values) - 1, max(0, int(round(p / 100.0 * (len(sorted_values) - 1)))))
    return sorted_values[k]


def summarise(frames):
    """frames: [(ms, scene)] in order. Play frames exclude each scene's first frame."""
    play, firsts = {}, []
    previous = None
    for ms, scene in frames:
        if scene != previous:
            firsts.append((scene, ms))
        else:
            play.setdefault(scene, []).append(ms)
        previous = scene
    out = {}
    for scene, values in play.items():
        s = sorted(values)
        out[scene] = {
            "frames": len(s),
            "median_ms": percentile(s, 50),
            "p99_ms": percentile(s, 99),
            "worst_ms": s[-1],
            "over_16_7": sum(v > 16.7 for v in s),
            "over_8_3": sum(v > 8.3 for v in s),
        }
    return out, firsts


def run(game, renderer, level, seconds, data, env):
    with tempfile.NamedTemporaryFile(prefix="swatfall-frames-", suffix=".log", delete=False) as f:
        log = f.name
    env = dict(env, SWATFALL_FRAME_LOG=log, SDL_RENDER_DRIVER=renderer, SDL_RENDER_VSYNC="0")
    cmd = [game, "--level", str(level), "--bot", "--data-dir", data]
    try:
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=seconds)
    except subprocess.TimeoutExpired:
        pass  # the window closes with the process; what was measured is in the log
    frames = []
    with open(log) as f:
        for line in f:
            ms, _, scene = line.strip().partition(" ")
            frames.append((float(ms), scene))
    os.unlink(log)
    return frames


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--seconds", type=float, default=40.0, help="wall seconds per renderer (default 40)")
    ap.add_argument("--renderers", default="opengl,software")
    args = ap.parse_args()
    game, = measuring.executables("frame-times", args, floor=False)
    env = measuring.display_env("frame-times")
    results = {}
    with tempfile.TemporaryDirectory(prefix="swatfall-frames-data-") as data:
        for renderer in args.renderers.split(","):
            play, firsts = summarise(run(game, renderer, args.level, args.seconds, data, env))
            results[renderer] = {"scenes": play, "first_frames": firsts}
    if args.json:
        print(json.dumps(results))
        return
    for renderer, r in results.items():
        print(f"{renderer}: level {args.level}")
        for scene, s in r["scenes"].items():
            print(f"  {scene:10s} {s['frames']:5d} frames  median {s['median_ms']:6.2f} ms  p99 {s['p99_ms']:6.2f} ms"
                  f"  worst {s['worst_ms']:6.2f} ms  over 16.7 ms: {s['over_16_7']}  over 8.3 ms: {s['over_8_3']}")
        print("  first frames: " + ", ".join(f"{scene} {ms:.1f} ms" for scene, ms in r["first_frames"]))


if __name__ == "__main__":
    main()
