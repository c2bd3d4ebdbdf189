#!/usr/bin/env bash
# test-fuzz.sh [RUNS]: builds the fuzz preset and runs every fuzz target RUNS inputs over its
# seed corpus (fuzz/make_seeds.py; a target without seeds starts from nothing), the targets side
# by side. A crash, a leak, undefined behaviour or an input slower than the timeout fails; its
# input is kept in build/fuzz/artifacts. Run by ./test.sh --fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-30000}
jobs=$(nproc)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

work=build/fuzz/lane
rm -rf "$work"
mkdir -p "$work/corpus" "$work/found" build/fuzz/artifacts
fuzz/make_seeds.py "$work/corpus"

run_target() {
  local program=$1 runs=$2 work=$3
  local name=${program##*/}
  mkdir -p "$work/corpus/$name" "$work/found/$name"
  local regressions=()
  [[ -d fuzz/regressions/$name ]] && regressions=("fuzz/regressions/$name")
  # New inputs go to the first folder, so the seeds stay as make_seeds.py wrote them. A fixed
  # seed makes each run of the lane try the same inputs, so CI's answer does not change by luck.
  if "$program" -runs="$runs" -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$name-" "$work/found/$name" "$work/corpus/$name" \
    "${regressions[@]}" >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs"
  else
    tail -n 60 "$work/$name.log"
    echo "$name: FAILED (build/fuzz/artifacts, $work/$name.log)"
    return 1
  fi
}
export -f run_target

find build/fuzz/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable | sort |
  xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$runs" "$work"
