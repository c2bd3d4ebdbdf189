#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

program=build/default/app/ryndesk
if [[ ! -x "$program" ]]; then
  echo "Ryndesk: the build did not produce $program." >&2
  exit 1
fi
export GDK_BACKEND=x11
exec "$program" "$@"
