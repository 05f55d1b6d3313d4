#!/usr/bin/env bash
# The program itself on the shared samples, under a virtual X server: its
# application script (run at start) opens each sample of this shard, exports
# it to every format the program writes and saves it in both native
# formats; then, with real key presses, each drawing has all its shapes
# rotated (Ctrl+A, Ctrl+R), is saved, has the rotation undone (Ctrl+Z), is
# saved again and is closed (Ctrl+F4); Alt+F4 ends the program. Each step
# waits for the program to have handled its keys rather than for a fixed
# time, so that a busy machine only slows the run down. Any dialog on the
# way (the HTML export's, a warning) is answered with Return. The
# program must end by itself with exit code 0: under the sanitizers a memory
# fault or a leak at exit fails it.
# With APP_TESTS the saved files are checked: the edit changed the drawing
# and the undo gave it back whole.
# Usage: sample_run.sh PROGRAM SAMPLES_FOLDER OUTPUT_FOLDER SHARD SHARDS [APP_TESTS]
# Exit code 77 (a skip) when the samples are missing outside CI.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
arguments=("$@")
program=$1 samples=$2 output=$3 shard=$4 shards=$5 app_tests=${6:-}
formats=(pdf eps svg html ppt swf dxf vdx emf png jpg mvx)

all=()
for kind in vdx ppt dxf; do
  if [ ! -d "$samples/$kind" ]; then
    [ "${CI:-}" = true ] && { echo "shared samples missing: $samples/$kind" >&2; exit 1; }
    echo "shared samples missing: $samples/$kind"
    exit 77
  fi
  while IFS= read -r f; do all+=("$kind/$f"); done < <(ls "$samples/$kind" | grep -i "\.$kind\$" | sort)
done
mine=()
for i in "${!all[@]}"; do [ $((i % shards)) = "$shard" ] && mine+=("${all[$i]}"); done
[ "${#mine[@]}" -gt 0 ] || { echo "shard $shard of $shards has no samples" >&2; exit 1; }

rm -rf "$output"
mkdir -p "$output"
work=$(mktemp -d)
server_pid='' program_pid='' watcher_pid=''
cleanup() {
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$1" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$output/failure.png" 2>/dev/null && echo "screenshot: $output/failure.png" >&2
  [ -f "$work/run.log" ] && { echo "--- script log" >&2; cat "$work/run.log" >&2; }
  echo "--- program output" >&2
  cat "$work/program.log" >&2 || true
  exit 1
}

# Copies of the samples: the drawings are saved under new names, but a
# sample must never be at risk.
mkdir -p "$work/in" "$output/files"
names=()
for s in "${mine[@]}"; do
  name="${s%%/*}_$(basename "$s")"
  cp "$samples/$s" "$work/in/$name"
  names+=("$name")
done

# The application script.
data="$work/data/Halvard/Mavelin"
mkdir -p "$data"
{
  echo 'Dim d As DOCUMENT'
  echo "Open \"$work/run.log\" For Output As #1"
  for name in "${names[@]}"; do
    base="$output/files/$name"
    echo "Set d = thisApp.OPENDOC(\"$work/in/$name\")"
    echo "If d Is Nothing Then"
    echo "  Print #1, \"$name: not opened\""
    echo "Else"
    for f in "${formats[@]}"; do
      echo "  Print #1, \"$name $f \"; d.EXPORT(\"$base.$f\", 0, False, False)"
    done
    echo "  Print #1, \"$name saved mvx \"; d.SAVEAS(\"$base.saved.mvx\", 4)"
    echo "  Print #1, \"$name saved before \"; d.SAVEAS(\"$base.before.mvd\", 0)"
    echo "  Print #1, \"$name saved mvd \"; d.SAVEAS(\"$base.mvd\", 0)"
    echo "End If"
  done
  echo 'Print #1, "script done"'
  echo 'Close #1'
} >"$data/AppMVBasicScript.mvb"

# A fresh profile: no start dialog, so the program starts on a new drawing.
mkdir -p "$work/config/mavelin"
cat >"$work/config/mavelin/registry.txt" <<'EOF'
Mavelin registry store 1
[HKEY_CURRENT_USER\Software\Halvard\Mavelin Prime 8\AppPrefsView]
"UseStartupDlg"=dword:00000000
EOF

start_virtual_display

start=$(date +%s)
HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work" \
  "$program" >"$work/program.log" 2>&1 &
program_pid=$!

# The main window's title, which names the active drawing.
title() {
  xwininfo -root -children 2>/dev/null | grep -o '"Mavelin Prime 8[^"]*"' | head -n1 | tr -d '"'
}
# Answers each window the program opens over its main window (a dialog or
# a message, which names the main window as its owner) with Return, and
# notes its title. The Open dialog is the key phase's own (see in_step).
watch_dialogs() {
  while kill -0 "$program_pid" 2>/dev/null; do
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' || continue
      name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
      case "$name" in 'Mavelin Prime 8'* | Open) continue ;; esac
      echo "dialog: $name" >>"$work/dialogs.log"
      xdotool windowfocus "$id" 2>/dev/null || true
      xdotool key Return 2>/dev/null || true
    done
    sleep 0.5
  done
}
watch_dialogs &
watcher_pid=$!

