#!/usr/bin/env bash
# The real program from outside, in a sandbox of its own (HOME, XDG_RUNTIME_DIR, TMPDIR, no
# RYN_DATA_DIR), on the display the suite runs under.
#   smoke: starts on a WNLOG, waits for the frame titled with the log, checks that neither
#          libcurl nor a GL driver is loaded, closes it like a window manager would and checks
#          the exit code and the program log's records.
#   reuse: a second process started with --reuse hands its file to the first and exits 0; the
#          first shows it, and closing it then asks whether to save the changed project; closing
#          the question cancels it and the program stays, so the next close asks again.
#   files: two logs on the command line both open.
#   runsh: run.sh makes the files named where the user stands absolute before it changes to its
#          own folder, and the program started from there opens them.
#   crash: the program log fills while the program runs, and a crash by signal leaves a report
#          whose copy of the log holds the start-up records.
#   shortcuts: a stored shortcut replaces the action's own at the start.
#   nodisplay: a start on a display no server answers, or without any, ends at once and says on
#          standard error which display it could not open.
#   tacho: the user's tacho defaults in the settings file are read at the start and written back
#          at the end; a key that is no tacho setting is not.
#   theme: Configure > Toggle Dark Theme, answered Yes, stores the other theme, ends the program
#          and starts it again in that theme: from the first start's Dark theme to System and back,
#          on a display that stays as a desktop's does.
#   maths: Data > Edit Maths... twice shows one maths manager window
#   dialogs: View > Task Monitor (Ctrl+T) and Configure > Layer Appearance... each open one
#          window; running the command again raises it instead of opening another.
# Usage: ryndesk_process_test.sh smoke|reuse|files|runsh|crash|tacho|theme|dialogs|maths|shortcuts|nodisplay PROGRAM PROBE MAKE_WNLOG
set -euo pipefail
mode=$1 program=$2 probe=$3 make_wnlog=$4
repo=$(cd "$(dirname "$0")/../../.." && pwd)

