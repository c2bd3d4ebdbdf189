#!/usr/bin/env bash
# with-test-displays.sh COUNT CTEST-COMMAND...: starts COUNT Xvfb servers and runs the CTest
# command with a resource spec that offers them as "displays", so every window test process
# gets a server of its own. One more server is the DISPLAY of the other tests when there is
# none. The servers stop when the command ends.
set -euo pipefail
source "$(dirname "$0")/xvfb-servers.sh"

count=$1
shift
start_xvfb_servers $((count + 1))

entries=()
for n in "${xvfb_displays[@]:1}"; do
  entries+=("{\"id\": \"$n\", \"slots\": 1}")
done
(
  IFS=,
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [${entries[*]}]}]}"
) >"$xvfb_folder/resources.json"

if [[ -z "${DISPLAY:-}" ]]; then
  export DISPLAY=":${xvfb_displays[0]}"
fi
"$@" --resource-spec-file "$xvfb_folder/resources.json"
