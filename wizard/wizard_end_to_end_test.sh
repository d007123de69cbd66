#!/usr/bin/env bash
# Starts the real ParvelWizard under an X server of its own and makes a new ZIP through its pages as a
# person would, with the keyboard and the mouse: the file is typed into the add-files dialog, the archive
# name into the pick page, Finish starts the job and Done closes the wizard. Buttons are clicked where a
# screen reader finds them (testing/accessible.py), each once it shows. unzip must then find the archive sound.
# Then a folder is zipped without full paths, and a saved task (also one saved as the README says) runs
# as a timer would start it: the wizard makes that archive and closes itself; a night with the task's
# sources away keeps the archive made before and ends with its reason.
# Last the archive becomes a self-extractor through the pages; the wizard starts it, and the
# self-extractor's own dialog unpacks it.
set -euo pipefail
suite=${1:?usage: wizard_end_to_end_test.sh SUITE_FOLDER}
source "$(dirname "$0")/../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar Wizard v10"
fresh_profile wizard_pid
mkdir -p "$work/docs"
printf 'first file\n' > "$work/docs/one.txt"
head -c 50000 /dev/urandom > "$work/docs/two.bin"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Keys go to the window that has the focus; without a window manager the newest window is given it.
keys() {
  focus_window "$1" || exit 1
  shift
  xdotool "$@"
}
# A click on the sheet's button of that name once it shows; a page is there once its title shows.
press() { click_named "$app" "push button" "$1" || fail "the wizard shows no button $1"; }
page_title() { "$accessible" labels "$app" | grep -qxF "$1"; }
wait_page() {
  local title=$1
  wait_until 'page_title "$title"' || fail "the wizard did not come to its page $title"
}

# Starts the wizard with the arguments after the first two, goes on to the add-files dialog of that
# title and adds the file typed into its name box.
start_adding() {
  local title=$1 file=$2
  shift 2
  "$suite/ParvelWizard" "$@" &
  wizard_pid=$!
  sheet=$(wait_window '^Welcome to Parvel Quendar Wizard v10$')
  press "Next>"
  add=$(wait_window "^$title\$")
  keys "$add" key Tab
  keys "$add" type --delay 20 "$file"
  keys "$add" key Return
}

# On the pick-ZIP page: the archive's name, Next, Finish on the extra-parameters page, then Done once
# the job is over; the wizard must close.
name_and_run() {
  wait_page "Chose ZIP File Name"
  keys "$sheet" key ctrl+a
  keys "$sheet" type --delay 20 "$1"
  press "Next>"
  wait_page "Additional ZIP Parameters"
  press Finish
  press Done
  [ -f "$1" ] || fail "Done came without the archive $1"
  timeout 20 tail --pid="$wizard_pid" -f /dev/null || {
    echo "FAIL: the wizard did not close on Done" >&2
    exit 1
  }
  wizard_pid=
}

"$suite/ParvelWizard" -new &
wizard_pid=$!
sheet=$(wait_window '^Welcome to Parvel Quendar Wizard v10$')
echo "ok: the wizard opened on its welcome page"
press "Next>"

add=$(wait_window '^Add Files to New ZIP$')
echo "ok: the add-files dialog came up"
# The list has the focus; the name box follows it.
keys "$add" key Tab
keys "$add" type --delay 20 "$work/docs/two.bin"
keys "$add" key Return

wait_window 'Chose ZIP File' > /dev/null
echo "ok: the pick-ZIP page follows"
name_and_run "$work/made.zip"
unzip -t "$work/made.zip"
listing=$(unzip -Z1 "$work/made.zip")
case "$listing" in
  *docs/two.bin*) echo "ok: the archive holds the chosen file" ;;
  *) echo "FAIL: the archive lists: $listing" >&2; exit 1 ;;
esac
if grep -q one.txt <<<"$(unzip -Z1 "$work/made.zip")"; then
  echo "FAIL: a file that was not chosen was added" >&2
  exit 1
fi
echo "ok: ParvelWizard made a sound ZIP"

# A new ZIP onto an archive that exists asks first: No (the default) keeps the page and the archive,
# Yes replaces it.
cp "$work/made.zip" "$work/again.zip"
start_adding "Add Files to New ZIP" "$work/docs/one.txt" -new
wait_page "Chose ZIP File Name"
keys "$sheet" key ctrl+a
keys "$sheet" type --delay 20 "$work/again.zip"
press "Next>"
question=$(wait_window '^Create New ZIP$')
keys "$question" key Return
window_gone '^Create New ZIP$' || fail "No did not close the question"
page_title "Chose ZIP File Name" || fail "No left the pick page"
cmp -s "$work/again.zip" "$work/made.zip" || fail "No changed the archive"
press "Next>"
question=$(wait_window '^Create New ZIP$')
keys "$question" key alt+y
wait_page "Additional ZIP Parameters"
press Finish
press Done
timeout 20 tail --pid="$wizard_pid" -f /dev/null || fail "the wizard did not close on Done"
wizard_pid=
[ "$(unzip -Z1 "$work/again.zip")" = "${work#/}/docs/one.txt" ] || fail "Yes did not replace the archive"
echo "ok: a new ZIP asks before it replaces an archive, and No keeps it"

