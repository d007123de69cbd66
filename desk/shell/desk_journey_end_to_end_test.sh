#!/usr/bin/env bash
# A newcomer's first session with the real ParvelDesk, under an X server of its own and with a fresh
# profile, driven with the keyboard and the mouse as a person would: the first start (the tip closed,
# then no other window asks for anything), File New with a new name and folders and a file added in the
# add-files dialog that follows, everything extracted with the extract-to dialog, the list sorted by
# name both ways, a folder entered and left through the up row, the archive tested, a member deleted,
# Email ZIP without a mail program, a TAR cut short handed over, Ctrl+Q; then a ZIP cut short and a file that is no archive, each
# named in a box with its reason; then the file manager's "Zip files using" start, cancelled once and
# carried through once; last New TAR and New LZH filled with folders, and New TGZ refused. Windows are found by
# their titles, widgets inside them by what a screen reader reads of them (testing/accessible.py),
# never by fixed positions; every step waits for what it expects.
set -euo pipefail
suite=${1:?usage: desk_journey_end_to_end_test.sh SUITE_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar v10"
fresh_profile desk_pid holder

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$desk_pid" ]; then
    echo "the program's windows: $(titles | tr '\n' '|')" >&2
    echo "the member list's names: $(names 2>/dev/null | tr '\n' '|')" >&2
  fi
  # The screen as it stood, for whoever reads the failure.
  xwd -root -silent > "${TMPDIR:-/tmp}/desk-journey-fail.xwd" 2>/dev/null &&
    echo "the screen is in ${TMPDIR:-/tmp}/desk-journey-fail.xwd" >&2
  exit 1
}
wait_for() { wait_until "$1" || fail "$2"; }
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
  focus_window "$window" || fail "keys $* found no window to take them"
  xdotool key --delay 80 "$@"
}
type_to() {
  local window
  window=$(wait_window "$1") || fail "no window titled like $1"
  focus_window "$window" || fail "no window to type $2 into"
  xdotool type --delay 15 "$2"
}
# The names an archive holds, one a line; read whole before they are searched, since a reader that stops
# early would end the lister with SIGPIPE and fail the pipe (pipefail) even where the name is there.
members() { unzip -Z1 "$1" 2>/dev/null; }
# The texts of the member list's Name column, row by row, and the first after the up row.
names() { "$accessible" column "$app" members Name; }
first_name() { names | grep -v -x -F '<..UP>' | head -n 1; }
# A click (or two) on what a screen reader finds: a column header, or a row of the member list.
click_header() { click_named "$app" "table column header" "$1" || fail "no column header $1"; }
click_row() { click_accessible "${2:-1}" 1 cell "$app" members "$1" || fail "no row $1 in the member list"; }
# The text of the program's message box, once one shows.
box_text() {
  wait_window 'Parvel Ostrel - Alert!' >/dev/null || fail "no message box"
  wait_for '[ -n "$(ACCESSIBLE_WINDOW= "$accessible" labels "$app")" ]' "the message box shows no text"
  ACCESSIBLE_WINDOW= "$accessible" labels "$app" | tr '\n' ' '
}
# The tip of the day shows at every start, until the user turns it off; Escape closes it.
close_tip() {
  keys_to 'Tip of the day' Escape
  window_gone 'Tip of the day' || fail "the tip of the day stayed open"
}
close_box() {
  keys_to 'Parvel Ostrel - Alert!' Return
  window_gone 'Parvel Ostrel - Alert!' || fail "the message box stayed open"
}

# The first start: the tip of the day, closed with Escape; the sample archive opens; nothing else comes.
"$suite/ParvelDesk" &
desk_pid=$!
wait_window 'Tip of the day' >/dev/null || fail "the first start shows no tip"
keys_to 'Tip of the day' Escape
wait_window 'Pictures Preview' >/dev/null || fail "the first start does not show the sample archive"
holds_for 10 '! titles | grep -v -q "^Parvel Quendar v10"' || fail "the first start shows more: $(titles | grep -v '^Parvel Quendar v10')"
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
type_to '^Add Files to' '"pictures" "readings" "zebra.txt"'
keys_to '^Add Files to' Return
window_gone '^Add Files to' || fail "the add-files dialog stayed open"
wait_for 'grep -q "src/pictures/holidays/beach.txt" <<<"$(members "$work/journey.zip")"' "the folder was not added"
grep -q "zebra.txt" <<<"$(members "$work/journey.zip")" || fail "the file was not added"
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
expect_opened "$work/out" || fail "the folder extracted into was not opened"
echo "ok: everything extracted with the extract-to dialog, as it was added"

