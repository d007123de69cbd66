#!/usr/bin/env bash
# cmake --install puts the GNOME Files module into the file manager's extension folder (here below a
# DESTDIR), under the name the file manager loads.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR EXTENSION_DIR}
extensions=${2:?usage: install_test.sh BUILD_DIR EXTENSION_DIR}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --component shellmenu > /dev/null
module=$root$extensions/libparvel-ostrel-shellmenu.so
if [ ! -f "$module" ]; then
  echo "FAIL: $module was not installed" >&2
  find "$root" >&2
  exit 1
fi
# Read once: grep -q leaving a pipe early ends nm with SIGPIPE, which pipefail takes for a failure.
exported=$(nm -D --defined-only "$module")
for symbol in nautilus_module_initialize nautilus_module_shutdown nautilus_module_list_types; do
  if ! grep -qw "$symbol" <<<"$exported"; then
    echo "FAIL: the module does not export $symbol" >&2
    exit 1
  fi
done
echo "ok: $module"
