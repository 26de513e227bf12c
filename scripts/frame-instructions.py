#!/usr/bin/env python3
"""Instructions of game logic per frame, counted by Callgrind.

Plays `swatfall --headless --level N --bot` (nothing drawn: headless frames run the game and
engine logic, never the renderer) under `valgrind --tool=callgrind`, collecting only inside
Engine::App::Frame, so start-up, loading before the first frame and exit are left out. Reports
the frames run, the instructions a frame on average, and the functions that take the most of
them (inclusive), among them the physics step (Box2D's b2World::Step) as the part no change to
the engine's own lookups can remove. The level's scene is loaded inside a frame (the menu asks
for it), so the figure is also given without that load.

Needs valgrind. About 10 s for level 30.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import measuring

FRAME = "Engine::App::Frame()"


def frames_and_total(out_file):
    """(frames, instructions) from a callgrind output file collected inside FRAME."""
    total, calls, names = 0, 0, {}
    current_cfn = None
    with open(out_file) as f:
        for line in f:
            if line.startswith("summary:"):
                total = int(line.split()[1])
            m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(2):
                    names[m.group(1)] = m.group(2).strip()
                current_cfn = names.get(m.group(1)) if line.startswith("cfn=") else None
            elif line.startswith("calls=") and current_cfn == FRAME:
                calls += int(line.split("=")[1].split()[0])
    return calls, total


def inclusive_costs(out_file):
    """[(instructions, function)], largest inclusive cost first."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", out_file], capture_output=True,
                          text=True, check=True).stdout
    rows = []
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([^)]*\)\s+[^\s:]*:(.*?)( \[[^\]]*\])?$", line)
        if m:
            rows.append((int(m.group(1).replace(",", "")), m.group(2).strip()))
    return rows


def main():
    ap = measuring.parser(__doc__)
    ap.add_argument("--top", type=int, default=15, help="functions listed (default: 15)")
    args = ap.parse_args()
    game = measuring.executables("frame-instructions", args, floor=False)[0]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", f"--toggle-collect={FRAME}",
               game, "--headless", "--level", str(args.level), "--bot", "--data-dir", os.path.join(tmp, "data")]
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if proc.returncode != 0:
            sys.exit(f"frame-instructions: the game failed ({proc.returncode}):\n{proc.stderr[-2000:]}")
        bot = next((json.loads(l) for l in proc.stdout.splitlines() if l.startswith('{"event":"bot"')), {})
        frames, total = frames_and_total(out)
        if frames == 0:
            sys.exit("frame-instructions: no frame was counted")
        costs = inclusive_costs(out)
    # Callers of App::Frame show the whole count too; what is inside it comes after.
    top = [(n, name) for n, name in costs if n < 0.995 * total][: args.top]
    step = next((n for n, name in costs if "b2World::Step" in name), None)
    # The level's scene is loaded inside a frame (the menu asks for it); without that load:
    load = next((n for n, name in costs if name.startswith("Engine::Runtime::ApplySceneLoad()")), 0)
    result = {
        "level": args.level,
        "game_seconds": bot.get("seconds"),
        "frames": frames,
        "instructions": total,
        "per_frame": total / frames,
        "scene_load": load,
        "per_frame_without_load": (total - load) / frames,
        "physics_step_per_frame": step / frames if step else None,
        "top": [{"function": name, "per_frame": n / frames, "share": n / total} for n, name in top],
    }
    if args.json:
        print(json.dumps(result))
        return
    print(f"level {args.level} headless with the bot: {result['game_seconds']} s of play, {frames} frames")
    print(f"  inside App::Frame: {total:,} instructions, {result['per_frame'] / 1e3:.1f} k a frame")
    print(f"  without the scene load inside a frame ({load / 1e6:.1f} M): "
          f"{result['per_frame_without_load'] / 1e3:.1f} k a frame")
    if step:
        print(f"  of which the Box2D step: {step / frames / 1e3:.1f} k a frame")
    print("  most inclusive (k a frame, share):")
    for row in result["top"]:
        print(f"    {row['per_frame'] / 1e3:8.1f} k {row['share'] * 100:5.1f} %  {row['function'][:110]}")


if __name__ == "__main__":
    main()
