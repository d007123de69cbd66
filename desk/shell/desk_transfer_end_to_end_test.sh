#!/usr/bin/env bash
# The real ParvelDesk under an X server of its own downloads an archive by HTTP from a web server on loopback, as a
# person would: File, ZIP Http, Download ZIP File; the address typed, Enter; the success box answered.
# The archive must then come up in its own window and lie in the default download folder.
set -euo pipefail
suite=${1:?usage: desk_transfer_end_to_end_test.sh SUITE_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../testing/x11_windows.sh"
on_accessibility_bus "$@"
app="Parvel Quendar v10"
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
wait_until '[ -s "$work/port" ]' || { echo "FAIL: the web server did not start" >&2; exit 1; }
port=$(head -n 1 "$work/port")

# The first run shows the sample archive; the frame is ready once it is there.
"$suite/ParvelDesk" &
desk_pid=$!
wait_window 'Pictures Preview' >/dev/null

# The menu entries are clicked where a screen reader finds them, each once its menu shows.
click_named "$app" "menu item" File && click_named "$app" "menu item" "ZIP Http" &&
  click_named "$app" "menu item" "Download ZIP File" || {
  echo "FAIL: no File, ZIP Http, Download ZIP File in the menu bar" >&2
  exit 1
}
dialog=$(wait_window 'HTTP Download ZIP') || { echo "FAIL: the HTTP download dialog did not open" >&2; exit 1; }
echo "ok: File, ZIP Http, Download ZIP File opens the dialog"

focus_window "$dialog" || exit 1
xdotool type --delay 20 "http://127.0.0.1:$port/static/web-archive.zip"
xdotool key Return
downloaded="$HOME/Downloads/My HTTP Downloads/web-archive.zip"
wait_until 'cmp -s "$work/served/web-archive.zip" "$downloaded"' || {
  echo "FAIL: the downloaded archive is not the served one" >&2
  exit 1
}
echo "ok: the archive was downloaded into the default folder"

# The success box waits for its OK; then the downloaded archive opens in its own window.
click_named "$app" "push button" OK || { echo "FAIL: no success box" >&2; exit 1; }
wait_window 'web-archive\.zip' >/dev/null || { echo "FAIL: the downloaded archive did not open" >&2; exit 1; }
echo "ok: the downloaded archive opened in ParvelDesk"