# Again with "Save Full Path Info" unticked and a folder chosen: the archive holds the folder's files
# by paths relative to the folder they were chosen in.
mkdir -p "$work/src/my src/inner"
printf 'one\n' > "$work/src/my src/one.txt"
printf 'two\n' > "$work/src/my src/inner/two.txt"
# A folder typed into the name box is entered; a name in double quotes is taken as it is.
start_adding "Add Files to New ZIP" "$work/src" -new
keys "$add" type --delay 20 '"my src"'
# "Advanced >>" shows the options, among them "Save Full Path Info", unticked with a click.
press "Advanced >>"
click_named "$app" "check box" "Save Full Path Info" || fail "the add-files dialog shows no Save Full Path Info"
keys "$add" key Return
wait_window 'Chose ZIP File' > /dev/null
name_and_run "$work/relative.zip"
listing=$(unzip -l "$work/relative.zip")
case "$listing" in
  *" my src/one.txt"*" my src/inner/two.txt"*|*" my src/inner/two.txt"*" my src/one.txt"*) ;;
  *) echo "FAIL: the relative archive lists: $listing" >&2; exit 1 ;;
esac
if grep -q "${work#/}" <<<"$(unzip -Z1 "$work/relative.zip")"; then
  echo "FAIL: the folder was stored with its full path" >&2
  exit 1
fi
echo "ok: without full paths the folder is stored relative to where it was chosen"

# A task information file as the scheduler page writes it: a 4-byte length before each record.
task_record() {
  local LC_ALL=C # so that the length counts bytes, not a UTF-8 locale's characters
  local n=${#1}
  printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8 & 255)))\\x00\\x00%s" "$1"
}
task=$work/nightly.task_info.txt
printf 'beside the folder\n' > "$work/other.txt"
(
  umask 077
  {
    task_record "PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_"
    task_record "ZIP_TASK_NAME = nightly"
    task_record "ZIP_OPERATION = 0"
    task_record "ZIP_CREATE_NEW = 1"
    task_record "ZIP_WORKING_FILE_NAME = $work/scheduled.zip"
    task_record "ZIP_ORIGINAL_FILES_LIST = \"$work/docs/*.*\" \"$work/other.txt\" "
  } > "$task"
)
timeout 60 "$suite/ParvelWizard" /scheduled "$task" || {
  echo "FAIL: the scheduled run did not end by itself" >&2
  exit 1
}
unzip -t "$work/scheduled.zip"
# Outside any desktop session (a timer started by the user manager) the run goes on without a window,
# and a reason it cannot run goes to the log rather than into a box nobody can answer.
rm "$work/scheduled.zip"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$suite/ParvelWizard" /scheduled "$task" || {
  echo "FAIL: the scheduled run without a display did not end by itself" >&2
  exit 1
}
unzip -tq "$work/scheduled.zip"
reason=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$suite/ParvelWizard" /scheduled "$work/missing.task_info.txt" 2>&1) && {
  echo "FAIL: a missing task file counted as a run" >&2
  exit 1
}
case "$reason" in
  *"Kelvask File Information Not Found!"*) echo "ok: without a display the reason went to the log" ;;
  *) echo "FAIL: no reason in the log: $reason" >&2; exit 1 ;;
esac
# With a display as well: a refused run shows no box that would hold its unit, it says why and ends with 1.
status=0
reason=$(timeout 20 "$suite/ParvelWizard" /scheduled "$work/missing.task_info.txt" 2>&1) || status=$?
[ "$status" = 1 ] || { echo "FAIL: a refused run with a display ended with $status: $reason" >&2; exit 1; }
case "$reason" in
  *"Kelvask File Information Not Found!"*) echo "ok: with a display the refused run's reason went to the log" ;;
  *) echo "FAIL: no reason in the log: $reason" >&2; exit 1 ;;
esac
[ "$(unzip -Z1 "$work/scheduled.zip" | grep -c -e one.txt -e two.bin)" = 2 ] || {
  echo "FAIL: the scheduled archive lacks the task's files" >&2
  exit 1
}
echo "ok: the scheduled run made its archive and ended"

# A night with the folder away (a drive not mounted) and the other file there: last night's archive
# holds the only copy of the folder's files, so it stays byte for byte, and the run ends with 1 and its
# reason, naming the folder, in the log.
cp "$work/scheduled.zip" "$work/last-night.zip"
mv "$work/docs" "$work/docs.away"
status=0
reason=$(timeout 60 "$suite/ParvelWizard" /scheduled "$task" 2>&1) || status=$?
mv "$work/docs.away" "$work/docs"
[ "$status" = 1 ] || { echo "FAIL: a run with its sources away ended with $status: $reason" >&2; exit 1; }
case "$reason" in
  *"$work/scheduled.zip: a file or folder to zip is not there: $work/docs; the archive was left as it was"*) ;;
  *) echo "FAIL: no reason in the log: $reason" >&2; exit 1 ;;