root=$(mktemp -d)
# The program's processes of this sandbox, found by HOME: restarted ones are not our children.
program_pids() {
  local entry binary
  binary=$(readlink -f "$program")
  for entry in /proc/[0-9]*; do
    [[ $(readlink "$entry/exe" 2>/dev/null) == "$binary" ]] || continue
    tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "HOME=$root/home" && echo "${entry#/proc/}"
  done
  return 0
}
# What a failed or hung start needs to be understood: each of the program's processes with the
# places its threads wait in, and every program log of the sandbox.
report_sandbox() {
  local p log pids
  pids=$(program_pids)
  [[ -n $pids ]] || echo "no process of the program is running in the sandbox" >&2
  for p in $pids; do
    ps -o pid=,ppid=,stat=,etime=,args= -p "$p" >&2 || continue
    ps -L -o tid=,stat=,wchan:32=,comm= -p "$p" >&2 || true
    cat "/proc/$p/stack" >&2 2>/dev/null || true
    if command -v gdb >/dev/null; then
      timeout 60 gdb -p "$p" -batch -ex 'set print frame-arguments none' -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
    fi
  done
  for log in "$root"/home/.local/share/ULVO/Ryndesk/log/*.log; do
    [[ -f $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  return 0
}
trap 'kill "${pid:-}" "${holder:-}" $(program_pids) 2>/dev/null || true; rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/run" "$root/tmp" "$root/logs"
chmod 700 "$root/run"
export HOME=$root/home XDG_RUNTIME_DIR=$root/run TMPDIR=$root/tmp RYN_NO_SPLASH=1
unset RYN_DATA_DIR
python3 "$make_wnlog" sized "$root/logs" 400 1000 >/dev/null

fail() { echo "FAIL: $*" >&2; cat "$root/out.txt" >&2 2>/dev/null || true; report_sandbox; exit 1; }
program_log() { cat "$root"/home/.local/share/ULVO/Ryndesk/log/*.log 2>/dev/null || true; }
# Waits until the program log holds RECORD COUNT times (default once).
await_record() {
  local record=$1 count=${2:-1} end=$((SECONDS + 30))
  while (($(program_log | grep -cF -- "$record") < count)); do
    ((SECONDS < end)) || fail "the program log does not hold \"$record\" $count times"
    sleep 0.1
  done
}
# Starts the program on the given arguments, answers the mode question and waits for the frame
# showing the log named first.
start_on_logs() {
  "$program" "$@" >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  "$probe" wait "[$(basename "$1")]" 30 "$pid" >/dev/null || fail "no frame with the log in its title"
}
close_and_expect_exit_0() {
  "$probe" close "Ulvo Ryndesk 4.2.38" "$pid" || fail "frame gone before close"
  local status=0
  wait "$pid" || status=$?
  pid=
  [[ $status == 0 ]] || fail "exit status $status"
}
# A desktop keeps clients of its own on the display. Without one the server resets whenever its
# last client leaves and drops a client that connects meanwhile: a program started as the previous
# test's last window goes, or restarted as its old process leaves, could not open the display. One
# client stays on it while the test runs; one that a reset dropped is replaced.
hold_display() {
  local attempt deadline
  for attempt in 1 2 3; do
    "$probe" hold 600 >"$root/held.txt" &
    holder=$!
    deadline=$((SECONDS + 30))
    until grep -qx held "$root/held.txt" || ! kill -0 "$holder" 2>/dev/null; do
      ((SECONDS < deadline)) || fail "the display has no client to keep it"
      sleep 0.1
    done
    grep -qx held "$root/held.txt" && return 0
  done
  fail "the display has no client to keep it"
}
# A first start asks for the mode; its close box applies nothing, so every start asks again.
close_mode_question() {
  "$probe" wait "Select Mode - Ulvo Ryndesk" 30 "$1" >/dev/null || fail "no mode question at the first start"
  "$probe" close "Select Mode - Ulvo Ryndesk" "$1" || fail "mode question gone before close"
}

[[ $mode == nodisplay ]] || hold_display

if [[ $mode == smoke ]]; then
  cd "$root/logs"
  # A relative path on the command line is made absolute against the current folder.
  "$program" sized.wnlog >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  title=$("$probe" wait "[sized.wnlog]" 30 "$pid") || fail "no frame with the log in its title"
  [[ $title == "[sized.wnlog] - Untitled - Ulvo Ryndesk 4.2.38" ]] || fail "title \"$title\""
  # No request was made, so the HTTP library and those below it stay unloaded; nothing draws
  # with OpenGL, so no GL driver is loaded either.
  ! grep -q libcurl "/proc/$pid/maps" || fail "libcurl loaded without a request"
  ! grep -qE "libGLX_mesa|_dri\.so|libLLVM" "/proc/$pid/maps" || fail "a GL driver loaded"
  sleep 1
  "$probe" close "Ulvo Ryndesk 4.2.38" "$pid" || fail "frame gone before close"
  status=0
  wait "$pid" || status=$?
  pid=
  [[ $status == 0 ]] || fail "exit status $status"
  log=$(program_log)
  for record in "Registered: dock components, layer icons, predefined gradients, system colours, project items, auto-hide frames, palette defaults, plot settings; limits queue started" \
                "File from command line: $root/logs/sized.wnlog" "openLogFile: $root/logs/sized.wnlog" \
                "on(LogLoaded): 1" "onClose" "~AppMainFrame: SetShutdownOK" "App::OnExit" "Limits queue stopped" "App::~App"; do
    grep -qF "$record" <<<"$log" || fail "no record \"$record\""
  done
elif [[ $mode == reuse ]]; then
  "$program" >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  "$probe" wait "Untitled - Ulvo Ryndesk 4.2.38" 30 "$pid" >/dev/null || fail "first instance shows no frame"
  status=0
  (cd "$root/logs" && timeout 30 "$program" --reuse sized.wnlog) || status=$?
  [[ $status == 0 ]] || fail "--reuse exit status $status"
  "$probe" wait "[sized.wnlog]" 30 "$pid" >/dev/null || fail "the first instance did not open the log"
  # The added log changed the project: each close asks whether to save it (a box titled with the
  # program's name alone), and cancelling keeps the program with its project.
  for attempt in 1 2; do
    "$probe" close "Ulvo Ryndesk 4.2.38" "$pid" || fail "no frame to close at attempt $attempt"
    "$probe" wait "=Ulvo Ryndesk" 30 "$pid" >/dev/null || fail "close $attempt did not ask to save the changed project"
    "$probe" close "=Ulvo Ryndesk" "$pid" || fail "the question went before it was cancelled"
    "$probe" gone "=Ulvo Ryndesk" 30 "$pid" || fail "the question stayed after it was cancelled"
  done
  "$probe" wait "[sized.wnlog]" 30 "$pid" >/dev/null || fail "the frame went although the question was cancelled"
  kill -0 "$pid" 2>/dev/null || fail "the program ended although the question was cancelled"
  kill "$pid"
  wait "$pid" || true
  pid=
elif [[ $mode == files ]]; then
  cp "$root/logs/sized.wnlog" "$root/logs/second.wnlog"
  "$program" "$root/logs/sized.wnlog" "$root/logs/second.wnlog" >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  await_record "on(LogLoaded): 1" 2
  # Each log opened becomes the main layer, so the last one named ends in the title whichever
  # finishes loading first.
  "$probe" wait "[second.wnlog]" 30 "$pid" >/dev/null || fail "the last log named is not the main layer"
  for record in "openLogFile: $root/logs/sized.wnlog" "openLogFile: $root/logs/second.wnlog"; do
    grep -qF "$record" <<<"$(program_log)" || fail "no record \"$record\""
  done
  close_and_expect_exit_0
elif [[ $mode == runsh ]]; then
  cd "$root/logs"
  source "$repo/run.sh"
  resolve_arguments sized.wnlog --reuse ../logs/sized.wnlog -- -dash.wnlog /abs/x.wnlog
  expected=("$root/logs/sized.wnlog" --reuse "$root/logs/../logs/sized.wnlog" -- "$root/logs/-dash.wnlog" /abs/x.wnlog)
  [[ ${arguments[*]} == "${expected[*]}" ]] || fail "run.sh passes \"${arguments[*]}\""
  resolve_arguments sized.wnlog
  # run.sh starts the program from its own folder.
  cd "$repo"
  start_on_logs "${arguments[@]}"
  await_record "on(LogLoaded): 1"
  grep -qF "File from command line: $root/logs/sized.wnlog" <<<"$(program_log)" || fail "not the file named"
  close_and_expect_exit_0
elif [[ $mode == crash ]]; then
  start_on_logs "$root/logs/sized.wnlog"
  # On disk while the program runs, not only once it ends.
  await_record "on(LogLoaded): 1"
  kill -SEGV "$pid"
  status=0
  wait "$pid" || status=$?
  pid=
  [[ $status == $((128 + 11)) ]] || fail "exit status $status after SIGSEGV"
  reports=("$root"/home/.local/share/ULVO/Ryndesk/crash/*/)
  [[ -f ${reports[0]}report.txt ]] || fail "no crash report"
  grep -qF "Signal: 11 (SIGSEGV)" "${reports[0]}report.txt" || fail "the report names no SIGSEGV"
  copies=("${reports[0]}"*.log)
  [[ -f ${copies[0]} ]] || fail "the report holds no copy of the log"
  for record in "startup (2)" "File from command line: $root/logs/sized.wnlog" "on(LogLoaded): 1"; do
    grep -qF "$record" "${copies[0]}" || fail "the log copy holds no \"$record\""
  done
