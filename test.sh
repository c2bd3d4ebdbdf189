#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

run_tests() {
  ctest --preset default -j "$(nproc)" "$@"
}

if [[ -z "${DISPLAY:-}" ]]; then
  export -f run_tests
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c 'run_tests "$@"' _ "$@"
else
  run_tests "$@"
fi
