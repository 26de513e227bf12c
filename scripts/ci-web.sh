#!/usr/bin/env bash
# CI: tries the page server (web/serve.test.js), builds the web page and plays it in headless
# Chromium (web/browser-test.js): install and offline play, a new version taken whole, loading
# and error screens at three phone shapes, tabs taking the store over, storage blocked or full,
# phone shapes, level 1 by the bot, and figures for the download, the start against a floor page
# and level 30 (build-web/figures.json). `--docs` also refreshes docs/web_*.png.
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

# Bounded: a server that stalls on a file open (a FIFO) keeps its process from ending.
timeout 300 node --test web/serve.test.js
source scripts/ccache-env.sh
bash scripts/web.sh --build-only
ccache_report "web build"
(cd web && npm ci --no-audit --no-fund --loglevel=error)
# Bounded: the test's own waits end it well before this.
CHROMIUM="${CHROMIUM:-$(command -v chromium)}" timeout 1200 node web/browser-test.js build-web/page \
  --figures build-web/figures.json "${docs[@]}"
