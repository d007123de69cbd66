#!/usr/bin/python3
"""Reads a running program's widgets through the desktop's accessibility bus, as a screen reader does,
for the end-to-end tests: where a widget is on the screen (to click it) and what it shows.

  accessible.py wait   APP ROLE NAME     waits until such a widget shows and takes input; prints its
                                         centre "X Y"
  accessible.py labels APP               the texts of the showing labels, one a line
  accessible.py column APP LIST HEADER   the texts of one column of the list named LIST, row by row
                                         (of the first such list that has that column)
  accessible.py shows  APP ROLE NAME     true if such a widget shows now, false if not (no wait)
  accessible.py cell   APP LIST TEXT     waits until a cell of that list reads TEXT; prints its centre
  accessible.py texts  APP ROLE          the texts the showing widgets of that role hold ("text"), one a line

APP is the program's name on the bus, ROLE an accessible role name ("push button", "table column
header", ...), NAME a widget's accessible name (exact). With ACCESSIBLE_WINDOW set, only the widgets
inside a window or dialog whose name ends in that text count. Nothing here clicks or types: xdotool does.
"""
import os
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


def enabled(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SENSITIVE)
    except Exception:
        return False


def walk(node, depth=0):
    """Every showing node under node; the cells of a long list are read through its table instead."""
    if node is None or depth > 40 or not showing(node):
        return
    yield node
    try:
        count = node.get_child_count()
        role = node.get_role_name()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is None:
            continue
        if role in ("tree", "table", "tree table") and child.get_role_name() == "table cell":
            continue
        yield from walk(child, depth + 1)


def roots(app_name):
    app = application(app_name)
    if app is None:
        return []
    window = os.environ.get("ACCESSIBLE_WINDOW")
    if not window:
        return [app]
    return [
        node
        for node in walk(app)
        if node.get_role_name() in ("frame", "dialog") and (node.get_name() or "").endswith(window)
    ]


def find(app_name, role, name=None):
    found = []
    for node in (n for root in roots(app_name) for n in walk(root)):
        try:
            if node.get_role_name() == role and (name is None or node.get_name() == name):
                found.append(node)
        except Exception:
            continue
    return found


def centre(node):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def lists_parts(app_name, list_name):
    """Each showing list of that name as its column headers and its cells row by row, its children."""
    for role in ("tree", "table", "tree table"):
        for view in find(app_name, role, list_name):
            children = [view.get_child_at_index(i) for i in range(view.get_child_count())]
            heads = [c for c in children if c.get_role_name() == "table column header"]
            cells = [c for c in children if c.get_role_name() == "table cell"]
            yield heads, cells


def list_parts(app_name, list_name):
    return next(lists_parts(app_name, list_name), (None, None))


def column(app_name, list_name, header):
    # Lists a program leaves unnamed are told apart by their columns.
    for heads, cells in lists_parts(app_name, list_name):
        names = [head.get_name() for head in heads]
        if header in names:
            return [cell.get_name() for cell in cells[names.index(header)::len(names)]]
    return None


def cell(app_name, list_name, text):
    _, cells = list_parts(app_name, list_name)
    for node in cells or []:
        if node.get_name() == text and showing(node):
            return node
    return None


def held_texts(app_name, role):
    for node in find(app_name, role):
        try:
            yield Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
        except Exception:
            continue


def wait(what):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        try:
            node = what()
        except Exception:
            node = None
        if node is not None:
            print(*centre(node))
            return 0
        time.sleep(0.3)
    return 1


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    verb, app_name = argv[1], argv[2]
    if verb == "wait" and len(argv) == 5:
        if wait(lambda: next((n for n in find(app_name, argv[3], argv[4]) if enabled(n)), None)) == 0:
            return 0
        print(f"no showing {argv[3]} named {argv[4]!r} in {app_name}", file=sys.stderr)
        return 1
    if verb == "shows" and len(argv) == 5:
        return 0 if find(app_name, argv[3], argv[4]) else 1
    if verb == "cell" and len(argv) == 5:
        if wait(lambda: cell(app_name, argv[3], argv[4])) == 0:
            return 0
        print(f"no cell {argv[4]!r} in the list {argv[3]!r} of {app_name}", file=sys.stderr)
        return 1
    if verb == "texts" and len(argv) == 4:
        for text in held_texts(app_name, argv[3]):
            print(text)
        return 0
    if verb == "labels":
        for node in find(app_name, "label"):
            print(node.get_name())
        return 0
    if verb == "column" and len(argv) == 5:
        texts = column(app_name, argv[3], argv[4])
        if texts is None:
            print(f"no showing list {argv[3]!r} with a column {argv[4]!r} in {app_name}", file=sys.stderr)
            return 1
        for text in texts:
            print(text)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except BrokenPipeError:
        # A reader that stopped at the line it looked for (grep -q) got what it wanted.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(0)
