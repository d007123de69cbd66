#!/usr/bin/python3
"""Reads a running program's widgets through the desktop's accessibility bus, as a screen reader does,
for the end-to-end tests: where a widget is on the screen (to click it) and what it shows.

  accessible.py wait  APP ROLE NAME        waits until such a widget shows; prints its centre "X Y"
  accessible.py names APP ROLE             the names of the showing widgets of that role, one a line
  accessible.py rows  APP                  the names of the member list's rows (its first column)

APP is the program's name on the bus, ROLE an accessible role name ("push button", "column header",
...), NAME a widget's accessible name (exact). Nothing here clicks or types: xdotool does that.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.get_child_count()
    except Exception:
        return
    # A large list is read through its table interface instead.
    if count > 2000:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find(app_name, role, name=None):
    app = application(app_name)
    if app is None:
        return []
    found = []
    for node in walk(app):
        try:
            if node.get_role_name() != role or not showing(node):
                continue
            if name is not None and node.get_name() != name:
                continue
        except Exception:
            continue
        found.append(node)
    return found


def centre(node):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def member_rows(app_name):
    for table in find(app_name, "tree table") + find(app_name, "table"):
        try:
            if table.get_name() != "members":
                continue
            cells = table.get_table()
            rows = []
            for row in range(cells.get_n_rows()):
                cell = cells.get_accessible_at(row, 0)
                rows.append(cell.get_name() if cell is not None else "")
            return rows
        except Exception:
            continue
    return []


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    verb, app_name = argv[1], argv[2]
    if verb == "wait":
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            nodes = find(app_name, argv[3], argv[4])
            if nodes:
                x, y = centre(nodes[0])
                print(x, y)
                return 0
            time.sleep(0.3)
        print(f"no showing {argv[3]} named {argv[4]!r} in {app_name}", file=sys.stderr)
        return 1
    if verb == "names":
        for node in find(app_name, argv[3]):
            print(node.get_name())
        return 0
    if verb == "rows":
        for name in member_rows(app_name):
            print(name)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
