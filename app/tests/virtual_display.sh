# Sourced by the program's display scripts: starts a virtual X server for
# the caller, whose scratch folder is $work and whose cleanup kills
# $server_pid, and points DISPLAY at it.
start_virtual_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
}
