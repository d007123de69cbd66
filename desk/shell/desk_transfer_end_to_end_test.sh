#!/usr/bin/env bash
# The real ParvelDesk under xvfb-run downloads an archive by HTTP from a web server on loopback, as a
# person would: File, ZIP Http, Download ZIP File; the address typed, Enter; the success box answered.
# The archive must then come up in its own window and lie in the default download folder.
set -euo pipefail
suite=${1:?usage: desk_transfer_end_to_end_test.sh SUITE_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../testing/x11_windows.sh"
fresh_profile desk_pid server_pid
mkdir -p "$work/served"
cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
REG

printf 'fetched over the web\n' > "$work/readme.txt"
(cd "$work" && zip -q served/web-archive.zip readme.txt)
/usr/bin/python3 "$here/../../platform/net/testing/http_server.py" "$work/served" > "$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")
[ -n "$port" ] || { echo "FAIL: the web server did not start" >&2; exit 1; }

# The first run shows the sample archive; the frame is ready once it is there.
"$suite/ParvelDesk" &
desk_pid=$!
wid=$(wait_window 'Pictures Preview')

dialog=
for _ in $(seq 10); do
  xdotool mousemove --window "$wid" 18 10 click 1
  sleep 1
  xdotool key h
  sleep 0.5
  xdotool key d
  dialog=$(xdotool search --onlyvisible --name 'HTTP Download ZIP' 2>/dev/null | head -n 1) || true
  for _ in $(seq 10); do
    [ -n "$dialog" ] && break
    sleep 0.5
    dialog=$(xdotool search --onlyvisible --name 'HTTP Download ZIP' 2>/dev/null | head -n 1) || true
  done
  [ -n "$dialog" ] && break
  xdotool key Escape Escape Escape
done
[ -n "$dialog" ] || { echo "FAIL: the HTTP download dialog did not open" >&2; exit 1; }
echo "ok: File, ZIP Http, Download ZIP File opens the dialog"

xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 20 "http://127.0.0.1:$port/static/web-archive.zip"
xdotool key Return
for _ in $(seq 20); do
  [ -f "$HOME/Downloads/My HTTP Downloads/web-archive.zip" ] && break
  sleep 0.5
done
cmp "$work/served/web-archive.zip" "$HOME/Downloads/My HTTP Downloads/web-archive.zip" || {
  echo "FAIL: the downloaded archive is not the served one" >&2
  exit 1
}
echo "ok: the archive was downloaded into the default folder"

# The success box waits for its OK; then the downloaded archive opens in its own window.
opened=
for _ in $(seq 20); do
  opened=$(xdotool search --onlyvisible --name 'web-archive\.zip' 2>/dev/null | head -n 1) || true
  [ -n "$opened" ] && break
  xdotool key Return
  sleep 1
done
[ -n "$opened" ] || { echo "FAIL: the downloaded archive did not open" >&2; exit 1; }
echo "ok: the downloaded archive opened in ParvelDesk"
