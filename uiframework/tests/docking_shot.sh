#!/usr/bin/env bash
# The framework's docking on a virtual X server: runs the test binary's
# on-display case, which saves a screenshot of a frame with docked toolbars,
# docked sizing bars and a floating toolbar in the output folder.
# Usage: docking_shot.sh TEST_BINARY OUTPUT_FOLDER
set -euo pipefail
binary=$1 output=$2
mkdir -p "$output"
work=$(mktemp -d)
server_pid=''
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: the server writes the number it took.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

HOME="$work" XDG_CONFIG_HOME="$work/config" DISPLAY="$display" MV_DOCKING_SHOT="$output/docking.png" \
  "$binary" --gtest_filter='DockingOnDisplay.*'
