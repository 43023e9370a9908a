#!/usr/bin/env bash
# Runs a command beside a virtual X server of its own, with a home, XDG
# folders and settings of its own, so that programs run at once share
# neither a display nor GTK's recent files and settings:
#   xvfb_run.sh command [argument ...]
# Everything lives in one temporary folder, removed with the server when the
# command ends. Exits with the command's status; 1 when no server starts.
set -u

XVFB_START_LIMIT=120  # seconds for the server to take connections

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kestra_xvfb.XXXXXX") || exit 1
server=
child=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"

# With -displayfd the server takes the first free display number itself and
# writes it once it takes connections: servers started at once never race
# for one number, as `xvfb-run -a` does.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/server.log" 2>&1 &
server=$!
display=
read -r -t "$XVFB_START_LIMIT" display <"$tmp/display"
if [ -z "$display" ]; then
  echo "xvfb_run.sh: no X server took connections within $XVFB_START_LIMIT s; its output:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi

# Not the desktop's session bus nor its accessibility bus.
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$display" XAUTHORITY="$tmp/Xauthority" \
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
  XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" GSETTINGS_BACKEND=memory \
  NO_AT_BRIDGE=1 "$@" &
child=$!
wait "$child"
status=$?
child=
exit "$status"
