#!/usr/bin/env bash
# CI: builds the web page and plays it in headless Chromium (web/browser-test.js): first frame,
# PLAY by touch, the level list, level 1 by the bot, stars kept across a reload, and figures for
# level 30, size and memory (build-web/figures.json). `--docs` also refreshes docs/web_*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

docs=()
[ "${1:-}" = "--docs" ] && docs=(--docs docs)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_opts=(-o DPkg::Lock::Timeout=600 -q)
pkgs=(chromium chromium-driver nodejs)
# npm comes with some Node.js builds; Debian packages it apart.
command -v npm >/dev/null || pkgs+=(npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get "${apt_opts[@]}" update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}"
fi

source scripts/ccache-env.sh
bash scripts/web.sh --build-only
ccache_report "web build"
(cd web && npm ci --no-audit --no-fund --loglevel=error)
CHROMIUM="${CHROMIUM:-$(command -v chromium)}" node web/browser-test.js build-web \
  --figures build-web/figures.json "${docs[@]}"
