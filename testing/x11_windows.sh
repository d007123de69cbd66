# Shell helpers of the end-to-end tests that drive a program under xvfb-run with xdotool; sourced.

# Prints the id of the first visible window whose title matches the pattern, waiting up to a minute; a
# window that goes away while xdotool looks at it only means another look.
wait_window() {
  local found
  for _ in $(seq 120); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.5
  done
  echo "FAIL: no window titled like $1" >&2
  return 1
}

# Puts a stand-in desktop opener first on PATH that only writes what it was asked to open into FILE.
record_desktop_opener() {
  local bin=$1 file=$2
  mkdir -p "$bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$file" > "$bin/xdg-open"
  chmod +x "$bin/xdg-open"
  export PATH=$bin:$PATH
}
