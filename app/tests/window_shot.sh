#!/usr/bin/env bash
# The program under a virtual X server, started with a native document: its
# main window must show the document's page window (maximised, so its title
# stands in brackets in the main title). A screenshot is left in the output
# folder for a look.
# Usage: window_shot.sh PROGRAM DOCUMENT OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
program=$1 document=$2 output=$3
mkdir -p "$output"
work=$(mktemp -d)
server_pid='' program_pid=''
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: the server writes the number it took.
start_virtual_display
display=$DISPLAY

cp "$document" "$work/site.mvd"
HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" DISPLAY="$display" \
  "$program" "$work/site.mvd" >"$work/program.log" 2>&1 &
program_pid=$!

expected='Mavelin Prime 8 - [site - Ground floor]'
for _ in $(seq 100); do
  if DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -qF "\"$expected\""; then
    sleep 1  # let the page paint
    DISPLAY="$display" import -window root "$output/window.png"
    echo "found the window \"$expected\"; screenshot in $output/window.png"
    exit 0
  fi
  sleep 0.2
done
echo "no window titled \"$expected\"" >&2
DISPLAY="$display" xwininfo -root -tree >&2 || true
cat "$work/program.log" >&2
exit 1