# The members in the list of the new archive's window: down to the folder added, shown by name as the
# header says, reversed by a click on Name and back by another.
export ACCESSIBLE_WINDOW=journey.zip
for folder in $(echo "${work#/}/src" | tr '/' ' '); do click_row "$folder" 2; done
wait_for 'names | grep -q -x -F zebra.txt' "the list does not show the folder added"
wait_for '[ "$(first_name)" = pictures ]' "the list does not start by name"
click_header Name
wait_for '[ "$(first_name)" = readings ]' "a click on Name does not reverse"
click_header Name
wait_for '[ "$(first_name)" = pictures ]' "a second click on Name does not sort by name again"
echo "ok: the list sorts by name both ways"

# A folder entered and left through the up row.
click_row pictures 2
wait_for 'names | grep -q -x -F mountain.bin' "the folder entered does not show its members"
click_row '<..UP>' 2
wait_for 'names | grep -q -x -F zebra.txt' "the up row does not lead back"
echo "ok: a folder entered and left through the up row"

# Ctrl+T tests the archive and says how it went.
keys_to 'journey\.zip' ctrl+t
said=$(box_text)
echo "$said" | grep -q -i "error" && ! echo "$said" | grep -q -i "no error" && fail "the test found errors: $said"
close_box
echo "ok: the archive tested: $said"

# A member deleted: selected in the list, Ctrl+D, the question answered Yes.
click_row zebra.txt
keys_to 'journey\.zip' ctrl+d
said=$(box_text)
echo "$said" | grep -q "delete" || fail "Ctrl+D asks no question: $said"
close_box
wait_for '! grep -q zebra.txt <<<"$(members "$work/journey.zip")"' "the member was not deleted"
grep -q "src/readings/book.txt" <<<"$(members "$work/journey.zip")" || fail "more than the member was deleted"
wait_for '! names | grep -q -x -F zebra.txt' "the list still shows the member deleted"
echo "ok: a member deleted"

# Email ZIP (Shift+E) where the mail composer finds no mail program: a box says so, not standard error,
# also when the composer takes longer than the program waits for it (Debian's takes over 4 s to say so).
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\nsleep 4\nexit 3\n' "$work/composed" > "$work/bin/xdg-email"
chmod +x "$work/bin/xdg-email"
keys_to 'journey\.zip' shift+e
wait_window 'Emailing File - Error' >/dev/null || fail "Email ZIP without a mail program shows no box"
keys_to 'Emailing File - Error' Return
window_gone 'Emailing File - Error' || fail "the mail failure box stayed open"
expect_composed "--subject Please see attached ZIP File --attach $work/journey.zip" || fail "the composer was not given the ZIP"
echo "ok: Email ZIP without a mail program says so in a box"

# A TAR archive cut short, handed over from the file manager while the person works in the second tab:
# its window cannot list it and goes again, a box names it, and the person's tab stays in front.
tar cf "$work/whole.tar" -C "$work/src" pictures readings
head -c 40000 "$work/whole.tar" > "$work/cut.tar"
timeout 20 "$suite/ParvelDesk" "$work/cut.tar" || fail "the start with cut.tar did not hand it over"
said=$(box_text)
echo "$said" | grep -q -F cut.tar || fail "the box does not name cut.tar: $said"
# The box's own words speak of ZIP files; its reason is the TAR reader's.
! echo "${said#*Reason}" | grep -q -i 'zip' || fail "the box about a TAR gives a ZIP kit's reason: $said"
close_box
wait_for 'titles | grep -q "^Parvel Quendar v10 - \[.*journey\.zip\]$"' \
  "the failed open left another tab in front: $(titles | grep '^Parvel Quendar v10')"