for _ in $(seq 2400); do
  grep -q '^script done' "$work/run.log" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during its script"
  sleep 0.5
done
grep -q '^script done' "$work/run.log" 2>/dev/null || fail "the script did not finish"
script_end=$(date +%s)

# Waits until `predicate` holds, up to WAIT_STEPS fifths of a second (five
# minutes: a save under the sanitizers on a busy machine can take long).
wait_for() {
  for _ in $(seq "${WAIT_STEPS:-1500}"); do
    "$@" && return 0
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
open_dialog() { xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }
no_open_dialog() { ! open_dialog; }
# Sends the keys and waits until the program has handled them all: the
# program takes its input in order, so once the Open dialog that Ctrl+O
# asks for after them shows, every key before it has done its work (a save
# is written, a drawing closed). Escape closes the dialog again.
in_step() {
  xdotool key --delay 50 "$@" ctrl+o
  wait_for open_dialog || step_failed "$*" "did not come to the Open dialog"
  xdotool key Escape
  wait_for no_open_dialog || step_failed "$*" "did not close the Open dialog"
}
step_failed() {
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the keys $1"
  fail "keys $1: the program $2"
}
changed() { [ "$(stat -c %y "$1" 2>/dev/null)" != "$2" ]; }

echo "--- keys" >>"$work/dialogs.log"
xdotool mousemove 640 450
# A start picture still standing swallows the first key press: a lone
# Shift, which does nothing else.
in_step shift
for _ in $(seq $(( ${#names[@]} + 3 ))); do
  now=$(title)
  [ "$now" = "Mavelin Prime 8" ] && break
  name=''
  for n in "${names[@]}"; do
    case "$now" in *" $n - "*|*"[$n - "*) name=$n ;; esac
  done
  # Another window (the new drawing of the start) is only closed.
  if [ -n "$name" ]; then
    saved="$output/files/$name.mvd"
    stamp=$(stat -c %y "$saved")
    in_step ctrl+a ctrl+r ctrl+s
    # A shown page with nothing to rotate leaves the drawing unchanged, and
    # an unchanged drawing is not saved again.
    if changed "$saved" "$stamp"; then
      cp "$saved" "$output/files/$name.edited.mvd"
      stamp=$(stat -c %y "$saved")
      in_step ctrl+z ctrl+s
      changed "$saved" "$stamp" || fail "$name: the undone drawing was not saved"
      echo "$name edited, undone, saved" >>"$work/keys.log"
    else
      echo "$name: nothing rotated on the shown page" >>"$work/keys.log"
    fi
  else
    echo "$now: closed" >>"$work/keys.log"
  fi
  in_step ctrl+F4
  [ "$(title)" != "$now" ] || fail "the drawing \"$now\" did not close"
done
[ "$(title)" = "Mavelin Prime 8" ] || fail "drawings left open: $(title)"
xdotool key alt+F4
rc=''
for _ in $(seq 1500); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid" && rc=0 || rc=$?
    break
  fi
  sleep 0.2
done
program_pid_done=$program_pid
program_pid=''
[ -n "$rc" ] || { program_pid=$program_pid_done; fail "the program did not end"; }
end=$(date +%s)

cp "$work/run.log" "$output/run.log"
cp "$work/program.log" "$output/program.log"
[ -f "$work/dialogs.log" ] && cp "$work/dialogs.log" "$output/dialogs.log"
[ -f "$work/keys.log" ] && cp "$work/keys.log" "$output/keys.log"
echo "shard $shard/$shards: ${#names[@]} samples; script $((script_end - start)) s, keys $((end - script_end)) s"
grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$work/program.log" && fail "the sanitizers reported a fault"
# The leak checker's own thread now and then dies while it stops the program
# at exit, before looking at a single block. That says nothing of the
# program, whose run is then done once more; a second failure stands.
if [ "$rc" != 0 ] && [ -z "${MV_SAMPLE_RUN_AGAIN:-}" ] &&
  grep -q 'LeakSanitizer has encountered a fatal error' "$work/program.log"; then
  grep "Tracer caught" "$work/program.log" || true
  echo "the leak checker failed at exit (not a leak report); running the shard again"
  cleanup
  trap - EXIT
  MV_SAMPLE_RUN_AGAIN=1 exec "$0" "${arguments[@]}"
fi
[ "$rc" = 0 ] || fail "the program ended with exit code $rc"
grep -E 'not opened| FALSE$' "$work/run.log" && fail "a step of the script failed"
[ -n "$app_tests" ] && MV_SAMPLE_RUN_FILES="$output/files" "$app_tests" \
  --gtest_filter=SampleRunShot.UndoGivesBackTheDrawingBeforeTheEdit --gtest_brief=1
echo "ran"
