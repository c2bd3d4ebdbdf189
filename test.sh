#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Non-zero exit on any failure.
# --tsan runs the tests labelled threads under ThreadSanitizer instead.
# Window tests run side by side, each process on an Xvfb server of its own from a pool.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
case "${1:-}" in
--tsan) shift && exec ./scripts/test-tsan.sh "$@" ;;
esac
# CI turns warnings into errors (.ci/run); a plain run leaves them warnings.
cmake --preset default -DRYN_WERROR="${RYN_WERROR:-OFF}" >/dev/null
cmake --build --preset default -j "$(nproc)"

./scripts/with-test-displays.sh "$(nproc)" ctest --preset default -j "$(nproc)" "$@"
