#!/usr/bin/env bash
# How much of a build a clean clone in another folder takes from the compiler cache that an
# earlier clone filled: clones the tree twice into a scratch folder, builds the first with an
# empty private cache (scripts/ccache-env.sh's settings), then the second with that cache, and
# prints the second build's hits and the sources it compiled afresh. Both builds are the default preset with warnings as errors
# (the game, its libraries, tests and benchmarks), as scripts/test.sh builds them.
#
#   bash scripts/cache-share.sh [COMMIT]     (default HEAD; about five minutes on 6 cores)
#
# JOBS caps the parallelism (default 6). The scratch folder is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse "${1:-HEAD}")
jobs=${JOBS:-6}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cache-share.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
src=$(pwd -P)

build_clone() {  # build_clone NAME: clones into the scratch folder and builds there
  git clone -q --no-checkout "$src" "$scratch/$1"
  git -C "$scratch/$1" checkout -q "$commit"
  (
    cd "$scratch/$1"
    unset CCACHE_BASEDIR
    export CCACHE_DIR="$scratch/ccache" CCACHE_LOGFILE="$scratch/$1.log"
    source scripts/ccache-env.sh
    cmake --preset default -DSWATFALL_WERROR=ON >/dev/null
    cmake --build --preset default -j "$jobs" >/dev/null
    ccache_report "$1 ($(git rev-parse --short HEAD), $scratch/$1)"
  )
}

build_clone first
build_clone second
# ccache's log gives each compile's source and its result, tagged by the process.
echo "compiled afresh by the second clone:"
awk '$3 == "Source" && $4 == "file:" { src[$2] = $5 }
     $3 == "Result:" && $4 == "cache_miss" { print "  " src[$2] }' "$scratch/second.log" | sort -u
