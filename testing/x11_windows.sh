# Shell helpers of the end-to-end tests that drive a program under an X server of its own with xdotool; sourced.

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

# Gives the window the keyboard and waits until it has it: activated where a window manager runs,
# else focused directly. Says so and is false when neither can be done, so that no key goes elsewhere.
focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || {
    echo "FAIL: the window $1 cannot be given the keyboard" >&2
    return 1
  }
}

# Evaluates the condition (a command line) until it holds, for up to SECONDS (30 unless given); false
# if it never did. Every wait of the tests is one of these, never a pause for a step to land.
wait_until() {
  local deadline=$((SECONDS + ${2:-30}))
  until eval "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# True if the condition holds all through SECONDS: for what must not happen, such as a window coming up.
holds_for() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    eval "$2" || return 1
    sleep 0.2
  done
}

# No visible window is titled like the pattern; window_gone waits up to half a minute for that.
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() {
  local gone_pattern=$1
  wait_until 'no_window "$gone_pattern"'
}

# Runs the script again (the arguments are its own) inside a session bus of its own with an accessibility
# bus on it, so that testing/accessible.py reads the widgets of the Qt programs it starts.
on_accessibility_bus() {
  if [ -z "${PARVEL_TEST_BUS:-}" ]; then
    export PARVEL_TEST_BUS=1
    exec dbus-run-session -- "$0" "$@"
  fi
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
}
accessible=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/accessible.py

# Clicks the middle of the widget accessible.py finds, as a person would once it shows: CLICKS times
# with BUTTON (1 left, 3 right), then accessible.py's verb and its words ("wait APP ROLE NAME", "cell APP
# LIST TEXT").
click_accessible() {
  local clicks=$1 button=$2 x y
  shift 2
  read -r x y < <("$accessible" "$@") || return 1
  xdotool mousemove "$x" "$y" click --repeat "$clicks" --delay 60 "$button"
}
# A left click on the widget of that role and accessible name in the program APP.
click_named() { click_accessible 1 1 wait "$@"; }

# The desktop's opener and composer would reach the screen the journey runs on (a file manager that
# takes the focus, a mail program): stand-ins first on PATH only write down each call's arguments, one
# call a line, in $work/opened and $work/composed. A journey takes what they were asked with
# expect_opened and expect_composed; one that ends well with a call nobody looked at fails at exit.
desktop_stand_ins() {
  mkdir -p "$work/bin"
  local helper record
  for helper in xdg-open:opened xdg-email:composed; do
    record=$work/${helper#*:}
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$record" > "$work/bin/${helper%%:*}"
    chmod +x "$work/bin/${helper%%:*}"
    : > "$record"
  done
  export PATH=$work/bin:$PATH
}

# Waits until the stand-in (opened or composed) was called once for each expected line, and fails unless
# those were its calls, in that order; the record starts afresh for the next step.
expect_desktop_calls() {
  local record=$work/$1 calls=$(($# - 1)) want got
  shift
  want=$(printf '%s\n' "$@")
  wait_until '[ "$(wc -l < "$record")" -ge "$calls" ]' || true
  got=$(cat "$record")
  : > "$record"
  [ "$got" = "$want" ] || {
    echo "FAIL: the stand-in for the desktop was ${record##*/} [$(tr '\n' '|' <<<"$got")]," \
      "not [$(tr '\n' '|' <<<"$want")]" >&2
    return 1
  }
}
expect_opened() { expect_desktop_calls opened "$@"; }
expect_composed() { expect_desktop_calls composed "$@"; }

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
  desktop_stand_ins
}
fresh_profile_cleanup() {
  local status=$? name unchecked=""
  for name in "${fresh_profile_pids[@]}"; do
    [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null || true
  done
  for name in opened composed; do
    [ -s "$work/$name" ] && unchecked+=" $name: $(tr '\n' '|' < "$work/$name")"
  done
  rm -rf "$work"
  if [ "$status" -eq 0 ] && [ -n "$unchecked" ]; then
    echo "FAIL: the desktop's helpers were called and the journey did not check it:$unchecked" >&2
    exit 1
  fi
}

# ParvelDesk's profile of a later run: no tip at start and the file-type question answered once for all, so
# that nothing modal stands in the way. Call after fresh_profile.
desk_later_run_profile() {
  cat > "$PARVEL_CONFIG_DIR/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\WarningMessageBoxes]
"ChangeRegKeysAssociation"=dword:00000001

; end of the Parvel settings
REG
}