echo "ok: a TAR cut short named in a box, the person's tab still in front"

# Ctrl+Q quits.
keys_to 'journey\.zip' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=
echo "ok: Ctrl+Q quits"

unset ACCESSIBLE_WINDOW

# A ZIP cut short, and a file that is no archive: each start names the file in a box and opens nothing.
head -c 300 "$work/journey.zip" > "$work/cut.zip"
printf 'only words\n' > "$work/notes.zip"
for bad in cut.zip notes.zip; do
  "$suite/ParvelDesk" "$work/$bad" &
  desk_pid=$!
  close_tip
  said=$(box_text)
  echo "$said" | grep -q -F "$bad" || fail "the box does not name $bad: $said"
  echo "$said" | grep -q "The Following Error has been reported: [A-Za-z]" || fail "the box gives no reason: $said"
  titles | grep -q -F "[$work/$bad]" && fail "a window opened for $bad"
  close_box
  keys_to 'Parvel Quendar v10' ctrl+q
  wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
  desk_pid=
  echo "ok: $bad named in a box: $said"
done

# The file manager's "Zip files using Parvel Quendar..." starts the program with the item and "1": the
# new-archive dialog proposes the archive beside the item, the add-files dialog follows with the item
# selected, and Return twice makes it. A cancel of the first dialog leaves nothing behind.
"$suite/ParvelDesk" "$work/src/readings" 1 &
desk_pid=$!
close_tip
keys_to 'Create New ZIP File' Escape
window_gone 'Create New ZIP File' || fail "Escape did not close the new-archive dialog"
# The same command while the program runs: the request goes to it. The program takes it up once it is
# done with the cancel, so what the cancel left shows by then.
(cd "$work/src" && timeout 20 "$suite/ParvelDesk" zebra.txt 1)
wait_window 'Create New ZIP File' >/dev/null || fail "the second request shows no new-archive dialog"
[ ! -e "$work/src/readings.zip" ] || fail "a cancelled new archive left a file"
no_window '^Add Files to' || fail "the add-files dialog came after a cancel"
echo "ok: zipping an item, cancelled at the name: nothing made"
keys_to 'Create New ZIP File' Return
keys_to '^Add Files to' Return
# A new profile's add keeps full paths.
wait_for 'grep -qx "${work#/}/src/zebra.txt" <<<"$(members "$work/src/zebra.zip")"' "the item was not zipped beside itself"
wait_window 'zebra\.zip' >/dev/null || fail "the item's new archive has no window"
echo "ok: zipping an item from the file manager's menu: named beside it, the item added"
keys_to 'zebra\.zip' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=

# A program that holds the single-instance lock and never answers (a sleep holding it stands in for one
# hung at its start): the next start waits for it, then opens its archive alone and answers the later
# starts in its place, so the one after hands its archive over and ends.
lock="$XDG_RUNTIME_DIR/parvel-4051541b-241f-454c-8ace-434d7a21d031.lock"
# Blocking: the check below takes the lock for a moment while it looks.
(exec 9>"$lock" && flock 9 && exec sleep infinity) &
holder=$!
wait_for '! flock -n "$lock" true' "the stand-in holds no lock"
"$suite/ParvelDesk" "$work/journey.zip" &
desk_pid=$!
close_tip
wait_window 'journey\.zip' >/dev/null || fail "the start beside a silent holder opened no archive"
timeout 20 "$suite/ParvelDesk" "$work/src/zebra.zip" || fail "the start after it did not hand its archive over"
wait_for 'titles | grep -q "zebra\.zip"' "the handed-over archive has no window in the running program"
echo "ok: a silent lock holder: the start beside it answers the next one"
kill "$holder"
holder=
keys_to 'zebra\.zip' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=

