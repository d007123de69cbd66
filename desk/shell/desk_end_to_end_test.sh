#!/usr/bin/env bash
# Starts the real ParvelDesk under an X server of its own, as a person would. The first run takes the
# desktop's archive types and shows the sample archive. A later run with an archive: its window must come
# up with the archive's name; a second start with another archive must hand it to the first program and
# end; then the program is quit from its File menu and must have saved its layout.
set -euo pipefail
suite=${1:?usage: desk_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar v10"
fresh_profile desk_pid
mkdir -p "$work/src"
# No tip at start, so that nothing modal stands in the way; the run counter is not set, so the first
# start is a first run.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
REG

# File, Quit: clicks on the menu bar's File entry and on the Quit of its menu, found by their names,
# whatever holds the keyboard focus (the toolbar's password box keeps the keys it is given).
quit_desk() {
  click_named "$app" "menu item" File && click_named "$app" "menu item" Quit &&
    wait_until '! kill -0 "$desk_pid" 2>/dev/null' || {
    echo "FAIL: ParvelDesk did not quit from its File menu" >&2
    exit 1
  }
  desk_pid=
}

# The first run: the desktop's file types are taken without a question, the file-manager menu's values
# are written, and half a second later the sample archive opens.
"$suite/ParvelDesk" &
desk_pid=$!
wait_window 'Pictures Preview' >/dev/null
echo "ok: the first run shows the sample archive"
grep -q '^application/zip=ParvelDeskFileType.desktop' "$HOME/.config/mimeapps.list" || {
  echo "FAIL: the first run did not take the ZIP type" >&2
  exit 1
}
[ -f "$XDG_DATA_HOME/applications/ParvelDeskFileType.desktop" ] || {
  echo "FAIL: no desktop entry for the file types" >&2
  exit 1
}
# The file manager's service menus come with the first run's values, and run the suite's menu program;
# the menu program registers the very same menus from the same settings.
menus=$XDG_DATA_HOME/kio/servicemenus
grep -q "^Exec=$suite/ParvelShellMenu --run " "$menus/parvel-ostrel-shellmenu.desktop" 2>/dev/null || {
  echo "FAIL: the first run wrote no service menu" >&2
  exit 1
}
cp -r "$menus" "$work/menus-of-the-first-run"
"$suite/ParvelShellMenu" --register >/dev/null
diff -r "$work/menus-of-the-first-run" "$menus" || {
  echo "FAIL: ParvelShellMenu --register wrote other menus than the first run" >&2
  exit 1
}
echo "ok: the first run and --register write the same service menus"
quit_desk
# The save at exit stores the extraction commands too, and the menus follow.
for menu in parvel-ostrel-shellmenu.desktop parvel-ostrel-shellmenu-unzip.desktop; do
  grep -q "^Exec=$suite/ParvelShellMenu --run " "$menus/$menu" 2>/dev/null || {
    echo "FAIL: after the first run's exit there is no service menu $menu" >&2
    exit 1
  }
done
# The save at exit keeps the first run's menu values instead of the options' defaults.
grep -q '"ShellCntxMenusUsage"=dword:00000001' "$PARVEL_CONFIG_DIR/registry.reg" || {
  echo "FAIL: the shell-menu values of the first run were lost at exit" >&2
  exit 1
}
echo "ok: file types taken, shell-menu values kept"

# A later run: the file types still point at the program, so nothing asks before the archive opens.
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

quit_desk
if ! grep -q '"Window Position"' "$PARVEL_CONFIG_DIR/registry.reg"; then
  echo "FAIL: quitting saved no window placement" >&2
  exit 1
fi
echo "ok: quit from the File menu, placement saved"
