#!/usr/bin/env bash
# test-asan.sh [--headless] [CTEST-ARGUMENTS]: the tests and the program built with the asan
# preset (AddressSanitizer with leak checking, UBSan stopping at the first finding; no
# benchmarks), then the headless suites and, unless --headless, the window suites, each window
# test process on an Xvfb server of its own. Run by ./test.sh --asan, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=1
if [[ ${1:-} == --headless ]]; then
  windows=0
  shift
fi
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

./scripts/with-test-displays.sh 1 ctest --preset asan -j "$jobs" "$@"
if ((windows)); then
  ./scripts/with-test-displays.sh "$jobs" ctest --preset asan-gui -j "$jobs" "$@"
fi
