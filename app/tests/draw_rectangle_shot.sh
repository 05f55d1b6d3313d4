#!/usr/bin/env bash
# The program under a virtual X server on an empty drawing: the rectangle
# tool is chosen with its key (Ctrl+7), a rectangle is dragged out with
# xdotool and Ctrl+S saves. A screenshot of the drawn rectangle is left in
# the output folder, and the saved document must hold the rectangle.
# Usage: draw_rectangle_shot.sh PROGRAM DOCUMENT APP_TESTS OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
program=$1 document=$2 app_tests=$3 output=$4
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

cp "$document" "$work/empty.mvd"
HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  "$program" "$work/empty.mvd" >"$work/program.log" 2>&1 &
program_pid=$!

fail() {
  echo "$1" >&2
  cat "$work/program.log" >&2
  exit 1
}

expected='Mavelin Prime 8 - [empty - Page-1]'
found=''
for _ in $(seq 100); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "\"$expected\""; then found=1; break; fi
  sleep 0.2
done
[ -n "$found" ] || fail "no window titled \"$expected\""
sleep 1  # let the page paint

# The page window fills the middle of the screen: the drag runs there, in
# steps as a hand would move.
x0=540 y0=380 x1=760 y1=540
before=$(stat -c %Y "$work/empty.mvd")
xdotool mousemove "$x0" "$y0"
sleep 0.2
xdotool key ctrl+7
sleep 0.3
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5
import -window root "$output/rectangle.png"
echo "screenshot with the drawn rectangle in $output/rectangle.png"
sleep 1  # a save in the same second must still change the time
xdotool key ctrl+s
for _ in $(seq 50); do
  [ "$(stat -c %Y "$work/empty.mvd")" != "$before" ] && break
  sleep 0.2
done
[ "$(stat -c %Y "$work/empty.mvd")" != "$before" ] || fail "the document was not saved"
sleep 0.5
cp "$work/empty.mvd" "$output/rectangle.mvd"
MV_DRAWN_DOCUMENT="$output/rectangle.mvd" MV_DRAWN_SIZE="$((x1 - x0)) $((y1 - y0))" \
  "$app_tests" --gtest_filter=DrawRectangleShot.SavedDocumentHoldsTheRectangle --gtest_brief=1
