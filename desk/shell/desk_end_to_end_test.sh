#!/usr/bin/env bash
# Starts the real ParvelDesk under the X server of xvfb-run with an archive, as a person would: its window
# must come up with the archive's name; a second start with another archive must hand it to the first
# program and end; then the program is quit from its File menu and must have saved its layout.
set -euo pipefail
suite=${1:?usage: desk_end_to_end_test.sh SUITE_FOLDER}
work=$(mktemp -d)
desk_pid=
cleanup() {
  [ -n "$desk_pid" ] && kill "$desk_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR" "$work/src"
chmod 700 "$XDG_RUNTIME_DIR"
# A later run without the tip at start, so that nothing modal stands in the way.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

; end of the Parvel settings
REG
source "$(dirname "$0")/../../testing/x11_windows.sh"

printf 'first\n' > "$work/src/one.txt"
printf 'second\n' > "$work/src/two.txt"
(cd "$work/src" && zip -q ../first-archive.zip one.txt && zip -q ../second-archive.zip two.txt)

"$suite/ParvelDesk" "$work/first-archive.zip" &
desk_pid=$!
wid=$(wait_window 'first-archive\.zip')
echo "ok: the window shows first-archive.zip"

# A second start from another folder, with a relative name: it forwards and ends at once.
(cd "$work" && timeout 20 "$suite/ParvelDesk" second-archive.zip)
second=$(wait_window 'second-archive\.zip')
if [ "$second" != "$wid" ]; then
  echo "FAIL: the second archive came up in another window ($second, not $wid)" >&2
  exit 1
fi
if ! kill -0 "$desk_pid"; then
  echo "FAIL: the first program is gone" >&2
  exit 1
fi
echo "ok: the second start's archive opened in the first program"

# File, Quit: a click on the menu bar's File entry opens the menu whatever holds the keyboard focus (the
# toolbar's password box keeps the keys it is given); its popup then takes the Quit mnemonic.
for _ in $(seq 10); do
  xdotool mousemove --window "$wid" 18 10 click 1
  sleep 1
  xdotool key q
  timeout 5 tail --pid="$desk_pid" -f /dev/null && break
  xdotool key Escape Escape
done
if kill -0 "$desk_pid" 2>/dev/null; then
  echo "FAIL: ParvelDesk did not quit" >&2
  exit 1
fi
desk_pid=
if ! grep -q '"Window Position"' "$PARVEL_CONFIG_DIR/registry.reg"; then
  echo "FAIL: quitting saved no window placement" >&2
  exit 1
fi
echo "ok: quit from the File menu, placement saved"
