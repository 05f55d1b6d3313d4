#!/usr/bin/env bash
# A second start of the program under a virtual X server hands its file to
# the first and ends: one process, both documents in its windows; the same
# file given again comes to the front rather than opening twice.
# Usage: second_start.sh PROGRAM DOCUMENT OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
program=$(realpath "$1") document=$2 output=$3
mkdir -p "$output"
work=$(mktemp -d)
server_pid='' program_pid=''
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"
cp "$document" "$work/a.mvd"
cp "$document" "$work/b.mvd"

fail() {
  echo "$*" >&2
  xwininfo -root -tree >&2 || true
  cat "$work/program.log" >&2
  exit 1
}
# Waits for the main window's title to name the active page window.
wait_title() {
  local expected="Mavelin Prime 8 - [$1 - Ground floor]"
  for _ in $(seq 150); do
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$expected\"" && return 0
    sleep 0.2
  done
  fail "no window titled \"$expected\""
}
# A later start: it must end by itself, successfully, while the first runs.
later_start() {
  (cd "$work" && timeout 20 "$program" "$1" >>"$work/later.log" 2>&1) || { cat "$work/later.log" >&2; fail "the start with $1 did not end well"; }
  kill -0 "$program_pid" 2>/dev/null || fail "the first program ended"
}

"$program" "$work/a.mvd" >"$work/program.log" 2>&1 &
program_pid=$!
wait_title a
later_start b.mvd   # relative to the later start's folder
wait_title b
later_start "$work/a.mvd"
wait_title a
sleep 1
import -window root "$output/second_start.png"
[ "$(pgrep -c -x mvprime8 -P $$ || true)" -le 1 ] || fail "more than one program runs"
# Both documents once each: the Window menu's list names each page window.
tree=$(xwininfo -root -tree)
for name in "a - Ground floor" "b - Ground floor"; do
  count=$(grep -cF "\"$name\"" <<<"$tree" || true)
  [ "$count" -le 1 ] || fail "\"$name\" is open $count times"
done
echo "a later start handed its file over; screenshot in $output/second_start.png"