elif [[ $mode == tacho ]]; then
  settings_file=$root/home/.local/share/ULVO/Ryndesk/user_settings.xml
  mkdir -p "$(dirname "$settings_file")"
  cat >"$settings_file" <<'XML'
<user_settings><theme/><gauge_tacho><major_ticks value="6"/><needle_colour value="#FF0000"/><style><tick_opacity value="0.25"/></style></gauge_tacho></user_settings>
XML
  "$program" >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  "$probe" wait "Untitled - Ulvo Ryndesk 4.2.38" 30 "$pid" >/dev/null || fail "no frame"
  close_and_expect_exit_0
  tacho=$(python3 - "$settings_file" <<'PY'
import sys, xml.etree.ElementTree as tree
tacho = tree.parse(sys.argv[1]).getroot().find("gauge_tacho")
print(" ".join(f"{e.tag}={e.get('value')}" for e in tacho.iter() if e is not tacho and e.get("value")))
PY
) || fail "no readable settings file"
  [[ $tacho == "major_ticks=6 tick_opacity=0.25" ]] || fail "gauge_tacho written back as \"$tacho\""
elif [[ $mode == theme ]]; then
  choice_file=$root/home/.local/share/ULVO/Ryndesk/theme.xml
  stored_choice() { grep -o '"theme/dark":[a-z]*' "$choice_file" 2>/dev/null || echo "none"; }
  # The frame's mean brightness tells the themes apart: Dark is near black, System near white.
  wait_for_theme() {
    local dark=$1 deadline=$((SECONDS + 30)) level
    while ((SECONDS < deadline)); do
      level=$("$probe" brightness "Ulvo Ryndesk 4.2.38" "$pid" 2>/dev/null) || level=-1
      if [[ $dark == true ]] && ((level >= 0 && level < 100)); then return 0; fi
      if [[ $dark == false ]] && ((level > 160)); then return 0; fi
      sleep 0.2
    done
    fail "the frame of process $pid is not in the $([[ $dark == true ]] && echo Dark || echo System) theme (brightness $level)"
  }
  # Gone or a zombie: the first process is this shell's child, the restarted ones are not.
  wait_until_ended() {
    local deadline=$((SECONDS + 30)) state
    while ((SECONDS < deadline)); do
      state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
      [[ $state == Z* ]] && return 0
      sleep 0.2
    done
    return 1
  }
  # Gone after a reset: what shows that the display stayed while the program restarted.
  "$probe" mark "$root" || fail "cannot mark the display"
  "$program" >"$root/out.txt" 2>&1 &
  pid=$!
  running_dark=true
  [[ $(stored_choice) == none ]] || fail "a first start stored a theme: $(stored_choice)"
  for step in 1 2; do
    close_mode_question "$pid"
    "$probe" wait "Untitled - Ulvo Ryndesk 4.2.38" 30 "$pid" >/dev/null || fail "no frame"
    wait_for_theme "$running_dark"
    # Configure is the second menu from the right and Toggle Dark Theme its last item.
    "$probe" keys "$pid" "Untitled - Ulvo Ryndesk 4.2.38" F10 Left Left Up Return || fail "menu keys"
    "$probe" wait "=Ulvo Ryndesk" 10 "$pid" >/dev/null || fail "no restart question"
    # Both the Dark theme's own box and the toolkit's answer Return with Yes.
    "$probe" keys "$pid" "=Ulvo Ryndesk" Return || fail "answer keys"
    old=$pid
    wait_until_ended "$old" || fail "step $step: Yes did not end the program"
    [[ $("$probe" marked) == "$root" ]] || fail "step $step: the display reset when the old process left"
    running_dark=$([[ $running_dark == true ]] && echo false || echo true)
    [[ $(stored_choice) == "\"theme/dark\":$running_dark" ]] || fail "step $step: stored $(stored_choice)"
    "$probe" wait "Select Mode - Ulvo Ryndesk" 30 >/dev/null || fail "step $step: the program did not start again"
    pid=$("$probe" pid "Select Mode - Ulvo Ryndesk") || fail "no process behind the mode question"
    [[ $pid != "$old" ]] || fail "the mode question still belongs to the old process"
  done
  close_mode_question "$pid"
  "$probe" wait "Untitled - Ulvo Ryndesk 4.2.38" 30 "$pid" >/dev/null || fail "no frame after the second restart"
  wait_for_theme "$running_dark"
  "$probe" close "Ulvo Ryndesk 4.2.38" "$pid" || fail "frame gone before close"
  wait_until_ended "$pid" || fail "the restarted program did not close"
  pid=
