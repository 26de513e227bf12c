#!/usr/bin/env bash
# Installs the Debian packages Swatfall needs to build, test and run. Safe to run again.
set -euo pipefail
pkgs=(cmake ninja-build pkg-config g++ libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 ccache python3)
# --sanitize: also clang with its sanitizer runtimes, libFuzzer and the symbolizer (CI's
# sanitizer and fuzz step, scripts/ci-sanitize.sh).
[ "${1:-}" = "--sanitize" ] && pkgs+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev llvm-14)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi
