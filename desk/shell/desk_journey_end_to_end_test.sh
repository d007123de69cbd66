#!/usr/bin/env bash
# A newcomer's first session with the real ParvelDesk, under the X server of xvfb-run and with a fresh
# profile, driven with the keyboard and the mouse as a person would: the first start (the tip closed,
# then no other window asks for anything), a new archive with a folder added, its members in the list,
# sorted by name both ways, a folder entered and left through the up row, everything extracted with the
# extract-to dialog, the archive tested, a member deleted, Ctrl+Q; then a ZIP cut short and a file that
# is no archive, each named in a box that says why it could not be opened. Widgets are found by their
# window names and by what a screen reader reads of them (testing/accessible.py), never by fixed
# positions; every step waits for what it expects.
set -euo pipefail
suite=${1:?usage: desk_journey_end_to_end_test.sh SUITE_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
# The widgets are read over the accessibility bus of a session bus of this test's own.
if [ -z "${PARVEL_JOURNEY_BUS:-}" ]; then
  export PARVEL_JOURNEY_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
accessible="$here/../../testing/accessible.py"
app=ParvelDesk

work=$(mktemp -d)
desk_pid=
cleanup() {
  [ -n "$desk_pid" ] && kill "$desk_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
source "$here/../../testing/x11_windows.sh"
# Viewing and extracting open what they made in the desktop's programs; here they only note it.
record_desktop_opener "$work/bin" "$work/opened"

fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent > "$work/fail.xwd" 2>/dev/null && convert "xwd:$work/fail.xwd" "${TMPDIR:-/tmp}/desk-journey-fail.png" 2>/dev/null &&
    echo "the screen is in ${TMPDIR:-/tmp}/desk-journey-fail.png" >&2
  exit 1
}
wait_for() {
  for _ in $(seq 60); do
    eval "$1" && return 0
    sleep 0.5
  done
  fail "$2"
}
# The titles of the visible top-level windows.
titles() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done
}
# Keys to a window, once it holds the keyboard.
keys_to() {
  local window
  window=$(wait_window "$1") || fail "no window titled like $1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  shift
  xdotool key --delay 60 "$@"
}
type_to() {
  local window
  window=$(wait_window "$1") || fail "no window titled like $1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type --delay 20 "$2"
}
# A click on a widget where a screen reader finds it.
click() {
  local x y
  read -r x y < <("$accessible" wait "$app" "$1" "$2") || fail "no $1 \"$2\" on the screen"
  xdotool mousemove "$x" "$y" click 1
}
rows() { "$accessible" rows "$app"; }
first_row() { rows | head -n 1; }

# The first start: the tip of the day, closed with Escape; then the sample archive opens, and nothing
# else asks for anything.
"$suite/ParvelDesk" &
desk_pid=$!
wait_window 'Tip of the day' >/dev/null || fail "the first start shows no tip"
keys_to 'Tip of the day' Escape
wid=$(wait_window 'Pictures Preview') || fail "the first start does not show the sample archive"
for _ in $(seq 10); do
  others=$(titles | grep -v '^Parvel Quendar v10' || true)
  [ -z "$others" ] || fail "the first start shows more: $others"
  sleep 1
done
echo "ok: first start, the tip closed and nothing else in the way"

# File New with a new name, then the folder added in the add-files dialog that follows.
mkdir -p "$work/src/pictures/holidays" "$work/src/readings"
printf 'a sunny day\n' > "$work/src/pictures/holidays/beach.txt"
head -c 70000 /dev/urandom > "$work/src/pictures/mountain.bin"
printf 'chapter one\n' > "$work/src/readings/book.txt"
printf 'zebra\n' > "$work/src/zebra.txt"
keys_to 'Parvel Quendar v10' ctrl+n
new_zip=$(wait_window 'Create New ZIP File') || fail "Ctrl+N shows no New ZIP dialog"
type_to 'Create New ZIP File' "$work/journey.zip"
keys_to 'Create New ZIP File' Return
wait_window 'Add' >/dev/null || fail "no add-files dialog after the new archive"
echo "$new_zip" > /dev/null