esac
cmp -s "$work/scheduled.zip" "$work/last-night.zip" || {
  echo "FAIL: the run with its sources away changed last night's archive" >&2
  exit 1
}
echo "ok: with the sources away last night's archive stays and the run says why it failed: $reason"

# A job saved by hand as the README says: its task file, run as its timer would run it.
mkdir -p "$HOME/Documents"
cp "$work/docs/one.txt" "$work/docs/two.bin" "$HOME/Documents/"
eval "$(sed -n '/^```sh$/,/^```$/{/^```/d;p}' "$(dirname "$0")/README.md")"
timeout 60 "$suite/ParvelWizard" /scheduled "$tasks/nightly.task_info.txt" || {
  echo "FAIL: the README's task did not run" >&2
  exit 1
}
[ "$(unzip -Z1 "$HOME/nightly.zip" | grep -c -e one.txt -e two.bin)" = 2 ] || {
  echo "FAIL: the README's task made no archive of its files" >&2
  exit 1
}
echo "ok: the README's way of saving a job makes a task that runs"

# Past its last day a task runs nothing and says so, with status 0: its unit never shows "failed".
reason=$(PARVEL_TASK_END_DATE=2001-01-01 timeout 20 "$suite/ParvelWizard" /scheduled "$task" 2>&1) ||
  fail "a task past its last day ended with $?: $reason"
case "$reason" in
  *"the task's last day has passed"*) echo "ok: a task past its last day says so and ends 0" ;;
  *) fail "a task past its last day said: $reason" ;;
esac
"$suite/ParvelWizard" --help | grep -q '^usage: ParvelWizard' || fail "--help shows no usage"

# "Add to ZIP" of an encrypted archive, deleting the added file after zipping: a password that does not
# open the archive is said, No asks again, and the archive's own password adds the file under it.
printf 'the old secret\n' > "$work/old.txt"
(cd "$work" && zip -q -P secret enc.zip old.txt)
printf 'fresh file\n' > "$work/new.txt"
start_adding "Add Files to enc.zip" "$work/new.txt" update "$work/enc.zip"
wait_page "Chose ZIP File Name"
press "Next>"
wait_page "Additional ZIP Parameters"
# Ticked with a click where a screen reader finds the box: its key Alt+D clicks it only a tenth of a second
# later (a button's shortcut shows it pressed first), and Finish pressed before that went on without the
# question now and then. The pages' own test takes the key.
click_named "$app" "push button" "Delete files after Zipping" || fail "the page shows no box to delete the files"
press Finish
question=$(wait_window '^Warning!$')
keys "$question" key alt+y
window_gone '^Warning!$' || fail "Yes did not close the delete question"
type_password() {
  local dialog
  dialog=$(wait_window '^Password and Encryption$')
  keys "$dialog" type --delay 20 "$1"
  keys "$dialog" key Tab
  keys "$dialog" type --delay 20 "$1"
  keys "$dialog" key Return
}
type_password other
refusal=$(wait_window '^Parvel Ostrel - Alert!$')
"$accessible" labels "$app" | grep -q "does not open the encrypted files already in ZIP File 'enc.zip'" ||
  fail "a wrong password was not said"
keys "$refusal" key alt+n
window_gone '^Parvel Ostrel - Alert!$' || fail "No did not close the question"
type_password secret
press Done
timeout 20 tail --pid="$wizard_pid" -f /dev/null || fail "the wizard did not close on Done"
wizard_pid=
unzip -tq -P secret "$work/enc.zip" || fail "the archive does not open whole with its password"
[ "$(unzip -Z1 "$work/enc.zip" | grep -c new.txt)" = 1 ] || fail "the file was not added"
[ ! -e "$work/new.txt" ] || fail "the file held in the archive was not deleted"
echo "ok: an add to an encrypted archive takes only its password, and the file held under it goes"

"$suite/ParvelWizard" "$work/made.zip" &
wizard_pid=$!
sheet=$(wait_window '^Welcome to Parvel Quendar Wizard v10$')
# Down three times: the last operation, the self-extractor; then Next, Next and Finish.
keys "$sheet" key Down Down Down
press "Next>"
wait_page "Chose ZIP File Name"
press "Next>"
press Finish
sfx_window=$(wait_window '^Parvel Ostrel SFX v10$')
[ -x "$work/made" ] || {
  echo "FAIL: no self-extracting program beside the archive" >&2
  exit 1
}
echo "ok: the wizard wrote the self-extractor and started it"
mkdir -p "$work/unpacked"
keys "$sfx_window" type --delay 5 "$work/unpacked/"
keys "$sfx_window" key alt+r
keys "$sfx_window" key Return
wait_until 'cmp -s "$work/unpacked/$work/docs/two.bin" "$work/docs/two.bin"' ||
  fail "the self-extractor did not unpack the chosen file"
echo "ok: the self-extractor unpacked what the wizard zipped"
press Done
timeout 20 tail --pid="$wizard_pid" -f /dev/null || {
  echo "FAIL: the wizard did not close on Done" >&2
  exit 1
}
wizard_pid=
