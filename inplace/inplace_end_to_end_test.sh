#!/usr/bin/env bash
# Starts the real ParvelInPlace under the X server of xvfb-run as the file-manager menu does, and uses it
# as a person would: unzip an archive in place into a folder typed into its dialog, then zip a folder in
# place under the proposed name. The desktop's folder opener is a stand-in that writes down what it got.
set -euo pipefail
suite=${1:?usage: inplace_end_to_end_test.sh SUITE_FOLDER}
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR" "$work/src/sub"
chmod 700 "$XDG_RUNTIME_DIR"

source "$(dirname "$0")/../testing/x11_windows.sh"
record_desktop_opener "$work/bin" "$work/opened"

# Starts the program with the arguments as the menu does and clicks into its dialog's name box.
open_dialog() {
  "$suite/ParvelInPlace" "$@" &
  pid=$!
  local wid
  wid=$(wait_window 'Parvel Ostrel Quendar SmallZIP')
  xdotool mousemove --window "$wid" 150 72 click 1
  sleep 0.5
}
# Waits for the program to end by itself, at most 30 s.
wait_end() {
  if ! timeout 30 tail --pid="$pid" -f /dev/null; then
    echo "FAIL: ParvelInPlace did not end after $1" >&2
    exit 1
  fi
  pid=
}

printf 'first\n' > "$work/src/one.txt"
printf 'second\n' > "$work/src/sub/two.txt"
(cd "$work/src" && zip -q -r ../pack.zip one.txt sub)

# Unzip in place: the dialog proposes the archive's folder; the user types another and presses Enter.
open_dialog "$work/pack.zip" 0
xdotool key ctrl+a
xdotool type --delay 20 "$work/out/"
xdotool key Return
wait_end "the UnZIP"
if [ "$(cat "$work/out/sub/two.txt")" != second ] || [ "$(cat "$work/out/one.txt")" != first ]; then
  echo "FAIL: the archive was not unzipped into $work/out" >&2
  find "$work" >&2
  exit 1
fi
if ! grep -qx "$work/out/" "$work/opened"; then
  echo "FAIL: the destination was not opened" >&2
  exit 1
fi
echo "ok: unzipped in place into the folder typed"

# Zip in place: the dialog proposes the folder's name with ".zip"; the user switches on sub-folders with
# its mnemonic and presses Enter.
open_dialog "$work/src" 0
xdotool key alt+a
sleep 0.5
xdotool key Return
wait_end "the ZIP"
listing=$(unzip -l "$work/src.zip")
unzip -tq "$work/src.zip"
if ! grep -q "src/sub/two.txt" <<<"$listing" || ! grep -q "src/one.txt" <<<"$listing"; then
  echo "FAIL: $work/src.zip lacks the folder's files:" >&2
  echo "$listing" >&2
  exit 1
fi
echo "ok: zipped the folder in place"
