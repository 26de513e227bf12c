#!/usr/bin/env bash
# Builds Swatfall as a web page (WebAssembly, served from build-web/page/) and serves it on
# http://127.0.0.1:8080/. Installs what it needs first (scripts/web-deps.sh).
#   --lan         also serve on the local network and print the address to open on a phone
#   --port N      serve on port N
#   --build-only  build, do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

lan=()
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) lan=(--lan) ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"
      shift
      ;;
    --build-only) serve=0 ;;
    *)
      echo "usage: bash scripts/web.sh [--lan] [--port N] [--build-only]" >&2
      exit 2
      ;;
  esac
  shift
done

prefix="$(bash scripts/web-deps.sh | tail -n1)"
# The page's icons are drawn from the game's SVG art at build time and given a palette
# (web/make-page.js).
if ! command -v rsvg-convert >/dev/null || ! command -v pngquant >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 -q update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -q install -y --no-install-recommends librsvg2-bin pngquant
fi
cores="$(nproc)"
jobs="${SWATFALL_JOBS:-$((cores < 6 ? cores : 6))}"
# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own node module folder.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# A build made against other library builds keeps stale paths in its cache: start it afresh.
cache=build-web/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "SWATFALL_WEB_DEPS:PATH=$prefix" "$cache"; then
  rm -rf build-web
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSWATFALL_WEB_DEPS="$prefix" >/dev/null
cmake --build build-web -j "$jobs"
echo "web.sh: the page is in build-web/page/ (index.html, hashed index.*.js/.wasm/.data, sw.js, manifest, icons)"

[ "$serve" -eq 1 ] || exit 0
exec node web/serve.js build-web/page --port "$port" "${lan[@]}"
