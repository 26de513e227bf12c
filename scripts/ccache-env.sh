# Sourced by the build scripts (CI's steps and the package): one compiler cache for all of them,
# in a folder outside the tree that the machine may keep between runs, bounded in size. Paths
# are rewritten relative to the clone and its folder left out of the hash, so a clean clone in
# another folder finds what an earlier one compiled. CMake uses ccache whenever it is installed
# (CMakeLists.txt); ccache_report prints what a step took from the cache.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/swatfall-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-4G}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd -P)}"
export CCACHE_NOHASHDIR=1
mkdir -p "$CCACHE_DIR"

# "hits misses" of the cache so far.
ccache_counts() {
  command -v ccache >/dev/null || { echo "0 0"; return; }
  ccache --print-stats 2>/dev/null |
    awk '$1=="direct_cache_hit"||$1=="preprocessed_cache_hit"{h+=$2} $1=="cache_miss"{m+=$2} END{print h+0, m+0}'
}
ccache_start=$(ccache_counts)

# ccache_report STEP: the compilations of this step and how many came from the cache.
ccache_report() {
  read -r h0 m0 <<<"$ccache_start"
  read -r h1 m1 <<<"$(ccache_counts)"
  local hits=$((h1 - h0)) total=$((h1 - h0 + m1 - m0))
  if [ "$total" -gt 0 ]; then
    echo "ccache: $1: $hits of $total compilations from the cache ($((100 * hits / total)) %), cache in $CCACHE_DIR"
  else
    echo "ccache: $1: nothing compiled, cache in $CCACHE_DIR"
  fi
}
