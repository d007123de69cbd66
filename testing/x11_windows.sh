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

# Makes $work, a scratch folder with a fresh profile of the suite in it, and removes it at exit together
# with the programs whose pids the script keeps in the variables named (empty while none runs).
fresh_profile() {
  work=$(mktemp -d)
  fresh_profile_pids=("$@")
  local name
  for name in "$@"; do printf -v "$name" '%s' ""; done
  trap fresh_profile_cleanup EXIT
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run PARVEL_CONFIG_DIR=$work/config XDG_DATA_HOME=$work/data
  export XDG_CONFIG_HOME=$HOME/.config
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PARVEL_CONFIG_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
fresh_profile_cleanup() {
  local name
  for name in "${fresh_profile_pids[@]}"; do
    [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null || true
  done
  rm -rf "$work"
}
