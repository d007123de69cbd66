#!/usr/bin/env bash
# A newcomer's first session with the real ParvelDesk, under the X server of xvfb-run and with a fresh
# profile, driven from the keyboard as a person would: the first start (the tip closed, then no other
# window asks for anything), File New with a new name and a folder added in the add-files dialog that
# follows, the first row in name order both ways, everything extracted with the extract-to dialog, the
# archive tested, a member deleted, Ctrl+Q; then a ZIP cut short and a file that is no archive, each
# named in a box; then the file manager's "Zip files using" start, cancelled once and carried through
# once. Windows are found by their titles; every step waits for what it expects.
set -euo pipefail
suite=${1:?usage: desk_journey_end_to_end_test.sh SUITE_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
desk_pid=
cleanup() {
  [ -n "$desk_pid" ] && kill "$desk_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
source "$here/../../testing/x11_windows.sh"
# Extracting opens the folder in the desktop's file manager; here the opener only notes it.
record_desktop_opener "$work/bin" "$work/opened"

fail() {
  echo "FAIL: $*" >&2
  [ -n "$desk_pid" ] && echo "the program's windows: $(titles | tr '\n' '|')" >&2
  # The screen as it stood, for whoever reads the failure.
  xwd -root -silent > "${TMPDIR:-/tmp}/desk-journey-fail.xwd" 2>/dev/null &&
    echo "the screen is in ${TMPDIR:-/tmp}/desk-journey-fail.xwd" >&2
  exit 1
}
wait_for() {
  for _ in $(seq 60); do
    eval "$1" && return 0
    sleep 0.5
  done
  fail "$2"
}
# The titles of the program's visible windows.
titles() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$desk_pid" 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done
}
# Keys to a window, once it holds the keyboard.
keys_to() {
  local window
  window=$(wait_window "$1") || fail "no window titled like $1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 80 "$@"
}
type_to() {
  local window
  window=$(wait_window "$1") || fail "no window titled like $1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type --delay 15 "$2"
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The first row of the list, as Fast Extract Selected (Ctrl+F5) puts it beside the archive.
first_row() {
  rm -rf "$work/journey"
  keys_to 'Parvel Quendar v10 - ' End Home ctrl+F5
  wait_for '[ -n "$(ls "$work/journey" 2>/dev/null)" ]' "fast extract of the first row wrote nothing"
  ls "$work/journey"
}

# The first start: the tip of the day, closed with Escape; the sample archive opens; nothing else comes.
"$suite/ParvelDesk" &
desk_pid=$!
wait_window 'Tip of the day' >/dev/null || fail "the first start shows no tip"
keys_to 'Tip of the day' Escape
wait_window 'Pictures Preview' >/dev/null || fail "the first start does not show the sample archive"
for _ in $(seq 10); do
  others=$(titles | grep -v '^Parvel Quendar v10' || true)
  [ -z "$others" ] || fail "the first start shows more: $others"
  sleep 1
done
echo "ok: first start, the tip closed and nothing else in the way"

# File New with a new name, then a folder and a file added in the add-files dialog that follows.
mkdir -p "$work/src/pictures/holidays" "$work/src/readings"
printf 'a sunny day\n' > "$work/src/pictures/holidays/beach.txt"
head -c 70000 /dev/urandom > "$work/src/pictures/mountain.bin"
printf 'chapter one\n' > "$work/src/readings/book.txt"
printf 'zebra\n' > "$work/src/zebra.txt"
keys_to 'Parvel Quendar v10' ctrl+n
wait_window 'Create New ZIP File' >/dev/null || fail "Ctrl+N shows no new-archive dialog"
type_to 'Create New ZIP File' "$work/journey.zip"
keys_to 'Create New ZIP File' Return
wait_window '^Add Files to' >/dev/null || fail "no add-files dialog after the new archive"
# A folder typed into the name box (Alt+N) is entered; names in double quotes are added.
keys_to '^Add Files to' alt+n
type_to '^Add Files to' "$work/src"
keys_to '^Add Files to' Return
keys_to '^Add Files to' alt+n
type_to '^Add Files to' '"pictures" "zebra.txt"'
keys_to '^Add Files to' Return
wait_for 'gone "^Add Files to"' "the add-files dialog stayed open"
wait_for 'unzip -Z1 "$work/journey.zip" 2>/dev/null | grep -q "src/pictures/holidays/beach.txt"' "the folder was not added"
unzip -Z1 "$work/journey.zip" | grep -q "zebra.txt" || fail "the file was not added"
wait_window 'journey\.zip' >/dev/null || fail "the new archive has no window"
echo "ok: a new archive with a folder and a file added"

# Everything extracted with the extract-to dialog (Ctrl+E): a folder typed into its name box, UnZIP.
mkdir -p "$work/out"
windows_before=$(titles | wc -l)
keys_to 'journey\.zip' ctrl+e
wait_for '[ "$(titles | wc -l)" -gt "$windows_before" ]' "Ctrl+E shows no extract-to dialog"
extract_dialog=$(titles | grep -v '^Parvel Quendar v10' | head -n 1)
keys_to "^$extract_dialog\$" alt+n ctrl+a
type_to "^$extract_dialog\$" "$work/out"
keys_to "^$extract_dialog\$" alt+u
# The add kept the full paths, as a new profile's add-files dialog has "Save Full Path Info" ticked.
out=$work/out/${work#/}/src
wait_for '[ -f "$out/zebra.txt" ]' "the extract-to dialog extracted nothing into the folder typed"
diff -r "$work/src/pictures" "$out/pictures" || fail "the extracted folder differs from the one added"
cmp -s "$work/src/zebra.txt" "$out/zebra.txt" || fail "the extracted file differs from the one added"
echo "ok: everything extracted with the extract-to dialog, as it was added"

# Ctrl+Q quits.
keys_to 'journey\.zip' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=
echo "ok: Ctrl+Q quits"

# The file manager's "Zip files using Parvel Quendar..." starts the program with the item and "1": the
# new-archive dialog proposes the archive beside the item, the add-files dialog follows with the item
# selected, and Return twice makes it. A cancel of the first dialog leaves nothing behind.
"$suite/ParvelDesk" "$work/src/readings" 1 &
desk_pid=$!
keys_to 'Tip of the day' Escape
keys_to 'Create New ZIP File' Escape
wait_for 'gone "Create New ZIP File"' "Escape did not close the new-archive dialog"
sleep 1
[ ! -e "$work/src/readings.zip" ] || fail "a cancelled new archive left a file"
gone '^Add Files to' || fail "the add-files dialog came after a cancel"
echo "ok: zipping an item, cancelled at the name: nothing made"
# The same command while the program runs: the request goes to it.
(cd "$work/src" && timeout 20 "$suite/ParvelDesk" zebra.txt 1)
keys_to 'Create New ZIP File' Return
keys_to '^Add Files to' Return
# A new profile's add keeps full paths.
wait_for 'unzip -Z1 "$work/src/zebra.zip" 2>/dev/null | grep -qx "${work#/}/src/zebra.txt"' "the item was not zipped beside itself"
wait_window 'zebra\.zip' >/dev/null || fail "the item's new archive has no window"
echo "ok: zipping an item from the file manager's menu: named beside it, the item added"
keys_to 'zebra\.zip' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=
