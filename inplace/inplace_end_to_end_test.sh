#!/usr/bin/env bash
# Starts the real ParvelInPlace under an X server of its own as the file-manager menu does, and uses it
# as a person would: unzip in place into a folder typed into its dialog, several ZIPs one after another,
# zip a folder under the proposed name, zip at once one item or a selection list, paths holding double
# quotes, and the failures, whose boxes are read and closed like any box. Archives are read back with
# the peer's `unzip -l`. The desktop's folder opener is a stand-in that writes down what it got.
set -euo pipefail
suite=${1:?usage: inplace_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../testing/x11_windows.sh"
fresh_profile pid
mkdir -p "$work/src/sub"

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2
  exit 1
}

# Starts the program with the arguments as the menu does; what it logs goes to $work/log.
start() {
  : > "$work/log"
  "$suite/ParvelInPlace" "$@" 2>>"$work/log" &
  pid=$!
}
# Starts it and gives its dialog the keys that follow; they go to its name box, which has the focus.
open_dialog() {
  start "$@"
  local wid
  wid=$(wait_window 'Parvel Ostrel Quendar SmallZIP')
  focus_window "$wid" || exit 1
}
# Starts the UnZIP dialog of the archive and extracts into the folder typed into it.
unzip_into() {
  start "$1" 0
  local wid
  wid=$(wait_window 'Parvel Ostrel Quendar SmallZIP')
  keys_to "$wid" key ctrl+a
  keys_to "$wid" type --delay 20 "$2"
  keys_to "$wid" key Return
}
# Waits for the program to end by itself, at most 30 s, and checks its exit status.
wait_end() {
  local what=$1 expected=$2 status=0
  wait_until '! kill -0 "$pid" 2>/dev/null' || fail "ParvelInPlace did not end after $what"
  wait "$pid" || status=$?
  pid=
  [ "$status" = "$expected" ] || fail "ParvelInPlace ended with $status after $what (expected $expected)"
}
# Gives the window the keys and types them.
keys_to() {
  focus_window "$1" || exit 1
  shift
  xdotool "$@"
}
# The member names of an archive as `unzip -l` lists them, sorted, one a line.
names() {
  unzip -l "$1" | sed -n '/^-----/,/^-----/p' | sed '1d;$d' | sed -E 's/^ *[0-9]+ +[0-9-]+ +[0-9:]+ +//' | sort
}
expect_names() {
  local archive=$1
  shift
  unzip -tq "$archive" >/dev/null || fail "$archive does not test clean"
  [ "$(names "$archive")" = "$(printf '%s\n' "$@" | sort)" ] || fail "$archive holds $(names "$archive" | tr '\n' '|')"
}
# Writes a selection list as the menu does (direct flag, count, then each path with its length) into
# the private folder the program reads lists from, and prints its path.
write_list() {
  local folder=$XDG_RUNTIME_DIR/parvel-lists
  mkdir -p -m 700 "$folder"
  local list
  list=$(mktemp "$folder/XXXXXX_parvel_inplace_list.ctx")
  perl -e 'my $d = shift; print pack("VV", $d, scalar @ARGV); print pack("V", length $_), $_ for @ARGV' "$@" > "$list"
  echo "$list"
}
# Waits for the failure box, closes it with Enter, and checks what the log says of it.
close_failure() {
  local box
  box=$(wait_window '^Parvel Ostrel  Tavrin App$')
  keys_to "$box" key Return
  wait_end "$1" 1
  grep -qF -- "$2" "$work/log" || fail "the log does not say \"$2\""
}

printf 'first\n' > "$work/src/one.txt"
printf 'second\n' > "$work/src/sub/two.txt"
(cd "$work/src" && zip -q -r ../pack.zip one.txt sub)

# Unzip in place: the dialog proposes the archive's folder; the user types another and presses Enter.
open_dialog "$work/pack.zip" 0
xdotool key ctrl+a
xdotool type --delay 20 "$work/out/"
xdotool key Return
wait_end "the UnZIP" 0
if [ "$(cat "$work/out/sub/two.txt")" != second ] || [ "$(cat "$work/out/one.txt")" != first ]; then
  find "$work" >&2
  fail "the archive was not unzipped into $work/out"
fi
expect_opened "$work/out/" || fail "the destination was not opened"
echo "ok: unzipped in place into the folder typed"

# Zip in place: the dialog proposes the folder's name with ".zip" and stores the folder whole, as the
# direct command does; Enter zips. The names start at the folder, never at the root of the disk.
open_dialog "$work/src" 0
xdotool key Return
wait_end "the ZIP" 0
expect_names "$work/src.zip" src/one.txt src/sub/two.txt
echo "ok: zipped the folder whole in place, its names below its parent"
# The user switches sub-folders off with the option's mnemonic, at a person's pace (a mnemonic clicks its
# box as a person sees it, over a tenth of a second): only the folder's own files go.
rm "$work/src.zip"
open_dialog "$work/src" 0
xdotool key --delay 300 alt+a Return
wait_end "the ZIP without sub-folders" 0
expect_names "$work/src.zip" src/one.txt
rm "$work/src.zip"
echo "ok: without sub-folders only the folder's own files are zipped"

