#!/usr/bin/env bash
# Builds Swatfall and runs every test, headless. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/ccache-env.sh
jobs=${JOBS:-$(nproc)}
# Warnings are errors here, as in CI; the clang preset does the same with clang.
cmake --preset default -DSWATFALL_WERROR=ON
cmake --build --preset default -j "$jobs"
ccache_report "GCC build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset default -j "$jobs"