elif [[ $mode == dialogs ]]; then
  start_on_logs "$root/logs/sized.wnlog"
  frame="[sized.wnlog] - Untitled - Ulvo Ryndesk 4.2.38"
  # Configure is the second menu from the right and Layer Appearance... its first item.
  for keys in "ctrl+t" "F10 Left Left Down Return"; do
    title=$([[ $keys == ctrl+t ]] && echo "Background Task Monitor" || echo "Layer Appearance")
    for run in 1 2; do
      # shellcheck disable=SC2086
      "$probe" keys "$pid" "$frame" $keys || fail "keys $keys"
      "$probe" wait "=$title" 10 "$pid" >/dev/null || fail "run $run of \"$keys\" shows no $title"
      sleep 0.5
      [[ $("$probe" count "=$title" "$pid") == 1 ]] || fail "run $run of \"$keys\": not one $title"
    done
  done
  log=$(program_log)
  [[ $(grep -cF "displayTaskMonitor" <<<"$log") == 2 ]] || fail "the task monitor command did not run twice"
  [[ $(grep -cF "onConfigLayers" <<<"$log") == 2 ]] || fail "the layer command did not run twice"
  close_and_expect_exit_0
elif [[ $mode == maths ]]; then
  start_on_logs "$root/logs/sized.wnlog"
  frame="[sized.wnlog] - Untitled - Ulvo Ryndesk 4.2.38"
  # Data is the fourth menu and Edit Maths... its third item.
  for run in 1 2; do
    "$probe" keys "$pid" "$frame" F10 Right Right Right Down Down Down Return || fail "keys"
    "$probe" wait "=Edit Maths" 10 "$pid" >/dev/null || fail "run $run shows no Edit Maths window"
    sleep 0.5
    [[ $("$probe" count "=Edit Maths" "$pid") == 1 ]] || fail "run $run: not one Edit Maths window"
  done
  [[ $(program_log | grep -cF "editMaths") == 2 ]] || fail "the maths command did not run twice"
  close_and_expect_exit_0
