#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Non-zero exit on any failure.
# Window tests run side by side, each process on an Xvfb server of its own from a pool.
#   ./test.sh [CTEST-ARGUMENTS]    the default build and every test
#   ./test.sh --asan [--headless] [CTEST-ARGUMENTS]
#                                  under AddressSanitizer and UBSan (scripts/test-asan.sh)
#   ./test.sh --fuzz [RUNS]        every fuzz target over its corpus (scripts/test-fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")"

lane=""
case "${1:-}" in
--asan | --fuzz)
  lane=${1#--}
  shift
  ;;
esac

./scripts/install-deps.sh
if [[ -n $lane ]]; then
  exec "./scripts/test-$lane.sh" "$@"
fi
# CI turns warnings into errors (.ci/run); a plain run leaves them warnings.
cmake --preset default -DRYN_WERROR="${RYN_WERROR:-OFF}" >/dev/null
cmake --build --preset default -j "$(nproc)"

./scripts/with-test-displays.sh "$(nproc)" ctest --preset default -j "$(nproc)" "$@"
