#!/usr/bin/env bash
# test-tsan.sh [CTEST-ARGS...]: builds the suites that hold tests labelled threads with
# ThreadSanitizer and runs those tests (./test.sh --tsan).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan -DRYN_WERROR="${RYN_WERROR:-OFF}" >/dev/null
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)" "$@"
