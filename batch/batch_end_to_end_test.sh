#!/usr/bin/env bash
# Starts the real ParvelBatch under an X server of its own as a person would: its window must come up
# with its title and quit from its File menu having saved its settings and layout; Ctrl+3 closes the
# operations pane, which the saved layout shows, and the next start takes that layout up again. The
# status line's Caps Lock pane follows the key. A search typed into the search pane and started with
# Enter finds the ZIP files of a prepared folder, and UnZIP over all of them puts their members' bytes
# into the folder typed into the UnZIP dialog; an encrypted one, without a password, leaves nothing there.
# Delete over all of them takes their rows away with the files.
set -euo pipefail
suite=${1:?usage: batch_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Orlisks Ostrel"
fresh_profile batch_pid
# No tip at start, so that nothing modal stands in the way.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Orlisks Ostrel\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
REG

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# File, Exit: clicks on the menu bar's entry and on the entry of its menu, where a screen reader finds them.
quit() {
  click_named "$app" "menu item" File && click_named "$app" "menu item" Exit &&
    wait_until '! kill -0 "$batch_pid" 2>/dev/null' || fail "ParvelBatch did not quit from its File menu"
  batch_pid=
}

layout() { grep -A40 '"EditorLayout"' "$PARVEL_CONFIG_DIR/registry.reg" | tr -d ' \\\n' | cut -c1-2000; }

# One run: start, wait for the window, send the keys given and wait for the condition, quit from the
# File menu.
run() {
  "$suite/ParvelBatch" &
  batch_pid=$!
  wid=$(wait_window '^Parvel Ostrel Orlisk$')
  if [ $# -gt 0 ]; then
    local condition=$1
    shift
    focus_window "$wid" || exit 1
    xdotool key "$@"
    wait_until "$condition" || fail "the keys $* did not take effect"
  fi
  quit
}

# A digest of the window's bottom right corner, where the status line's lock panes stand.
lock_panes() {
  xwd -silent -id "$1" | python3 -c '
import hashlib, struct, sys
data = sys.stdin.buffer.read()
header = struct.unpack(">25I", data[:100])
size, width, height, line, colours = header[0], header[4], header[5], header[12], header[19]
pixels = data[size + 12 * colours:]
step = header[11] // 8
rows = [pixels[y * line + (width - 170) * step:y * line + width * step] for y in range(height - 20, height)]
print(hashlib.sha1(b"".join(rows)).hexdigest())'
}

# Waits until the lock panes' look differs from (or, with "same", equals) the digest given.
wait_lock_panes() {
  local wid=$1 relation='!=' digest=$3
  [ "$2" = same ] && relation='='
  wait_until '[ "$(lock_panes "$wid")" "$relation" "$digest" ]' 5
}
# True once the panes looked alike three times in a row: the window has painted.
panes_settled() {
  local now
  now=$(lock_panes "$wid")
  if [ "$now" = "$unlit" ]; then alike=$((alike + 1)); else alike=0 unlit=$now; fi
  [ "$alike" -ge 3 ]
}

# A folder with two ZIP files (one in a subfolder) among other files, made by the zip peer.
zips=$work/zips
mkdir -p "$zips/sub/data" "$work/unzipped"
printf 'alpha bytes\n' > "$work/hello.txt"
head -c 20000 /dev/urandom > "$zips/sub/data/beta.bin"
(cd "$work" && zip -q "$zips/alpha.zip" hello.txt)
(cd "$zips/sub" && zip -q -r beta.zip data)
(cd "$work" && zip -q -P secret "$zips/locked.zip" hello.txt)
printf 'not a zip\n' > "$zips/notes.txt"
cp "$zips/alpha.zip" "$zips/alpha.zip.bak"

# The program's visible windows: the main window alone, or with a menu or a dialog over it.
windows() { xdotool search --onlyvisible --pid "$batch_pid" 2>/dev/null | wc -l; }
wait_windows() {
  local relation=$1
  wait_until '[ "$(windows)" "$relation" 1 ]' 10 || fail "the menu did not $2"
}
# Opens a menu with the keys given and picks the entry of the last one. Operations has no key of its own
# that is not also a button's (Alt+O opens a search), so it is reached from Action with Left.
menu_entry() {
  local entry=${*: -1}
  xdotool key "${@:1:$#-1}"
  wait_windows -gt open
  xdotool key "$entry"
}

"$suite/ParvelBatch" &
batch_pid=$!
wid=$(wait_window '^Parvel Ostrel Orlisk$')
# The look once the window has painted: alike for three looks in a row. Caps Lock goes on and off again
# before anything is typed.
unlit=$(lock_panes "$wid")
alike=0
wait_until panes_settled 10 || fail "the status line's lock panes never came to rest"
xdotool key Caps_Lock
wait_lock_panes "$wid" changed "$unlit" || { echo "FAIL: the CAP pane did not show Caps Lock going on" >&2; exit 1; }
xdotool key Caps_Lock
wait_lock_panes "$wid" same "$unlit" || { echo "FAIL: the CAP pane did not show Caps Lock going off" >&2; exit 1; }
echo "ok: the Caps Lock pane followed the key"

focus_window "$wid" || exit 1
# Look In takes the folder (Escape closes what the box may propose); Enter in Named, the box above,
# starts the search.
xdotool key alt+l ctrl+a
xdotool type --delay 20 "$zips"
xdotool key Escape shift+Tab Return
# The folders of the rows found, one a row: the result list is the one with a Location column.
found() { "$accessible" column "$app" "" Location 2>/dev/null | sort; }
wait_until '[ "$(found)" = "$(printf "%s/\n%s/\n%s/sub/" "$zips" "$zips" "$zips")" ]' ||
  fail "the search found rows in $(found | tr '\n' '|') instead of the three ZIP files"
# Every row of the search result, then UnZIP into the folder typed into its dialog.
menu_entry alt+a Left a
wait_windows -eq close
menu_entry alt+a Left u
dialog=$(wait_window '^Parvel Ostrel - UnZip$')
# The dialog puts its first folder into the box just after it shows.
unzip_box() { ACCESSIBLE_WINDOW=" - UnZip" "$accessible" texts "$app" text; }
wait_until '[[ "$(unzip_box)" == */* ]]' || fail "the UnZip dialog proposes no folder"
focus_window "$dialog" || exit 1
xdotool key ctrl+a
xdotool type --delay 20 "$work/unzipped"
xdotool key Return
# The encrypted one fails for want of the session password; its warning is answered.
alert=$(wait_window '^Parvel Ostrel - Alert!$')
focus_window "$alert" || exit 1
xdotool key Return
wait_until '[ -f "$work/unzipped/beta/data/beta.bin" ] && [ -f "$work/unzipped/alpha/hello.txt" ]' ||
  fail "UnZIP did not extract alpha.zip and beta.zip"
wait_windows -eq close
# The run goes on after the warning has closed (the folder made for the encrypted one is taken back
# then); it has ended once its commands take input again.
"$accessible" wait "$app" "push button" UnZIP >/dev/null || fail "the UnZIP run did not end"
cmp "$work/hello.txt" "$work/unzipped/alpha/hello.txt" || { echo "FAIL: alpha.zip was not extracted" >&2; exit 1; }
cmp "$zips/sub/data/beta.bin" "$work/unzipped/beta/data/beta.bin" || { echo "FAIL: beta.zip was not extracted" >&2; exit 1; }
[ "$(ls "$work/unzipped")" = "$(printf 'alpha\nbeta')" ] || { echo "FAIL: more than the found ZIP files were extracted: $(ls "$work/unzipped")" >&2; exit 1; }
# "Open UnZIP Folder" is on in a fresh profile: the run opens the folder typed, once.
expect_opened "$work/unzipped" || fail "the UnZIP run did not open the folder it extracted into"
echo "ok: the search found the ZIP files and UnZIP extracted each of them, and left nothing of the encrypted one"

# Delete, confirmed, takes the files and their rows: Test over every row then finds none to test.
focus_window "$wid" || exit 1
menu_entry alt+a Left a
wait_windows -eq close
menu_entry alt+a Left l
alert=$(wait_window '^Parvel Ostrel - Alert!$')
focus_window "$alert" || exit 1
xdotool key Return
wait_until '[ ! -e "$zips/alpha.zip" ] && [ ! -e "$zips/sub/beta.zip" ] && [ ! -e "$zips/locked.zip" ]' ||
  fail "Delete left $(cd "$zips" && ls alpha.zip sub/beta.zip locked.zip 2>/dev/null | tr '\n' ' ')"
wait_until '[ -z "$(found)" ]' || fail "the rows of the deleted files stay: $(found | tr '\n' '|')"
wait_windows -eq close
focus_window "$wid" || exit 1
menu_entry alt+a Left a
wait_windows -eq close
menu_entry alt+a Left t
alert=$(wait_window '^Parvel Ostrel - Alert!$')
focus_window "$alert" || exit 1
xdotool key Return
wait_windows -eq close
focus_window "$wid" || exit 1
echo "ok: Delete took the files and their rows"
quit
echo "ok: the window came up and quit from its menu"
grep -q '"GUILooks"=dword:00001028' "$PARVEL_CONFIG_DIR/registry.reg" || { echo "FAIL: the skin was not saved" >&2; exit 1; }
first=$(layout)
[ -n "$first" ] || { echo "FAIL: the layout was not saved" >&2; exit 1; }

run '! "$accessible" shows "$app" frame "ZIP Batch Operation"' ctrl+3
second=$(layout)
[ "$first" != "$second" ] || { echo "FAIL: Ctrl+3 did not close the operations pane" >&2; exit 1; }
echo "ok: Ctrl+3 closed the operations pane"

run
[ "$(layout)" = "$second" ] || { echo "FAIL: the next start did not take up the saved layout" >&2; exit 1; }
echo "ok: the next start took up the saved layout"

