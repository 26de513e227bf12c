#!/usr/bin/env bash
# CI: the whole test suite a second time, built by clang under AddressSanitizer and UBSan with
# warnings as errors; then every fuzz target (fuzz/, one per reader of outside input) for a
# bounded time, seeded with the shipped content. A crash stops the step and leaves its input in
# build-sanitize/fuzz-crashes/ (make it a regression case in the tests).
# FUZZ_SECONDS (default 30) bounds each target; the step takes about 16 minutes on 2 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --sanitize
source scripts/ccache-env.sh
build=build-sanitize
jobs=${JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-30}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DSWATFALL_SANITIZE=ON -DSWATFALL_WERROR=ON \
  -DSWATFALL_FUZZ=ON -DSWATFALL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
ccache_report "clang sanitizer build"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || true)}
(cd "$build" && ctest -j "$jobs" --timeout 900 --output-on-failure)

# Seeds: the shipped files each reader sees in the game.
seeds="$build/fuzz-seeds"
rm -rf "$seeds" && mkdir -p "$seeds"/{content,recipe,sidecar,script,store,json,templategraph,leveltiming}
find content -name '*.json' ! -name '*.svg.json' ! -path 'content/audio/*' -exec cp --backup=numbered -t "$seeds/content" {} +
cp content/audio/*.json "$seeds/recipe/"
cp content/sprites/*.svg.json "$seeds/sidecar/"
printf '[{"frames": 2}, {"tap": [1, 2], "space": "screen"}, {"wait": 0.5}, {"drag": [[0, 0], [1, 1]], "seconds": 0.2}, {"quit": true}]' \
  >"$seeds/script/steps.json"
printf '{\n  "U3dhdGZhbGwtLU11c2ljTXV0ZQ==": "MQ==",\n  "key": "value"\n}\n' >"$seeds/store/prefs.json"
# Template graphs: files split by a "----" line, named graph/g0 to graph/g7; the shipped
# templates each alone, and graphs that double, chain and cycle.
find content/templates -name '*.json' -exec cp --backup=numbered -t "$seeds/templategraph" {} +
double='{"name": "D", "children": [{"template": "graph/g1"}, {"template": "graph/g1"}]}'
printf '%s\n----\n%s\n----\n{"name": "Leaf"}' "$double" "${double//g1/g2}" >"$seeds/templategraph/doubling.json"
printf '{"name": "C", "children": [{"template": "graph/g1"}]}\n----\n{"template": "graph/g0"}' >"$seeds/templategraph/cycle.json"
printf '{"name": "S", "children": [{"template": "creatures/ant"}, {"template": "graph/g1"}]}\n----\n{"template": "paths/cross_left_right"}' \
  >"$seeds/templategraph/shipped.json"
# A level's timing: the shipped numbers, and zero, tiny and huge waits.
printf '{"starsTimePeriod": 12, "lives": 5, "count": 3, "delayBeforeInsantiate": 0.5, "waveDelayTime": 1.35, "waveItemDelayTime": 0.8, "objectsSpeed": 2.2, "objectsAnimatorSpeed": 1, "instantiateMode": "LOOP"}' \
  >"$seeds/leveltiming/shipped.json"
printf '{"waveDelayTime": 0, "waveItemDelayTime": 0, "instantiateMode": "ONE_SHOT"}' >"$seeds/leveltiming/zero.json"
printf '{"waveDelayTime": 1e-7, "waveItemDelayTime": 1e-7, "objectsSpeed": 1000}' >"$seeds/leveltiming/tiny.json"
printf '{"starsTimePeriod": 0, "lives": 0, "count": 0, "waveDelayTime": 1e30}' >"$seeds/leveltiming/huge.json"
cp "$seeds"/content/* "$seeds"/recipe/* "$seeds"/sidecar/* "$seeds"/script/* "$seeds"/store/* "$seeds/json/" 2>/dev/null || true

mkdir -p "$build/fuzz-crashes"
for target in JsonText Content Store Script Recipe Sidecar TemplateGraph LevelTiming; do
  seed=$(echo "$target" | tr '[:upper:]' '[:lower:]')
  [ "$seed" = jsontext ] && seed=json
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  status=0
  "$build/${target}Fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$target-" "$corpus" "$seeds/$seed" \
    >"$build/fuzz-$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz-$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -60 "$build/fuzz-$target.log"
    echo "fuzz: $target found a fault (status $status); its input is in $build/fuzz-crashes/"
    exit 1
  fi
done
echo "sanitize: all tests passed under ASan and UBSan; fuzz targets clean"
