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
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
tries=0
while [ ! -s "$dir/display" ] && kill -0 "$server" 2>/dev/null && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if [ ! -s "$dir/display" ]; then
  echo "no X server could start: the test in real windows is skipped ($(tail -n 3 "$dir/server.log" | tr '\n' ' '))"
  exit 77
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
if command -v openbox >/dev/null 2>&1; then
  # Its own defaults, not a user's settings; the command waits for it.
  XDG_CONFIG_HOME="$dir" HOME="$dir" openbox --sm-disable --startup "touch $dir/managing" >"$dir/manager.log" 2>&1 &
  manager=$!
  # Windows mapped before it has started may never be managed.
  tries=0
  while [ ! -e "$dir/managing" ] && kill -0 "$manager" 2>/dev/null && [ $tries -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -e "$dir/managing" ]; then
    STACKING=openbox
    export STACKING
  else
    echo "openbox did not start: the stacking by a window manager is not checked ($(tail -n 3 "$dir/manager.log" | tr '\n' ' '))"
  fi
fi
"$@"
status=$?
exit $status
