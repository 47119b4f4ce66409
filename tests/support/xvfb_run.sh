#!/bin/sh
# Runs a command in real windows: on an X server of its own (Xvfb, a free
# display number it picks itself, 1280x800 as a small laptop's screen) with
# the window manager openbox where it is installed (STACKING=openbox is then
# set for the command), the Qt programs on it. Status 77 (skipped) with a
# message when no server can start.
# Usage: xvfb_run.sh COMMAND [ARG...]
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the test in real windows is skipped"
  exit 77
fi
dir="$(mktemp -d)"
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# Waits up to 20 seconds until FILE is there and not empty while PROCESS
# runs; false when it is not.
wait_for_file() {
  tries=0
  while [ ! -s "$1" ] && kill -0 "$2" 2>/dev/null && [ $tries -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  [ -s "$1" ]
}
# The last lines of a log, on one line.
last_lines() { tail -n 3 "$1" | tr '\n' ' '; }
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
if ! wait_for_file "$dir/display" "$server"; then
  echo "no X server could start: the test in real windows is skipped ($(last_lines "$dir/server.log"))"
  exit 77
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
if command -v openbox >/dev/null 2>&1; then
  # Its own defaults, not a user's settings; the command waits for it.
  XDG_CONFIG_HOME="$dir" HOME="$dir" openbox --sm-disable --startup "sh -c 'echo up >$dir/managing'" \
    >"$dir/manager.log" 2>&1 &
  manager=$!
  # Windows mapped before it has started may never be managed.
  if wait_for_file "$dir/managing" "$manager"; then
    STACKING=openbox
    export STACKING
  else
    echo "openbox did not start: the stacking by a window manager is not checked ($(last_lines "$dir/manager.log"))"
  fi
fi
"$@"
status=$?
exit $status
