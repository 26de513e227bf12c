#!/usr/bin/env bash
# Builds Swatfall and runs every test, headless. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# Warnings are errors here, as in CI; the clang preset does the same with clang.
cmake --preset default -DSWATFALL_WERROR=ON
cmake --build --preset default -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset default -j "$jobs"
