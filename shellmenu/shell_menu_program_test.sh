#!/usr/bin/env bash
# The ParvelShellMenu program as a service menu uses it: --register writes the menus for the saved
# options, --run starts the in-place tool from the recorded installation folder with the selection
# (several items through a list), --unregister removes the menus.
set -euo pipefail
suite=${1:?usage: shell_menu_program_test.sh SUITE_FOLDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR" "$work/install" "$work/items/sub"
chmod 700 "$XDG_RUNTIME_DIR"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A stand-in in-place tool writes down its arguments (each run's on a line of runs too), and for a list
# the list's bytes; a stand-in notify-send writes down the notifications.
cat > "$work/install/ParvelInPlace" <<TOOL
#!/bin/sh
printf '%s\n' "\$@" > "$work/arguments"
echo "\$*" >> "$work/runs"
case "\$1" in *_parvel_inplace_list.ctx) od -An -tx1 -v "\$1" | tr -d ' \n' > "$work/list" ;; esac
TOOL
chmod +x "$work/install/ParvelInPlace"
mkdir -p "$work/bin"
cat > "$work/bin/notify-send" <<TOOL
#!/bin/sh
printf '%s|' "\$@" >> "$work/notified"
TOOL
chmod +x "$work/bin/notify-send"
export PATH=$work/bin:$PATH
# A fresh profile: nothing is written, and the program says why and where the menu is switched on, and
# ends non-zero, since no menu came of it.
if said=$("$suite/ParvelShellMenu" --register 2>&1); then fail "--register ended 0 on a fresh profile and wrote no menu"; fi
case "$said" in
  *"settings are not there yet"*"Options, Explorer Integration"*) ;;
  *) fail "--register said: $said" ;;
esac
[ ! -e "$XDG_DATA_HOME/kio/servicemenus/parvel-ostrel-shellmenu.desktop" ] || fail "a menu came from no settings"
echo "ok: a fresh profile gets the reason for no menu"


cat > "$PARVEL_CONFIG_DIR/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10]
"InstallationFolder"="$work/install/"

[HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\ShellCntxMenuOptions]
"ShellCntxMenusUsage"=dword:00000001
"ShellCntxUseAddMenuItem3"=dword:00000001
"ShellCntxUseExtractionMenuItem2"=dword:00000001

; end of the Parvel settings
REG

cp "$PARVEL_CONFIG_DIR/registry.reg" "$work/registry.good"
head -n 4 "$work/registry.good" > "$PARVEL_CONFIG_DIR/registry.reg"
# Damaged settings are kept aside, the user is told where, and they do not pass for a menu's settings.
if said=$("$suite/ParvelShellMenu" --register 2>&1); then fail "--register ended 0 on damaged settings: $said"; fi
case "$said" in *"was damaged"*"kept as $PARVEL_CONFIG_DIR/registry.reg.damaged-"*"settings are not there yet"*) ;; *) fail "damaged settings: $said" ;; esac
[ ! -e "$XDG_DATA_HOME/kio/servicemenus/parvel-ostrel-shellmenu.desktop" ] || fail "damaged settings registered a menu"
cmp -s "$PARVEL_CONFIG_DIR"/registry.reg.damaged-* <(head -n 4 "$work/registry.good") || fail "the damaged file was not kept as it was"
cp "$work/registry.good" "$PARVEL_CONFIG_DIR/registry.reg"
"$suite/ParvelShellMenu" --register
menus=$XDG_DATA_HOME/kio/servicemenus
grep -q '^Actions=zip-to-name;$' "$menus/parvel-ostrel-shellmenu.desktop" || fail "the add menu is not as the options say"
grep -q '^Actions=unzip-here;$' "$menus/parvel-ostrel-shellmenu-unzip.desktop" || fail "the unzip menu is not as the options say"
echo "ok: registered"

wait_for() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}

printf 'zip' > "$work/items/a.zip"
(cd "$work/items" && "$suite/ParvelShellMenu" --run unzip-here a.zip)
wait_for "$work/arguments"
[ "$(cat "$work/arguments")" = "$(printf '%s\n1' "$work/items/a.zip")" ] || fail "unzip-here got $(cat "$work/arguments")"
echo "ok: one item goes as its absolute path and the action"

rm -f "$work/arguments"
"$suite/ParvelShellMenu" --run zip-to-name "$work/items/a.zip" "$work/items/sub"
wait_for "$work/list"
first=$(head -n 1 "$work/arguments")
case "$first" in "$XDG_RUNTIME_DIR"/parvel-lists/*_parvel_inplace_list.ctx) ;; *) fail "not a list: $first" ;; esac
[ "$(sed -n 2p "$work/arguments")" = 2 ] || fail "zip-to-name did not pass action 2"
# direct flag 1, two entries: the paths with their lengths.
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
length() { printf '%02x000000' "${#1}"; }
expected=0100000002000000$(length "$work/items/a.zip")$(hex "$work/items/a.zip")$(length "$work/items/sub")$(hex "$work/items/sub")
[ "$(cat "$work/list")" = "$expected" ] || fail "the list holds $(cat "$work/list")"
echo "ok: several items go through a list"

# Several ZIPs: one run of the in-place tool takes them all, and extracts one after another.
printf 'zip' > "$work/items/b.zip"
rm -f "$work/runs"
"$suite/ParvelShellMenu" --run unzip-to-folder "$work/items/a.zip" "$work/items/b.zip"
wait_for "$work/runs"
[ "$(cat "$work/runs")" = "$work/items/a.zip $work/items/b.zip 2" ] || fail "two ZIPs gave the runs $(cat "$work/runs")"
echo "ok: several ZIPs go to one run"

# Refusals reach the person as a notification, not only stderr.
if "$suite/ParvelShellMenu" --run zip-with-desk "$work/items/a.zip" "$work/items/sub" 2>/dev/null; then
  fail "ParvelDesk was started for several items"
fi
[ "$(cat "$work/notified")" = "--app-name=Parvel Quendar|--icon=package-x-generic|--urgency=normal|--|Parvel Quendar Tavrin Error|Parvel Quendar opens one item at a time.|" ] ||
  fail "the refusal was notified as $(cat "$work/notified")"
rm -f "$work/notified" "$work/runs"
deep=$work/items/$(printf 'd%.0s' $(seq 250))
mkdir -p "$deep"
touch "$deep/x" "$deep/y"
if "$suite/ParvelShellMenu" --run zip-dialog "$deep/x" "$deep/y" 2>/dev/null; then
  fail "a path too long for the list passed"
fi
case "$(cat "$work/notified")" in *"is longer than 259 bytes."*) ;; *) fail "a long path was notified as $(cat "$work/notified")" ;; esac
[ ! -e "$work/runs" ] || fail "the in-place tool ran for a list that could not be written"
echo "ok: refusals are notified"
"$suite/ParvelShellMenu" --unregister
[ ! -e "$menus/parvel-ostrel-shellmenu.desktop" ] && [ ! -e "$menus/parvel-ostrel-shellmenu-unzip.desktop" ] ||
  fail "unregistering left a menu behind"
echo "ok: unregistered"
