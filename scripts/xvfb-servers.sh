# Sourced by the test scripts: start_xvfb_servers COUNT starts COUNT Xvfb servers, fills
# xvfb_displays with their numbers and stops them when the shell exits.
xvfb_pids=()
xvfb_displays=()
xvfb_folder=

stop_xvfb_servers() {
  if ((${#xvfb_pids[@]})); then
    kill "${xvfb_pids[@]}" 2>/dev/null || true
    wait "${xvfb_pids[@]}" 2>/dev/null || true
  fi
  [[ -z "$xvfb_folder" ]] || rm -rf "$xvfb_folder"
}

start_xvfb_servers() {
  local count=$1 i
  xvfb_folder=$(mktemp -d "${TMPDIR:-/tmp}/ryn-xvfb-XXXXXX")
  trap stop_xvfb_servers EXIT
  for ((i = 0; i < count; i++)); do
    # Xvfb picks a free display number itself and writes it once it accepts clients.
    : >"$xvfb_folder/$i"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_folder/$i" 2>/dev/null &
    xvfb_pids+=($!)
  done
  for ((i = 0; i < count; i++)); do
    until [[ "$(<"$xvfb_folder/$i")" =~ ^[0-9]+$ ]]; do
      if ! kill -0 "${xvfb_pids[i]}" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        return 1
      fi
      sleep 0.05
    done
    xvfb_displays+=("$(<"$xvfb_folder/$i")")
  done
}
