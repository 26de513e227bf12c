#!/usr/bin/env bash
# Builds the release (preset "release"), installs it stripped into build-release/stage and makes
# the Debian package build-release/swatfall_<version>_<arch>.deb (xz). Prints the sizes in MiB and bytes.
#   --try   also installs the package on this machine (apt-get, so its dependencies come too),
#           plays a level with the bot and draws a frame under Xvfb from /usr/bin/swatfall, then
#           removes the package again. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
source scripts/ccache-env.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
rm -rf build-release/stage
cmake --install build-release --strip --prefix "$PWD/build-release/stage" >/dev/null
(cd build-release && rm -f swatfall_*.deb && cpack -G DEB >/dev/null)
deb=$(ls build-release/swatfall_*.deb)
exe=$(stat -c %s build-release/stage/bin/swatfall)
content=$(du -sb build-release/stage/share/swatfall/content | cut -f1)
printf 'executable %.2f MiB, content %.2f MiB, together %.2f MiB; package %s %.2f MiB (%s bytes)\n' \
  "$(echo "$exe / 1048576" | bc -l)" "$(echo "$content / 1048576" | bc -l)" \
  "$(echo "($exe + $content) / 1048576" | bc -l)" "$deb" "$(echo "$(stat -c %s "$deb") / 1048576" | bc -l)" \
  "$(stat -c %s "$deb")"
[ "${1:-}" = "--try" ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
scratch=$(mktemp -d)
trap '$sudo apt-get remove -y -q -o DPkg::Lock::Timeout=600 swatfall >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "./$deb" >/dev/null
dpkg -L swatfall | grep -E "bin/swatfall|applications/|icons/|content/scenes/Main.json"
/usr/bin/swatfall --check-content
SDL_AUDIODRIVER=dummy /usr/bin/swatfall --headless --level 1 --bot --data-dir "$scratch/data" | grep '"event":"bot"'
SDL_AUDIODRIVER=dummy xvfb-run -a /usr/bin/swatfall --frames 30 --data-dir "$scratch/data" && echo "drew 30 frames in a window"
echo "installed, started and removed: ok"
