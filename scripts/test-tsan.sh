#!/usr/bin/env bash
# test-tsan.sh [CTEST-ARGS...]: builds the suites that hold tests labelled threads with
# ThreadSanitizer and runs those tests (./test.sh --tsan).
set -euo pipefail
cd "$(dirname "$0")/.."

# Warnings stay warnings here: the instrumentation makes the compiler warn of fences in boost's
# headers and of bounds it cannot see; the plain build holds the line against new warnings.
cmake --preset tsan -DRYN_WERROR=OFF >/dev/null
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)" "$@"