elif [[ $mode == shortcuts ]]; then
  data=$root/home/.local/share/ULVO/Ryndesk
  mkdir -p "$data"
  cat >"$data/user_actions.uas" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions name=""><group name="View"><action name="view_task_monitor_" accel="Ctrl+Shift+K"/></group></actions>
XML
  "$program" >"$root/out.txt" 2>&1 &
  pid=$!
  close_mode_question "$pid"
  "$probe" wait "Untitled - Ulvo Ryndesk 4.2.38" 30 "$pid" >/dev/null || fail "no frame"
  "$probe" keys "$pid" "Untitled - Ulvo Ryndesk 4.2.38" ctrl+shift+k || fail "keys"
  await_record "displayTaskMonitor"
  # The old shortcut runs nothing: the next run of the new one is the second record.
  "$probe" keys "$pid" "Untitled - Ulvo Ryndesk 4.2.38" ctrl+t ctrl+shift+k || fail "keys"
  await_record "displayTaskMonitor" 2
  (($(program_log | grep -cF "displayTaskMonitor") == 2)) || fail "the replaced shortcut Ctrl+T still runs the command"
  kill "$pid"
  wait "$pid" || true
  pid=
elif [[ $mode == nodisplay ]]; then
  number=1000
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  for display in ":$number" ""; do
    status=0
    DISPLAY=$display timeout 30 "$program" "$root/logs/sized.wnlog" >"$root/out.txt" 2>&1 || status=$?
    [[ $status == 255 ]] || fail "a start on display \"$display\" ended with status $status"
    expected="cannot open display ${display:-(DISPLAY is not set)}"
    grep -qxF "$expected" "$root/out.txt" || fail "a start on display \"$display\" does not say \"$expected\""
  done
else
  echo "unknown mode $mode" >&2
  exit 2
fi
echo PASS
