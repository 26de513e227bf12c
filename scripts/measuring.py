"""What the measuring scripts (start-time, peak-memory, frame-times) share: their common options,
the built executables they run, and the display they need."""
import argparse
import os
import sys


def parser(doc):
    """An argument parser with the options every measuring script takes."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="build folder (default: build)")
    ap.add_argument("--game", help="the game executable (default: BUILD/swatfall)")
    ap.add_argument("--level", type=int, default=30, help="level the bot plays (default: 30)")
    ap.add_argument("--json", action="store_true", help="print one JSON object")
    return ap


def executables(name, args, floor, floor_name="swatfall_start_floor"):
    """The game (and, if `floor`, the raw SDL floor program `floor_name`) from the build, or None
    in the floor's place when none is asked for; exits if one is missing."""
    exes = [args.game or os.path.join(args.build, "swatfall")]
    if floor:
        exes.append(os.path.join(args.build, "bench", floor_name))
    for exe in exes:
        if not os.access(exe, os.X_OK):
            sys.exit(f"{name}: no executable at {exe} (build first)")
    return exes


def display_env(name):
    """The environment to run the game in: a display is required, sound is muted unless asked for."""
    if "DISPLAY" not in os.environ:
        sys.exit(f"{name}: needs a display; run it as xvfb-run -a python3 scripts/{name}.py")
    return dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
