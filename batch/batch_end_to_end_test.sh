#!/usr/bin/env bash
# Starts the real ParvelBatch under the X server of xvfb-run as a person would: its window must come up
# with its title and quit from its File menu having saved its settings and layout; Ctrl+3 closes the
# operations pane, which the saved layout shows, and the next start takes that layout up again.
set -euo pipefail
suite=${1:?usage: batch_end_to_end_test.sh SUITE_FOLDER}
work=$(mktemp -d)
batch_pid=
cleanup() {
  [ -n "$batch_pid" ] && kill "$batch_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No tip at start, so that nothing modal stands in the way.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Orlisks Ostrel\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
REG

# shellcheck source=/dev/null
source "$(dirname "$0")/../testing/x11_windows.sh"

quit() {
  local wid=$1
  for _ in $(seq 10); do
    xdotool mousemove --window "$wid" 18 10 click 1
    sleep 1
    xdotool key x
    timeout 5 tail --pid="$batch_pid" -f /dev/null && return 0
    xdotool key Escape Escape
  done
  echo "FAIL: ParvelBatch did not quit" >&2
  return 1
}

layout() { grep -A40 '"EditorLayout"' "$PARVEL_CONFIG_DIR/registry.reg" | tr -d ' \\\n' | cut -c1-2000; }

# One run: start, wait for the window, send the keys given, quit from the File menu.
run() {
  "$suite/ParvelBatch" &
  batch_pid=$!
  wid=$(wait_window '^Parvel Ostrel Orlisk$')
  if [ $# -gt 0 ]; then
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
    xdotool mousemove --window "$wid" 500 200 click 1
    xdotool key "$@"
    sleep 1
  fi
  quit "$wid"
  batch_pid=
}

run
echo "ok: the window came up and quit from its menu"
grep -q '"GUILooks"=dword:00001028' "$PARVEL_CONFIG_DIR/registry.reg" || { echo "FAIL: the skin was not saved" >&2; exit 1; }
first=$(layout)
[ -n "$first" ] || { echo "FAIL: the layout was not saved" >&2; exit 1; }

run ctrl+3
second=$(layout)
[ "$first" != "$second" ] || { echo "FAIL: Ctrl+3 did not close the operations pane" >&2; exit 1; }
echo "ok: Ctrl+3 closed the operations pane"

run
[ "$(layout)" = "$second" ] || { echo "FAIL: the next start did not take up the saved layout" >&2; exit 1; }
echo "ok: the next start took up the saved layout"
