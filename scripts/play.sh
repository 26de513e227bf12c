#!/usr/bin/env bash
# Builds Swatfall and starts the game in a window. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target swatfall
exec ./build/swatfall "$@"
