#!/usr/bin/env bash
# with-test-displays.sh COUNT CTEST-COMMAND...: starts COUNT Xvfb servers and runs the CTest
# command with a resource spec that offers them as "displays", so every window test process
# gets a server of its own. Without a DISPLAY the other tests get the first one. The servers
# stop when the command ends.
set -euo pipefail

count=$1
shift
pool=$(mktemp -d "${TMPDIR:-/tmp}/ryn-displays-XXXXXX")
servers=()
stop_servers() {
  if ((${#servers[@]})); then
    kill "${servers[@]}" 2>/dev/null || true
    wait "${servers[@]}" 2>/dev/null || true
  fi
  rm -rf "$pool"
}
trap stop_servers EXIT

for ((i = 0; i < count; i++)); do
  # Xvfb picks a free display number itself and writes it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$pool/$i" 2>/dev/null &
  servers+=($!)
done

numbers=()
for ((i = 0; i < count; i++)); do
  until [[ -s "$pool/$i" ]] && [[ "$(<"$pool/$i")" =~ ^[0-9]+$ ]]; do
    if ! kill -0 "${servers[i]}" 2>/dev/null; then
      echo "with-test-displays.sh: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
  numbers+=("$(<"$pool/$i")")
done

entries=()
for n in "${numbers[@]}"; do
  entries+=("{\"id\": \"$n\", \"slots\": 1}")
done
(
  IFS=,
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [${entries[*]}]}]}"
) >"$pool/resources.json"

if [[ -z "${DISPLAY:-}" ]]; then
  export DISPLAY=":${numbers[0]}"
fi
"$@" --resource-spec-file "$pool/resources.json"