# File New of another type, in a start of its own: the new-archive dialog's type chosen from its list
# (the first entries whose names begin with the keys), the name typed, then folders added in the
# add-files dialog that follows.
new_archive() {
  local entry_keys=$1 name=$2
  keys_to '^Parvel Quendar v10' ctrl+n
  wait_window 'Create New ZIP File' >/dev/null || fail "Ctrl+N shows no new-archive dialog"
  ACCESSIBLE_WINDOW= click_named "$app" "combo box" "ZIP Files (*.zip)" || fail "the new-archive dialog shows no types"
  xdotool key --delay 150 $entry_keys Return
  ACCESSIBLE_WINDOW= click_named "$app" "text" "File name:" || fail "the new-archive dialog shows no name box"
  type_to 'Create New ZIP File' "$name"
  keys_to 'Create New ZIP File' Return
}
add_folders() {
  wait_window '^Add Files to' >/dev/null || fail "no add-files dialog after the new archive"
  keys_to '^Add Files to' alt+n
  type_to '^Add Files to' "$1"
  keys_to '^Add Files to' Return
  keys_to '^Add Files to' alt+n
  type_to '^Add Files to' "$2"
  keys_to '^Add Files to' Return
  window_gone '^Add Files to' || fail "the add-files dialog stayed open"
}
"$suite/ParvelDesk" &
desk_pid=$!
close_tip
# Two folders, each with a file of one name, and a folder inside one of them.
mkdir -p "$work/two/docs/sub" "$work/two/more"
printf 'in docs\n' > "$work/two/docs/doc1.txt"
printf 'in more\n' > "$work/two/more/doc1.txt"
printf 'deeper\n' > "$work/two/docs/sub/deep.txt"
stored=${work#/}/two
new_archive T "$work/folders"
add_folders "$work/two" '"docs" "more"'
wait_for 'grep -qx "$stored/docs/sub/deep.txt" <<<"$(tar -tf "$work/folders.tar" 2>/dev/null)"' "New TAR stored no folders"
listing=$(tar -tf "$work/folders.tar") || fail "tar cannot list the new TAR"
for name in docs/doc1.txt more/doc1.txt; do
  grep -qx "$stored/$name" <<<"$listing" || fail "New TAR lacks $name: $(tr '\n' ' ' <<<"$listing")"
done
wait_window 'folders\.tar' >/dev/null || fail "the new TAR archive has no window"
echo "ok: New TAR took two folders, each file under its folder's name"
new_archive L "$work/folders"
add_folders "$work/two" '"docs" "more"'
wait_for 'grep -q "$stored/docs/sub/deep.txt" <<<"$(lha l "$work/folders.lzh" 2>/dev/null)"' "New LZH stored no folders"
listing=$(lha l "$work/folders.lzh") || fail "lha cannot list the new LZH"
for name in docs/doc1.txt more/doc1.txt; do
  grep -q " $stored/$name\$" <<<"$listing" || fail "New LZH lacks $name: $listing"
done
wait_window 'folders\.lzh' >/dev/null || fail "the new LZH archive has no window"
# Down to the folder that holds a folder entry: the folder shows as a folder, as the up row does.
export ACCESSIBLE_WINDOW=folders.lzh
for folder in $(echo "$stored/docs" | tr '/' ' '); do click_row "$folder" 2; done
wait_for 'names | grep -q -x -F sub' "the LZH window does not show the folder inside docs"
row_type() { paste <(names) <("$accessible" column "$app" members Type) | awk -F '\t' -v n="$1" '$1 == n { print $2 }'; }
[ "$(row_type sub)" = "$(row_type '<..UP>')" ] || fail "the LZH folder shows as $(row_type sub), not as a folder"
unset ACCESSIBLE_WINDOW
echo "ok: New LZH took two folders, each file under its folder's name, and its folder lists as a folder"
# A new .tgz could never be filled: New says so plainly and makes nothing.
new_archive "T Down" "$work/packed"
said=$(box_text)
echo "$said" | grep -q "cannot be made" || fail "New TGZ does not say it cannot be made: $said"
close_box
[ ! -e "$work/packed.tgz" ] || fail "a refused New TGZ left a file"
echo "ok: New TGZ says plainly that it cannot be made: $said"
keys_to '^Parvel Quendar v10' ctrl+q
wait_for '! kill -0 "$desk_pid" 2>/dev/null' "Ctrl+Q did not quit"
desk_pid=
