#!/usr/bin/env bash
# Draws every level of the catalogue into docs/levels (level_NN.svg, with an index README.md),
# from an existing build: scripts/draw-levels.sh [path/to/swatfall]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/swatfall}
out=docs/levels
mkdir -p "$out"
rm -f "$out"/level_*.svg
{
  echo "# The levels"
  echo
  echo "Each level's paths over its floor: the numbered dot is where a path starts, the arrows the"
  echo "way its creatures walk, the square where they leave; the legend gives each path's creatures"
  echo "and their share of a wave, wanted ones in gold. Made by \`scripts/draw-levels.sh\`"
  echo "(\`swatfall --draw-level N --out FILE.svg\`); run it again after changing a level."
  echo
} > "$out/README.md"
n=1
while :; do
  file=$(printf '%s/level_%02d.svg' "$out" "$n")
  if ! err=$("$exe" --content content --draw-level "$n" --out "$file" 2>&1 >/dev/null); then
    case "$err" in
      *"is not in the catalogue"*) break ;;
      *) echo "$err" >&2; exit 1 ;;
    esac
  fi
  printf -- '- [Level %d](level_%02d.svg)\n' "$n" "$n" >> "$out/README.md"
  n=$((n + 1))
done
echo "drew $((n - 1)) levels into $out"