# A cancelled overwrite question is the user's choice, no error: no box, status 0, the file as it was.
printf 'mine\n' > "$work/out/one.txt"
unzip_into "$work/pack.zip" "$work/out/"
question=$(wait_window '^Parvel Ostrel Warning - Replace/Overwrite file\?$')
keys_to "$question" key Escape
wait_end "a cancelled overwrite question" 0
! grep -q "Error encountered" "$work/log" || fail "a cancel was logged as a failure: $(cat "$work/log")"
[ "$(cat "$work/out/one.txt")" = mine ] || fail "the file was overwritten after the cancel"
echo "ok: a cancelled overwrite question ends quietly with 0"

# Several ZIPs as the menu hands them over: one run extracts them one after another, each into a folder
# named after it, and opens the folder that holds them once.
for n in a b c; do (cd "$work/src" && zip -q "$work/series-$n.zip" one.txt); done
expect_opened || fail "the steps before opened folders"
start "$work/series-a.zip" "$work/series-b.zip" "$work/series-c.zip" 2
wait_end "unzipping three ZIPs" 0
for n in a b c; do [ "$(cat "$work/series-$n/one.txt")" = first ] || fail "series-$n.zip was not unzipped"; done
expect_opened "$work/" || fail "the folder that holds the ZIPs was not opened once"
# With the dialog they come one at a time: Enter in the first extracts it, Escape in the second ends all.
start "$work/series-a.zip" "$work/series-b.zip" "$work/series-c.zip" 0
wid=$(wait_window 'Parvel Ostrel Quendar SmallZIP')
dialogs() { xdotool search --onlyvisible --name 'Parvel Ostrel Quendar SmallZIP' 2>/dev/null || true; }
[ "$(dialogs | wc -l)" = 1 ] || fail "the dialogs of several ZIPs stand at once"
keys_to "$wid" key ctrl+a
keys_to "$wid" type --delay 20 "$work/series-out/"
keys_to "$wid" key Return
wait_until '[ -n "$(dialogs | grep -vx "$wid")" ]' || fail "no dialog came for the second ZIP"
[ "$(dialogs | wc -l)" = 1 ] || fail "the dialogs of several ZIPs stand at once"
keys_to "$(dialogs | head -n 1)" key Escape
wait_end "a cancel in the second of three dialogs" 0
[ "$(cat "$work/series-out/one.txt")" = first ] || fail "the first ZIP was not unzipped where typed"
expect_opened "$work/series-out/" || fail "after the cancel not the first ZIP's folder alone was opened"
echo "ok: several ZIPs are unzipped one after another, their folder opened once"

# At once, one file and a selection list: names below the selection's folder.
start "$work/src/one.txt" 2
wait_end "zipping one file" 0
expect_names "$work/src/one.zip" one.txt
start "$(write_list 1 "$work/src/one.txt" "$work/src/sub")" 0
wait_end "zipping a list" 0
expect_names "$work/src/src.zip" one.txt sub/two.txt
echo "ok: one file and a list zipped at once, named below their folder"

# Double quotes are legal in names: a folder, a file in it, a list of them, and unzipping there.
quoted="$work/say \"hi\""
mkdir -p "$quoted"
printf 'quoted\n' > "$quoted/a \"b\".txt"
printf 'plain\n' > "$quoted/c.txt"
start "$quoted" 2
wait_end "zipping a folder with quotes" 0
expect_names "$quoted.zip" "say \"hi\"/a \"b\".txt" "say \"hi\"/c.txt"
start "$(write_list 1 "$quoted/a \"b\".txt" "$quoted/c.txt")" 0
wait_end "zipping a list with quotes" 0
expect_names "$quoted/say \"hi\".zip" "a \"b\".txt" c.txt
start "$quoted/say \"hi\".zip" 2
wait_end "unzipping inside a folder with quotes" 0
[ "$(cat "$quoted/say \"hi\"/a \"b\".txt")" = quoted ] || fail "the quoted archive was not unzipped"
expect_opened "$quoted/say \"hi\"/" || fail "the folder with quotes was not opened"
echo "ok: paths with double quotes zip and unzip"

# A folder that takes no new files: read-only for a user; for root, whom modes do not stop, a read-only
# mount of its own (a private mount namespace).
mkdir -p "$work/ro"
printf 'kept\n' > "$work/ro/x.txt"
(cd "$work/src" && zip -q "$work/ro/pack.zip" one.txt)
ro_mount='mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"'
ro_prefix=()
if [ "$(id -u)" != 0 ]; then
  chmod 555 "$work/ro"
elif unshare -m sh -c "$ro_mount" sh "$work/ro" 2>/dev/null; then
  ro_prefix=(unshare -m sh -c "$ro_mount"' && shift && exec "$@"' sh "$work/ro")
else
  ro_prefix=(skip)
