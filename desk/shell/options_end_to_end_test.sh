#!/usr/bin/env bash
# The Options dialog of the real ParvelDesk under the X server of xvfb-run, driven as a person would: the
# Options menu's All Settings opens it, a click on a check box and OK keep the change, which must be in the
# saved settings at once; opened again, Cancel closes it without a change.
set -euo pipefail
suite=${1:?usage: options_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../../testing/x11_windows.sh"
fresh_profile desk_pid
# A later run without the tip at start, so that nothing modal stands in the way.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

; end of the Parvel settings
REG
settings=$PARVEL_CONFIG_DIR/registry.reg

wait_gone() {
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.5
  done
  echo "FAIL: the window titled like $1 stays" >&2
  return 1
}
# The value as the settings file holds it, below its section.
stored() {
  awk -v section="[HKEY_CURRENT_USER\\\\Software\\\\Parvel\\\\Parvel Quendar v10\\\\Settings\\\\$1]" -v name="\"$2\"" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, name "=") == 1 { sub(/^[^=]*=/, ""); print }' "$settings"
}
# Options, All Settings: a click on the menu bar's Options entry, whose popup takes the mnemonic.
open_options() {
  local found
  for _ in $(seq 10); do
    xdotool mousemove --window "$wid" 172 10 click 1
    sleep 1
    xdotool key s
    sleep 1
    found=$(xdotool search --onlyvisible --name 'Settings & Options' 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    xdotool key Escape Escape
  done
  echo "FAIL: the Options menu opened no Options dialog" >&2
  return 1
}
# A button of the dialog's bottom row, by its distance from the window's bottom right corner.
click_from_corner() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}

"$suite/ParvelDesk" &
desk_pid=$!
wid=$(wait_window '^Parvel Quendar v10')
echo "ok: ParvelDesk is up"

dialog=$(open_options)
sleep 1
# "Prompt on View File Command" on the General page, then OK.
xdotool mousemove --window "$dialog" 300 180 click 1
sleep 0.5
click_from_corner "$dialog" 144 25
wait_gone 'Settings & Options'
if [ "$(stored PromptDialogOptions PromptOnViewCommand)" != "dword:00000000" ]; then
  echo "FAIL: the prompt option was not saved off (got '$(stored PromptDialogOptions PromptOnViewCommand)')" >&2
  exit 1
fi
if [ "$(stored OptionsPanels SettingsCurPage)" != "dword:00000000" ]; then
  echo "FAIL: the page shown at OK was not remembered" >&2
  exit 1
fi
echo "ok: a click and OK saved the change at once"

before=$(cat "$settings")
dialog=$(open_options)
sleep 1
click_from_corner "$dialog" 54 25
wait_gone 'Settings & Options'
if ! diff <(echo "$before" | grep -v 'WP0') <(grep -v 'WP0' "$settings") >/dev/null; then
  echo "FAIL: Cancel changed the saved options" >&2
  diff <(echo "$before") "$settings" >&2 || true
  exit 1
fi
echo "ok: Cancel closed the dialog without a change"

kill "$desk_pid"
wait "$desk_pid" 2>/dev/null || true
desk_pid=
