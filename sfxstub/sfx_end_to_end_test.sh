#!/usr/bin/env bash
# Runs a real self-extracting file under an X server of its own and answers its dialog from outside,
# as a person would: types the folder, ticks "Recreate folders", presses Enter (UnZIP).
set -euo pipefail
skins=${1:?usage: sfx_end_to_end_test.sh SKINS_FOLDER}
source "$(dirname "$0")/../testing/x11_windows.sh"
fresh_profile pid

mkdir -p "$work/src/sub/deeper" "$work/out"
printf 'hello from the archive\n' > "$work/src/hello.txt"
head -c 300000 /dev/urandom > "$work/src/sub/random.bin"
: > "$work/src/sub/deeper/empty.txt"
(cd "$work/src" && zip -qr ../payload.zip .)

# Builds a self-extractor of stub and archive, extracts it into $work/out with folders recreated and
# compares the tree with the folder it was made from.
extract_all() {
  local stub=$1 archive=$2 tree=$3 label=$4
  rm -rf "$work/out" && mkdir -p "$work/out"
  sfx="$work/setup"
  cat "$stub" "$archive" > "$sfx"
  perl -e 'print pack("V", -s $ARGV[0])' "$stub" >> "$sfx"
  chmod 755 "$sfx"

  "$sfx" &
  pid=$!
  wid=$(wait_window '^Parvel Ostrel SFX v10$')
  # The window manager gets the logo in the sizes of window lists and task bars.
  icon=$(xprop -id "$wid" _NET_WM_ICON)
  case "$icon" in *"Icon (16 x 16)"*"Icon (32 x 32)"*"Icon (48 x 48)"*) ;; *)
    echo "FAIL: $label has no icon for the window manager: ${icon:0:200}" >&2
    exit 1 ;;
  esac
  xdotool windowfocus --sync "$wid"
  xdotool type --delay 2 "$work/out/"
  xdotool key alt+r
  xdotool key Return
  if ! timeout 60 tail --pid="$pid" -f /dev/null; then
    echo "FAIL: $label did not finish" >&2
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || { echo "FAIL: $label ended with $status after a full extraction" >&2; exit 1; }
  if ! diff -r "$tree" "$work/out"; then
    echo "FAIL: $label extracted something else" >&2
    exit 1
  fi
  echo "ok: $label"
}

# Each stub runs where only the C library, libm and the X client libraries are: zlib, FLTK, the C++
# runtime and the ZIP kit's format library are linked into it (a sanitized build adds the sanitizers'
# own runtimes).
for stub in "$skins"/ParvelOstrelSFXStub*.bin; do
  needed=$(readelf -d "$stub" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  extra=$(grep -Ev '^(libc|libm|ld-linux-x86-64|libasan|libubsan|libtsan)\.so|^libX|^libfontconfig\.so' <<<"$needed" || true)
  [ -z "$extra" ] || { echo "FAIL: $(basename "$stub") needs at run time: $extra" >&2; exit 1; }
done

for stub in "$skins"/ParvelOstrelSFXStub*.bin; do
  extract_all "$stub" "$work/payload.zip" "$work/src" "$(basename "$stub")"
done

# Info-ZIP's forced Zip64 (sizes in the Zip64 fields, local headers saying 0xFFFFFFFF) over UTF-8
# names it marks by its Unix host alone.
mkdir -p "$work/zip64/Präsentation/Übersicht"
printf 'slides\n' > "$work/zip64/Präsentation/Übersicht/Folie 1.txt"
head -c 100000 /dev/urandom > "$work/zip64/Präsentation/Bild.bin"
(cd "$work/zip64" && zip -qr -fz ../zip64.zip .)
extract_all "$skins/ParvelOstrelSFXStub[].bin" "$work/zip64.zip" "$work/zip64" "Zip64 with UTF-8 names"

# A run that fails ends with status 1 once its box is answered: a member whose data no longer matches
# its CRC, and a stub that carries no archive at all.
stub="$skins/ParvelOstrelSFXStub[].bin"
mkdir -p "$work/crc"
printf 'the member that will be damaged\n' > "$work/crc/damaged.txt"
(cd "$work/crc" && zip -q0 ../crc.zip damaged.txt)
perl -pi -e 's/the member that will/The member that will/' "$work/crc.zip"
cat "$stub" "$work/crc.zip" > "$work/damaged"
perl -e 'print pack("V", -s $ARGV[0])' "$stub" >> "$work/damaged"
cp "$stub" "$work/empty"
chmod 755 "$work/damaged" "$work/empty"
for sfx in "$work/damaged" "$work/empty"; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$sfx" &
  pid=$!
  wid=$(wait_window '^Parvel Ostrel SFX v10$')
  xdotool windowfocus --sync "$wid"
  xdotool type --delay 2 "$work/out/"
  xdotool key Return
  # The failure's box comes up as a second window of that name; Return answers it.
  boxes() { xdotool search --onlyvisible --name '^Parvel Ostrel SFX v10$' 2>/dev/null | grep -vx "$wid"; }
  wait_until '[ -n "$(boxes)" ] || ! kill -0 "$pid" 2>/dev/null' || {
    echo "FAIL: $(basename "$sfx") neither showed a failure box nor ended" >&2
    exit 1
  }
  box=$(boxes) || { echo "FAIL: $(basename "$sfx") ended without a failure box" >&2; exit 1; }
  focus_window "${box%%$'\n'*}" || exit 1
  xdotool key Return
  if ! timeout 60 tail --pid="$pid" -f /dev/null; then
    echo "FAIL: $(basename "$sfx") did not end after its failure" >&2
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 1 ] || { echo "FAIL: $(basename "$sfx") ended with $status after a failure" >&2; exit 1; }
  echo "ok: $(basename "$sfx") ends with status 1"
