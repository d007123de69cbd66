#!/usr/bin/env python3
"""Times ParvelBatch's search of 2,400 ZIP files by name as a person sees it, in the real window.

usage: bench/batch_search_bench.py [--runs N] [--cores LIST] [--before FOLDER] BUILD_DIR [WORK_DIR]
Builds nothing: build ParvelBatch first. The tree is made once in WORK_DIR (default /tmp/parvel-bench-batch):
24 folders of 100 ZIP files of 20 members, as the member search's benchmark makes them. The bench starts its
own Xvfb with -fbdir, whose screen is a file, and a session bus (it needs no display of its own); every run
starts BUILD_DIR/suite/ParvelBatch on the xcb platform with a fresh copy of one profile (no tip at start),
waits for the window, types the tree's folder into the search pane's Look In box as a person would (xdotool)
and presses Return in the Named box. A run's time is from that key to the first frame after which the screen
stays unchanged but for the blinking caret for a second and a half (a run after which nothing changed ends the
bench: no search ran). One warm-up run of each suite is not timed. --before FOLDER times another suite folder
in the same turns and prints our ratio to it. Prints the median with the lowest and highest over N rounds (default 5) against the
target (<= 2 s on the screen) and the load average before and after.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from archive_window_bench import FRAME_INTERVAL, Screen, figure, profile_env, session_bus  # noqa: E402
from bench_timing import bench_arguments, load_text  # noqa: E402
from zip_search_bench import make_tree  # noqa: E402  the member search's archives

FOLDERS = 24
FILES = FOLDERS * 100
TARGET = 2.0
QUIET = 1.5
# A change no larger than this is the caret blinking where the keys were typed (the screen's changes are
# measured in columns of 16 pixels).
CARET_WIDTH, CARET_HEIGHT = 32, 40
WINDOW_TITLE = "^Parvel Ostrel Orlisk$"
FIRST_RUN_SETTINGS = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Orlisks Ostrel\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
"""


def profile(folder, display, bus):
    """The window bench's profile, its store holding no tip at start."""
    env = profile_env(folder, display, bus)
    store = os.path.join(env["PARVEL_CONFIG_DIR"], "registry.reg")
    if not os.path.exists(store):
        with open(store, "w") as f:
            f.write(FIRST_RUN_SETTINGS)
    return env


def xdotool(env, *words):
    """What xdotool printed (a window's id for a search)."""
    return subprocess.run(["xdotool", *words], env=env, check=True, capture_output=True, text=True,
                          timeout=30).stdout.split()


def caret_sized(box):
    left, top, right, bottom = box
    return right - left <= CARET_WIDTH and bottom - top <= CARET_HEIGHT


def settle(screen, since, limit=30.0):
    """Watches the screen until nothing but a caret has changed on it for QUIET seconds; the time of its last
    change (from since)."""
    last, changed, moved = screen.frame(), time.time(), False
    while time.time() - changed < QUIET:
        if time.time() - since > limit:
            sys.exit("the screen never settled")
        time.sleep(FRAME_INTERVAL)
        current = screen.frame()
        if current != last:
            box = screen.changed_box(last, current)
            last = current
            if box and not caret_sized(box):
                changed, moved = time.time(), True
    return changed - since if moved else None


def one_run(screen, suite, template, folder, tree, env_extra, pin):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(template, folder, ignore=lambda path, names: names if path.endswith("/run") else [])
    env = profile(folder, *env_extra)
    blank = screen.frame()
    child = subprocess.Popen(pin + [os.path.join(suite, "ParvelBatch")], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", WINDOW_TITLE)[0]
        settle(screen, time.time())  # the window's first frames
        xdotool(env, "windowfocus", "--sync", window)  # there is no window manager to activate it
        xdotool(env, "key", "alt+l", "ctrl+a")
        xdotool(env, "type", "--delay", "5", tree)
        xdotool(env, "key", "Escape", "shift+Tab")
        settle(screen, time.time())
        start = time.time()
        xdotool(env, "key", "Return")
        seconds = settle(screen, start)
        if seconds is None:
            sys.exit(f"{suite}: nothing showed after Return: no search ran")
        return seconds
    finally:
        child.kill()
        child.wait()
        shutil.rmtree(folder, ignore_errors=True)
        deadline = time.time() + 5
        while screen.frame() != blank and time.time() < deadline:
            time.sleep(FRAME_INTERVAL)


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-batch")
    parser.add_argument("--before", help="another suite folder, timed in the same turns")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    tree = os.path.join(work, "zips")
    make_tree(tree, FOLDERS)
    suites = [("ours", os.path.join(os.path.abspath(args.build), "suite"))]
    if args.before:
        suites.append(("before", os.path.abspath(args.before)))
    pin = ["taskset", "-c", args.cores] if args.cores else []
    load_before = load_text()
    screen = Screen(os.path.join(work, "screen"))
    bus, address = session_bus()
    try:
        templates = {}
        for name, _ in suites:
            templates[name] = os.path.join(work, f"template-{name}")
            shutil.rmtree(templates[name], ignore_errors=True)
            profile(templates[name], screen.display, address)
        env_extra = (screen.display, address)
        for name, suite in suites:
            one_run(screen, suite, templates[name], os.path.join(work, f"run-{name}"), tree, env_extra, pin)
        times = {name: [] for name, _ in suites}
        for _ in range(args.runs):
            for name, suite in suites:
                times[name].append(
                    one_run(screen, suite, templates[name], os.path.join(work, f"run-{name}"), tree, env_extra, pin))
    finally:
        screen.close()
        bus.kill()
        bus.wait()
    ours = times["ours"]
    median = statistics.median(ours)
    line = (f"ParvelBatch search of {FILES} ZIP files by name, Return to the settled screen: {figure(ours)}; "
            f"target <= {TARGET} s, x {median / TARGET:.2f} {'ok' if median <= TARGET else 'MISSED'}")
    if args.before:
        before = times["before"]
        ratios = [a / b for a, b in zip(ours, before)]
        line += f"; before {figure(before)}, ours x {statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})"
    print(f"{args.runs} rounds, frames every {FRAME_INTERVAL * 1000:.0f} ms; load average before {load_before}, "
          f"after {load_text()}")
    print(line)


if __name__ == "__main__":
    main()
