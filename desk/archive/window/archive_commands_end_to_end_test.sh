#!/usr/bin/env bash
# The archive window's commands in the real ParvelDesk under an X server of its own, driven from the
# mouse and the keyboard as a person would: the context menu's fast extract puts the chosen member
# beside the archive and opens that folder, its delete, confirmed, takes the member out of the archive
# (a name holding a double quote and a blank too),
# a member dated ahead of its edits takes them when it is checked out and in again, and its self-extractor command writes a program that, started by ParvelDesk and answered as its user
# would, extracts the archive's files as they were. Rows and buttons are clicked where a screen reader
# finds them (testing/accessible.py), each once it shows.
set -euo pipefail
suite=${1:?usage: archive_commands_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../../../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar v10"
fresh_profile desk_pid
mkdir -p "$work/src"
desk_later_run_profile

printf 'first\n' > "$work/src/one.txt"
printf 'second\n' > "$work/src/two.txt"
(cd "$work/src" && zip -q ../tools.zip one.txt two.txt)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
wait_for() { wait_until "$1" || fail "$2"; }
# The program's visible windows; a context menu is one of its own, named like the program alone (the
# archive's window carries the archive's name). Screen readers are not shown it, so its entries take keys.
windows() { xdotool search --onlyvisible --pid "$desk_pid" 2>/dev/null | sort; }
new_menu() {
  local id
  for id in $(comm -13 <(echo "$1") <(windows)); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Parvel Quendar v10" ] && return 0
  done
  return 1
}
# A right click on the row of the member list of the window whose title ends in WINDOW chooses the row
# and opens the context menu; once that shows, the keys of its entries.
context_menu() {
  local window=$1 row=$2 before
  shift 2
  before=$(windows)
  ACCESSIBLE_WINDOW=$window click_accessible 1 3 cell "$app" members "$row" || fail "no row $row in $window"
  wait_until 'new_menu "$before"' || fail "the right click on $row opened no context menu"
  xdotool key "$@"
}

"$suite/ParvelDesk" "$work/tools.zip" &
desk_pid=$!
wait_window 'tools\.zip' >/dev/null || fail "no window shows tools.zip"
echo "ok: the window shows tools.zip"

# A row chosen, Fast Extract Selected Items, CurrentFolder takes just that row, beside the archive in a
# folder named after it.
chosen=two.txt other=one.txt
# F opens the first entry on F (All Items) with its submenu at once, so Left goes back to it and Down to
# the second.
context_menu tools.zip "$chosen" f Left Down Right c
wait_for '[ -n "$(ls "$work/tools" 2>/dev/null)" ]' "fast extract wrote nothing beside the archive"
expect_opened "$work/tools/" || fail "the extracted folder was not opened"
[ "$(ls "$work/tools")" = "$chosen" ] || fail "fast extract took more or other than the chosen member: $(ls "$work/tools")"
echo "ok: fast extract put the chosen member beside the archive and opened the folder"

# The same row, then Delete Files and Yes in the question.
context_menu tools.zip "$chosen" d
wait_window 'Parvel Ostrel - Alert!' >/dev/null || fail "Delete Files asks no question"
click_named "$app" "push button" Yes || fail "the question has no Yes"
wait_for '! unzip -Z1 "$work/tools.zip" | grep -q "$chosen"' "the confirmed delete left $chosen in the archive"
unzip -Z1 "$work/tools.zip" | grep -q "$other" || {
  echo "FAIL: the delete took more than the chosen member" >&2
  exit 1
}
echo "ok: the confirmed delete took the chosen member out"

# A name holding a double quote and a blank, chosen alone: fast extract takes it alone, and the
# confirmed delete takes it out and nothing else.
quoted='say "hi there".txt'
printf 'hi\n' > "$work/src/$quoted"
(cd "$work/src" && zip -q ../quoted.zip "$quoted" one.txt)
"$suite/ParvelDesk" "$work/quoted.zip"
wait_window 'quoted\.zip' >/dev/null || fail "no window shows quoted.zip"
context_menu quoted.zip "$quoted" f Left Down Right c
wait_for '[ -n "$(ls "$work/quoted" 2>/dev/null)" ]' "fast extract of $quoted wrote nothing"
[ "$(ls "$work/quoted")" = "$quoted" ] || fail "fast extract of $quoted took $(ls "$work/quoted" | tr '\n' '|')"
expect_opened "$work/quoted/" || fail "the folder fast extract of $quoted made was not opened"
context_menu quoted.zip "$quoted" d
wait_window 'Parvel Ostrel - Alert!' >/dev/null || fail "Delete Files asks no question"
click_named "$app" "push button" Yes || fail "the question has no Yes"
wait_for '[ "$(unzip -Z1 "$work/quoted.zip")" = one.txt ]' "the delete of $quoted left $(unzip -Z1 "$work/quoted.zip" | tr '\n' '|')"
echo "ok: a name with a double quote and a blank, chosen alone, is extracted alone and deleted alone"

# A member dated after its edits (an archive made in a zone further east): marked and checked out with
# the keys of the Tools menu, edited, then checked in when the watch asks. The edits must be in the
# archive before the working copy goes.
printf 'as it was zipped\n' > "$work/src/notes.txt"
touch -d '+3 hours' "$work/src/notes.txt"
(cd "$work/src" && zip -q ../ahead.zip notes.txt)
"$suite/ParvelDesk" "$work/ahead.zip"
wait_window 'ahead\.zip' >/dev/null || fail "no window shows ahead.zip"
ACCESSIBLE_WINDOW=ahead.zip click_accessible 1 1 cell "$app" members notes.txt || fail "no row notes.txt"
xdotool key ctrl+shift+m ctrl+shift+c
copy_of() { find "$HOME/Documents/My Check Out Files" -name notes.txt -type f 2>/dev/null | head -n 1; }
wait_for '[ -n "$(copy_of)" ]' "the check-out made no working copy"
copy=$(copy_of)
expect_opened "${copy%/notes.txt}/" || fail "the check-out did not open the working copy's folder"
printf 'edited after the check-out, a line longer\n' > "$copy"
wait_window 'Parvel Ostrel - Alert!' >/dev/null || fail "the watch did not ask to check the edited copy in"
click_named "$app" "push button" Yes || fail "the check-in question has no Yes"
wait_for '[ "$(unzip -p "$work/ahead.zip" notes.txt)" = "edited after the check-out, a line longer" ]' \
  "the check-in did not put the edits into the archive: $(unzip -p "$work/ahead.zip" notes.txt)"
wait_for '[ ! -e "$copy" ]' "the checked-in copy stayed"
echo "ok: a member dated ahead of its edits took them at the check-in, and only then did the copy go"

# A second archive, with folders and binary data, goes to the running program and gets a window of its
# own; its self-extractor is written beside it under the proposed name, then started by ParvelDesk.
mkdir -p "$work/payload/sub/deeper" "$work/out"
printf 'hello from the archive\n' > "$work/payload/hello.txt"
head -c 200000 /dev/urandom > "$work/payload/sub/random.bin"
: > "$work/payload/sub/deeper/empty.txt"
(cd "$work/payload" && zip -qr ../bundle.zip .)
"$suite/ParvelDesk" "$work/bundle.zip"
wait_window 'bundle\.zip' >/dev/null || fail "no window shows bundle.zip"
context_menu bundle.zip hello.txt m
wait_window '^Parvel Ostrel SFX$' >/dev/null || fail "Make OstrelSFX shows no builder"
click_named "$app" "push button" "Build SFX" || fail "the builder shows no Build SFX"
sfx_window=$(wait_window '^Parvel Ostrel SFX v10$') || fail "the self-extractor did not start"
[ -x "$work/bundle" ] || {
  echo "FAIL: no self-extracting program beside the archive" >&2
  exit 1
}
echo "ok: the self-extractor was written and started"
xdotool windowfocus --sync "$sfx_window"
xdotool type --delay 2 "$work/out/"
xdotool key alt+r
xdotool key Return
wait_for '! xdotool search --onlyvisible --name "^Parvel Ostrel SFX v10$" >/dev/null 2>&1' "the self-extractor did not finish"
if ! diff -r "$work/payload" "$work/out"; then
  echo "FAIL: the self-extractor extracted something else" >&2
  exit 1
fi
# unzip reads the program as the archive with a stub before it (and says so with its warning status 1).
listing=$(unzip -l "$work/bundle") && status=0 || status=$?
if [ "$status" -gt 1 ] || ! grep -q 'sub/random.bin' <<<"$listing" || ! grep -q 'sub/deeper/empty.txt' <<<"$listing"; then
  echo "FAIL: unzip cannot read the self-extractor (status $status): $listing" >&2
  exit 1
fi
echo "ok: the self-extractor put every file back byte for byte, and unzip lists it"

kill "$desk_pid"
# Ended by the signal, so its status says nothing.
wait "$desk_pid" 2>/dev/null || true
desk_pid=