done

# Started from another working folder, as a file manager starts it, with a destination typed short:
# "~/sfxout" is in the home folder and a relative name below the self-extractor's own folder. The
# symbolic links of an archive zip made with -y are not made; a box names them and the run ends with 1.
# answered holds how many boxes were answered, status the exit status.
run_typed() {
  local sfx=$1 typed=$2
  answered=0
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && exec "$sfx") &
  pid=$!
  wid=$(wait_window '^Parvel Ostrel SFX v10$')
  xdotool windowfocus --sync "$wid"
  xdotool type --delay 2 "$typed"
  xdotool key alt+r
  xdotool key Return
  boxes() { xdotool search --onlyvisible --name '^Parvel Ostrel SFX v10$' 2>/dev/null | grep -vx "$wid"; }
  while wait_until '[ -n "$(boxes)" ] || ! kill -0 "$pid" 2>/dev/null' 60 && box=$(boxes); do
    focus_window "${box%%$'\n'*}" >&2 || exit 1
    xdotool key Return
    answered=$((answered + 1))
    wait_until '[ "$(boxes)" != "$box" ]' >&2 || true
  done
  timeout 60 tail --pid="$pid" -f /dev/null || { echo "FAIL: $sfx did not end" >&2; exit 1; }
  status=0
  wait "$pid" || status=$?
  pid=
}
mkdir -p "$work/linked/sub"
printf 'a file beside links\n' > "$work/linked/file.txt"
chmod 777 "$work/linked/file.txt"
ln -s file.txt "$work/linked/to file"
ln -s /etc/passwd "$work/linked/sub/to passwd"
(cd "$work/linked" && zip -qry ../linked.zip .)
mkdir -p "$work/media"
cat "$stub" "$work/linked.zip" > "$work/media/linked"
perl -e 'print pack("V", -s $ARGV[0])' "$stub" >> "$work/media/linked"
chmod 755 "$work/media/linked"
umask 022
run_typed "$work/media/linked" "~/sfxout"
[ "$status" = 1 ] || { echo "FAIL: links not made ended with $status" >&2; exit 1; }
[ "$answered" = 1 ] || { echo "FAIL: the links not made were not told in one box" >&2; exit 1; }
[ ! -e "$work/elsewhere/~" ] && [ ! -e "$work/media/~" ] || { echo "FAIL: a folder named ~ was made" >&2; exit 1; }
cmp "$work/linked/file.txt" "$HOME/sfxout/file.txt" || { echo "FAIL: ~/sfxout is not the home folder's" >&2; exit 1; }
[ "$(stat -c %a "$HOME/sfxout/file.txt")" = 755 ] || { echo "FAIL: a stored 0777 gave others write" >&2; exit 1; }
[ ! -e "$HOME/sfxout/to file" ] && [ ! -L "$HOME/sfxout/to file" ] && [ ! -L "$HOME/sfxout/sub/to passwd" ] &&
  [ ! -e "$HOME/sfxout/sub/to passwd" ] || { echo "FAIL: a link member was written" >&2; exit 1; }
echo "ok: ~/sfxout is in the home folder, links are not made and told, and the run ends with 1"

cat "$stub" "$work/payload.zip" > "$work/media/setup"
perl -e 'print pack("V", -s $ARGV[0])' "$stub" >> "$work/media/setup"
chmod 755 "$work/media/setup"
run_typed "$work/media/setup" "unpacked/here"
[ "$status" = 0 ] || { echo "FAIL: a relative destination ended with $status" >&2; exit 1; }
diff -r "$work/src" "$work/media/unpacked/here" || { echo "FAIL: a relative name is not below the self-extractor" >&2; exit 1; }
[ ! -e "$work/elsewhere/unpacked" ] || { echo "FAIL: a relative name went below the working folder" >&2; exit 1; }
echo "ok: a relative destination is below the self-extractor's own folder"
