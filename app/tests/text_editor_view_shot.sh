#!/usr/bin/env bash
# The program under a virtual X server on a drawing with one box: a double
# click on the box opens its text, xdotool types into it, Esc closes the
# editor and Ctrl+S saves. A screenshot of the typed text is left in the
# output folder, and the saved document must hold the text.
# Usage: text_editor_view_shot.sh PROGRAM DOCUMENT APP_TESTS OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
program=$1 document=$2 app_tests=$3 output=$4
typed='Hello'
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

cp "$document" "$work/box.mvd"
HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  "$program" "$work/box.mvd" >"$work/program.log" 2>&1 &
program_pid=$!

fail() {
  echo "$1" >&2
  cat "$work/program.log" >&2
  exit 1
}

expected='Mavelin Prime 8 - [box - Page-1]'
found=''
for _ in $(seq 100); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "\"$expected\""; then found=1; break; fi
  sleep 0.2
done
[ -n "$found" ] || fail "no window titled \"$expected\""
sleep 1  # let the page paint

# The box is the only thing of its fill colour (250, 200, 40): its middle.
import -window root "$work/before.png"
read -r x y < <(convert "$work/before.png" -depth 8 txt:- |
  awk -F'[,: ]+' '/#FAC828/ { n++; sx += $1; sy += $2 } END { if (n) printf "%d %d\n", sx / n, sy / n }') ||
  fail "the box is not on the screen"
echo "box at $x,$y"

before=$(stat -c %Y "$work/box.mvd")
sleep 1  # a save in the same second must still change the time
xdotool mousemove "$x" "$y" click --repeat 2 --delay 60 1
sleep 0.5
xdotool type --delay 80 "$typed"
sleep 0.5
import -window root "$output/typed.png"
echo "screenshot with the typed text in $output/typed.png"
xdotool key Escape
sleep 0.3
xdotool key ctrl+s
for _ in $(seq 50); do
  [ "$(stat -c %Y "$work/box.mvd")" != "$before" ] && break
  sleep 0.2
done
[ "$(stat -c %Y "$work/box.mvd")" != "$before" ] || fail "the document was not saved"
sleep 0.5
cp "$work/box.mvd" "$output/typed.mvd"
MV_TYPED_DOCUMENT="$output/typed.mvd" MV_TYPED_TEXT="$typed" \
  "$app_tests" --gtest_filter=TextEditorViewShot.SavedDocumentHoldsTheTypedText --gtest_brief=1
