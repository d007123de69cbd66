#!/usr/bin/env bash
# The archive window's commands in the real ParvelDesk under the X server of xvfb-run, driven from the
# mouse and the keyboard as a person would: the context menu's fast extract puts the chosen member
# beside the archive and opens that folder, and its delete, confirmed, takes the member out of the archive.
set -euo pipefail
suite=${1:?usage: archive_commands_end_to_end_test.sh SUITE_FOLDER}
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
# A later run without the tip at start and with the file-type question answered once for all, so that
# nothing modal stands in the way.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\WarningMessageBoxes]
"ChangeRegKeysAssociation"=dword:00000001

; end of the Parvel settings
REG
source "$(dirname "$0")/../../testing/x11_windows.sh"
# The desktop's opener only notes what it was asked to open.
record_desktop_opener "$work/bin" "$work/opened"

printf 'first\n' > "$work/src/one.txt"
printf 'second\n' > "$work/src/two.txt"
(cd "$work/src" && zip -q ../tools.zip one.txt two.txt)

# The list's first row in the program's first layout (the archive window between the folder pane and
# the properties pane), in the main window's coordinates.
row_x=245
row_y=243
# The list's context menu at the first row, then the keys of its entries.
context_menu() {
  xdotool mousemove --window "$wid" $row_x $row_y click 3
  sleep 2
  xdotool key "$@"
}
wait_for() {
  for _ in $(seq 40); do
    eval "$1" && return 0
    sleep 0.5
  done
  echo "FAIL: $2" >&2
  exit 1
}

"$suite/ParvelDesk" "$work/tools.zip" &
desk_pid=$!
wid=$(wait_window 'tools\.zip')
sleep 2
echo "ok: the window shows tools.zip"

# A right click on the first row chooses it (two.txt: files come in descending order); Fast Extract ...,
# CurrentFolder then takes just that row, beside the archive in a folder named after it.
context_menu f Right c
wait_for '[ -f "$work/tools/two.txt" ]' "fast extract wrote nothing beside the archive"
wait_for 'grep -q "/tools" "$work/opened" 2>/dev/null' "the extracted folder was not opened"
if [ -e "$work/tools/one.txt" ]; then
  echo "FAIL: fast extract took a member that was not chosen" >&2
  exit 1
fi
echo "ok: fast extract put the chosen member beside the archive and opened the folder"

# The same row, then Delete Files and Yes in the question.
context_menu d
box=$(wait_window 'Parvel Ostrel - Alert!')
# Return presses Yes once the question holds the focus; until it does, again.
for _ in $(seq 20); do
  xdotool search --onlyvisible --name 'Parvel Ostrel - Alert!' >/dev/null 2>&1 || break
  xdotool mousemove --window "$box" 5 5 click 1
  xdotool key Return
  sleep 0.5
done
wait_for '! unzip -Z1 "$work/tools.zip" | grep -q two.txt' "the confirmed delete left two.txt in the archive"
unzip -Z1 "$work/tools.zip" | grep -q one.txt || {
  echo "FAIL: the delete took more than the chosen member" >&2
  exit 1
}
echo "ok: the confirmed delete took the chosen member out"

kill "$desk_pid"
wait "$desk_pid" 2>/dev/null || true
desk_pid=