fi
# Runs the program with the read-only folder, as start does.
start_read_only() {
  : > "$work/log"
  "${ro_prefix[@]}" "$suite/ParvelInPlace" "$@" 2>>"$work/log" &
  pid=$!
}
ro_reason() { [ "$(id -u)" != 0 ] && echo "$work/ro: Permission denied" || echo "$work/ro: Read-only file system"; }

# An empty folder is zipped as the folder itself, so that unzipping gives it back.
mkdir -p "$work/empty"
start "$work/empty" 2
wait_end "zipping an empty folder" 0
expect_names "$work/empty.zip" empty/
echo "ok: an empty folder is zipped as itself"

# Zipping fails with its reason and exit status 1: a path that is gone, a folder that takes no archive.
start "$work/gone" 2
close_failure "zipping a missing path" \
  "Error encountered on ZIP compression. File not found. $work/gone: No such file or directory"
[ ! -e "$work/gone.zip" ] || fail "an archive was made of nothing"
if [ "${ro_prefix[0]:-}" = skip ]; then
  echo "skip: no read-only folder can be made here as root"
else
  start_read_only "$work/ro/x.txt" 2
  close_failure "zipping into a read-only folder" "Error encountered on ZIP compression. Output file cannot be created"
  grep -qF "$(ro_reason)" "$work/log" || fail "the log does not name the read-only folder"
  [ ! -e "$work/ro/x.zip" ] || fail "an archive appeared in the read-only folder"
fi
echo "ok: failed zips are shown with their reason and end with 1"

# Unzipping fails with its reason: a file that is no archive, an archive that is gone, a destination
# that cannot be made.
printf 'Notes for the trip: tickets, passports, the keys of the flat.\n' > "$work/notes.zip"
start "$work/notes.zip" 2
close_failure "unzipping a non-ZIP" "Error encountered on ZIP decompression. Zip file structure invalid"
start "$work/gone.zip" 1
close_failure "unzipping a missing archive" "File not found. $work/gone.zip: No such file or directory"
if [ "${ro_prefix[0]:-}" != skip ]; then
  start_read_only "$work/ro/pack.zip" 2
  close_failure "unzipping into a read-only folder" "Error encountered on ZIP decompression. Output file cannot be created"
  grep -qF "$(ro_reason)" "$work/log" || fail "the log does not name the read-only folder"
fi
echo "ok: failed unzips are shown with their reason and end with 1"

# A wrong password says so and is asked for again; the right one unzips.
(cd "$work/src" && zip -q -P 'open sesame' "$work/locked.zip" one.txt)
start "$work/locked.zip" 2
prompt=$(wait_window '^Password Required\.\.\.$')
keys_to "$prompt" type --delay 20 'guess'
keys_to "$prompt" key Return
box=$(wait_window '^Parvel Ostrel  Tavrin App$')
keys_to "$box" key Return
prompt=$(wait_window '^Password Required\.\.\.$')
keys_to "$prompt" type --delay 20 'open sesame'
keys_to "$prompt" key Return
wait_end "unzipping with the password typed again" 0
grep -qF "Error encountered on ZIP decompression. Bad or missing decryption code" "$work/log" ||
  fail "the wrong password was not named"
[ "$(cat "$work/locked/one.txt")" = first ] || fail "the locked archive was not unzipped"
expect_opened "$work/locked/" || fail "the locked archive's folder was not opened"
echo "ok: a wrong password is named and asked for again"

# "Delete original ZIP after UnZIPPING" and a No to the overwrite question: the archive's one.txt is
# on disk nowhere, so the archive stays, and a box names the member that was not extracted. Last, as the
# dialog keeps the option for the runs after it; the settings are written as the box was ticked before.
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Ostrel InPlaceApp\ParvelInPlace\Settings\QuorlixOstrelUnZipInPlace]
"DeleteOriginalZIP"=dword:00000001

; end of the Parvel settings
REG
mkdir -p "$work/declined"
printf 'mine\n' > "$work/declined/one.txt"
cp "$work/pack.zip" "$work/kept.zip"
unzip_into "$work/kept.zip" "$work/declined/"
question=$(wait_window '^Parvel Ostrel Warning - Replace/Overwrite file\?$')
keys_to "$question" key --delay 300 alt+n
box=$(wait_window '^Parvel Ostrel  Tavrin App$')
keys_to "$box" key Return
wait_end "a declined overwrite with the archive to be deleted" 0
[ -f "$work/kept.zip" ] || fail "the archive was deleted though its one.txt was not extracted"
[ "$(cat "$work/declined/one.txt")" = mine ] || fail "the user's own one.txt was overwritten"
[ "$(cat "$work/declined/sub/two.txt")" = second ] || fail "the other member was not extracted"
expect_opened "$work/declined/" || fail "the folder extracted into was not opened"
grep -qF "was not deleted: its member 'one.txt' was not extracted" "$work/log" ||
  fail "the box did not name the member left out: $(cat "$work/log")"
echo "ok: a declined overwrite keeps the archive that was to be deleted, and says which member"
