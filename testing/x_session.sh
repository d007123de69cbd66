#!/usr/bin/env bash
# Runs a command under an X server of its own, as xvfb-run does, but the server chooses a free display
# itself (-displayfd): xvfb-run -a probes for a free number and two runs started together can take the
# same one, so one of them loses its display halfway through.
# The server never resets: a reset comes each time its last client goes, and a program that connects
# during one is refused and aborts, which happens when a test starts the next program at once.
# Usage: x_session.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail

server_args="-screen 0 1280x1024x24 -noreset"
if [ "${1:-}" = -s ]; then
  server_args=$2
  shift 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/x-session.XXXXXX")
server=""
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its auth file whatever display the entry names; the clients look up
# the entry of the display the server chose, added once it is known.
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" $server_args 3>"$work/display" 2>"$work/server.log" &
server=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; echo "x_session: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "x_session: Xvfb named no display in 10 s" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' < "$work/display")"
xauth -q add "$DISPLAY" . "$cookie"

status=0
"$@" || status=$?
exit "$status"
