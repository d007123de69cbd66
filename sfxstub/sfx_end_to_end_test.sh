#!/usr/bin/env bash
# Runs a real self-extracting file under the X server of xvfb-run and answers its dialog from outside,
# as a person would: types the folder, ticks "Recreate folders", presses Enter (UnZIP).
set -euo pipefail
skins=${1:?usage: sfx_end_to_end_test.sh SKINS_FOLDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/sub/deeper" "$work/out"
printf 'hello from the archive\n' > "$work/src/hello.txt"
head -c 300000 /dev/urandom > "$work/src/sub/random.bin"
: > "$work/src/sub/deeper/empty.txt"
(cd "$work/src" && zip -qr ../payload.zip .)

for stub in "$skins"/ParvelOstrelSFXStub*.bin; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  sfx="$work/setup"
  cat "$stub" "$work/payload.zip" > "$sfx"
  perl -e 'print pack("V", -s $ARGV[0])' "$stub" >> "$sfx"
  chmod 755 "$sfx"

  "$sfx" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Parvel Ostrel SFX v10$' | head -n 1)
  xdotool windowfocus --sync "$wid"
  xdotool type --delay 2 "$work/out/"
  xdotool key alt+r
  xdotool key Return
  if ! timeout 60 tail --pid="$pid" -f /dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "FAIL: $(basename "$stub") did not finish" >&2
    exit 1
  fi
  if ! diff -r "$work/src" "$work/out"; then
    echo "FAIL: $(basename "$stub") extracted something else" >&2
    exit 1
  fi
  echo "ok: $(basename "$stub")"
done
