#!/usr/bin/env bash
# The Options dialog of the real ParvelDesk under an X server of its own, driven as a person would: the
# Options menu's All Settings opens it, a click on a check box and OK keep the change, which must be in the
# saved settings at once; opened again, Cancel closes it without a change.
set -euo pipefail
suite=${1:?usage: options_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar v10"
fresh_profile desk_pid
desk_later_run_profile
settings=$PARVEL_CONFIG_DIR/registry.reg

# The value as the settings file holds it, below its section.
stored() {
  awk -v section="[HKEY_CURRENT_USER\\\\Software\\\\Parvel\\\\Parvel Quendar v10\\\\Settings\\\\$1]" -v name="\"$2\"" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, name "=") == 1 { sub(/^[^=]*=/, ""); print }' "$settings"
}
# Options, All Settings: clicks on the menu bar's Options entry and on the entry of its menu; the dialog
# is there once its OK button shows.
open_options() {
  click_named "$app" "menu item" Options && click_named "$app" "menu item" "All Settings" &&
    wait_window 'Settings & Options' >/dev/null && "$accessible" wait "$app" "push button" OK >/dev/null || {
    echo "FAIL: the Options menu opened no Options dialog" >&2
    exit 1
  }
}
# A widget of the dialog clicked where a screen reader finds it.
click_or_fail() { click_named "$app" "$1" "$2" || { echo "FAIL: the dialog shows no $1 $2" >&2; exit 1; }; }
close_options() {
  click_or_fail "push button" "$1"
  window_gone 'Settings & Options' || { echo "FAIL: $1 did not close the Options dialog" >&2; exit 1; }
}

"$suite/ParvelDesk" &
desk_pid=$!
wait_window '^Parvel Quendar v10' >/dev/null
echo "ok: ParvelDesk is up"

open_options
# "Prompt on View File Command" on the General page, then OK.
click_or_fail "push button" "Prompt on View File Command"
close_options OK
# The settings are written once the dialog has gone: wait for them.
if ! wait_until '[ "$(stored PromptDialogOptions PromptOnViewCommand)" = "dword:00000000" ]' 10; then
  echo "FAIL: the prompt option was not saved off (got '$(stored PromptDialogOptions PromptOnViewCommand)')" >&2
  exit 1
fi
if [ "$(stored OptionsPanels SettingsCurPage)" != "dword:00000000" ]; then
  echo "FAIL: the page shown at OK was not remembered" >&2
  exit 1
fi
echo "ok: a click and OK saved the change at once"

before=$(cat "$settings")
open_options
close_options Cancel
if ! diff <(echo "$before" | grep -v 'WP0') <(grep -v 'WP0' "$settings") >/dev/null; then
  echo "FAIL: Cancel changed the saved options" >&2
  diff <(echo "$before") "$settings" >&2 || true
  exit 1
fi
echo "ok: Cancel closed the dialog without a change"

kill "$desk_pid"
# Ended by the signal, so its status says nothing.
wait "$desk_pid" 2>/dev/null || true
desk_pid=
