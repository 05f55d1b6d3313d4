#!/usr/bin/env bash
# Runs the test binary's on-display cases under a virtual X server; each
# leaves a screenshot in the output folder for a look.
# Usage: display_shot.sh TEST_BINARY GTEST_FILTER OUTPUT_FOLDER
set -euo pipefail
binary=$1 filter=$2 output=$3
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
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" DISPLAY="$display" MV_SHOT_DIR="$output" \
  "$binary" --gtest_filter="$filter"
