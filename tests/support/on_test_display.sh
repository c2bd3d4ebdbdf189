#!/usr/bin/env bash
# on_test_display.sh COMMAND...: runs a window test that is no GoogleTest suite on an X server of
# its own: the one CTest allocated from the "displays" pool, else a new Xvfb for it alone.
set -euo pipefail

if [[ -n "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" ]]; then
  number=${CTEST_RESOURCE_GROUP_0_DISPLAYS#id:}
  export DISPLAY=":${number%%,*}"
  exec "$@"
fi
source "$(dirname "$0")/../../scripts/xvfb-servers.sh"
start_xvfb_servers 1
export DISPLAY=":${xvfb_displays[0]}"
"$@"
