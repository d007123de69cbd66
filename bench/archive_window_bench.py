#!/usr/bin/env python3
"""Times the archive window on archives of 200,000 and 1,000,000 members.

usage: bench/archive_window_bench.py [--desk] [--runs N] [--cores LIST] [--before FOLDER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_archive_window` first. Each archive
(made once in WORK_DIR, default /tmp/parvel-bench-window, with Python's zipfile) holds folders of 1,000
members and one folder of 50,000. Prints the driver's figures (first painted sorted rows, re-sort,
entering and leaving the 50,000-member folder, resident bytes per member), the peak memory measured by
/usr/bin/time, and the growth from 200k to 1M members.

--desk times the whole program instead as a person sees it (build ParvelDesk first; the bench starts its own
Xvfb with -fbdir, whose screen is a file, and needs no display of its own): BUILD_DIR/suite/ParvelDesk started
on the xcb platform under a session bus of its own, as on a desktop, N rounds (default 5, the rows taking turns)
with no archive, with the 200k archive, with the same archive of varied dates and with the 1M archive. The screen
file is read every ~20 ms; a run's time is from exec to the first frame after which the screen stays unchanged
(for a quiet second and a half after the program's own mark). The tips pane's ticker never stops for long: before
the rounds, one run of each row watches the settled screen for a dozen seconds (past the ticker's pause at the end
of a tip) and every region that still changes is masked from then on. The program's own marks in its start log
(PARVEL_START_LOG: the first paint of the main window, the first paint of the sorted member list) are the second
column, to find where the time goes. Every run gets a fresh copy of one profile of a later run: what the first
run wrote (its file types, its settings store) with no tip, no start-up question and a few runs counted.
--before FOLDER times another suite folder in the same turns and prints our ratio to it.
Prints, per row, the median and the lowest and highest over the rounds of both columns against the targets
(<= 0.25 s without an archive, <= 0.6 s to either 200k list, <= 1.5 s to the 1M list), the median's ratio to
the target, and the load average before and after.
"""
import argparse
import os
import struct
import shutil
import statistics
import subprocess
import sys
import threading
import time
import zipfile

FLAT = 50_000
TARGETS = {"open": 1.0, "resort": 0.3, "enter": 0.1, "leave": 0.1}


def make_archive(path, members, dated=False):
    """dated: each member of the tree a date of its own, two days, an hour and a minute after the one before from
    1990 on, across every change of the clock over three decades."""
    if os.path.exists(path):
        return
    tmp = path + ".part"
    start = time.mktime((1990, 1, 1, 0, 0, 0, 0, 0, -1))
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_STORED) as archive:
        for i in range(members - FLAT):
            when = tuple(time.localtime(start + i * (2 * 86400 + 3660) % (34 * 365 * 86400))[:6]) if dated \
                else (2024, 3, 4, 13, 5, 8)
            archive.writestr(zipfile.ZipInfo(f"tree/d{i // 1000:04d}/file_{i:07d}.txt", date_time=when),
                             b"x" * (i % 13))
        for i in range(FLAT):
            archive.writestr(zipfile.ZipInfo(f"flat/item_{i:06d}.dat", date_time=(2023, 1, 2, 3, 4, 5)),
                             b"y" * (i % 5))
    os.replace(tmp, path)


def run(driver, archive):
    out = subprocess.run(["/usr/bin/time", "-f", "%M", driver, archive, "flat"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"driver failed: {out.stderr}")
    words = out.stdout.split()
    figures = {words[i]: words[i + 1] for i in range(0, len(words) - 1, 2) if not words[i].startswith("(")}
    peak_kib = int(out.stderr.strip().splitlines()[-1])
    return figures, peak_kib


FIRST_RUN_SETTINGS = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

; end of the Parvel settings
"""
# What a later run's store holds beyond what the first run wrote: the options saved at the end of a few runs.
LATER_RUN_VALUES = r"""[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

"""
STORE_END = "; end of the Parvel settings\n"
DESK_ROWS = [("no-archive", "no archive, exec to the whole window", "first-paint", None, False, 0.25),
             ("list-200k", "200k archive, exec to the sorted list", "list-paint", 200_000, False, 0.6),
             ("list-200k-dates", "200k archive of varied dates, exec to the sorted list", "list-paint", 200_000,
              True, 0.6),
             ("list-1m", "1M archive, exec to the sorted list", "list-paint", 1_000_000, False, 1.5)]
FRAME_INTERVAL = 0.02
QUIET = 1.5
TICKER_WATCH = 12.0


def profile_env(folder, display, bus):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus, HOME=f"{folder}/home", XDG_RUNTIME_DIR=f"{folder}/run", PARVEL_CONFIG_DIR=f"{folder}/config",
               XDG_DATA_HOME=f"{folder}/data", XDG_CONFIG_HOME=f"{folder}/home/.config", QT_QPA_PLATFORM="xcb",
               PARVEL_START_LOG="1", DISPLAY=display)
    for key in ("HOME", "XDG_RUNTIME_DIR", "PARVEL_CONFIG_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
        os.makedirs(env[key], exist_ok=True)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


def session_bus():
    """A session bus of our own, as a desktop has one (without, the toolkit spends its start trying to launch
    one): the process and its address."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        sys.exit("dbus-daemon did not start")
    return bus, address


class Screen:
    """An Xvfb of our own whose screen is an XWD file; frames are its pixels with the masked boxes blanked."""

    def __init__(self, folder, width=1280, height=1024):
        os.makedirs(folder, exist_ok=True)
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-screen", "0", f"{width}x{height}x24", "-fbdir", folder, "-nolisten",
                                        "tcp", "-br", "-displayfd", str(write)], pass_fds=(write,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            sys.exit("Xvfb did not start")
        self.display = f":{number}"
        self.path = os.path.join(folder, "Xvfb_screen0")
        with open(self.path, "rb") as f:
            header = f.read(100)
        fields = struct.unpack(">25I", header)
        header_size, ncolors = fields[0], fields[19]
        self.bytes_per_line, self.height = fields[12], fields[5]
        self.pixel_bytes = fields[11] // 8
        self.offset = header_size + 12 * ncolors
        self.mask = []

    def close(self):
        self.server.terminate()
        self.server.wait()

    def frame(self):
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            pixels = f.read(self.bytes_per_line * self.height)
        if not self.mask:
            return pixels
        pixels = bytearray(pixels)
        for left, top, right, bottom in self.mask:
            blank = bytes((right - left) * self.pixel_bytes)
            for y in range(top, bottom):
                start = y * self.bytes_per_line + left * self.pixel_bytes
                pixels[start:start + len(blank)] = blank
        return bytes(pixels)

    def changed_box(self, a, b):
        """The box (left, top, right, bottom) of the pixels that differ, or None."""
        line, chunk = self.bytes_per_line, 16 * self.pixel_bytes
        rows = [y for y in range(self.height) if a[y * line:(y + 1) * line] != b[y * line:(y + 1) * line]]
        if not rows:
            return None
        columns = [x for x in range(0, line, chunk)
                   if any(a[y * line + x:y * line + x + chunk] != b[y * line + x:y * line + x + chunk] for y in rows)]
        return (columns[0] // self.pixel_bytes, rows[0], min(line, columns[-1] + chunk) // self.pixel_bytes,
                rows[-1] + 1)


class StartLog:
    """Reads the program's start log on a thread of its own, so the frames are taken on time."""

    def __init__(self, child, start):
        self.marks, self.tail, self.start = {}, [], start
        self.thread = threading.Thread(target=self.read, args=(child.stderr,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            self.tail = (self.tail + [line.rstrip()])[-12:]
            words = line.split()
            if len(words) == 4 and words[0] == "start-log":
                self.marks.setdefault(words[1], float(words[3]) - self.start)


def watch(screen, argv, env, step, limit=60, ticker_watch=0.0):
    """Starts the program and returns (seconds to the settled screen, seconds to its own mark); with
    ticker_watch, watches the settled screen that long and returns the box that still changed instead."""
    blank = screen.frame()
    start = time.time()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    log = StartLog(child, start)
    try:
        last, settled, mark = blank, None, None
        while time.time() - start < limit:
            taken = time.time() - start
            current = screen.frame()
            if current != last:
                last, settled = current, taken
            mark = log.marks.get(step)
            if mark is None and child.poll() is not None:
                break
            if mark is not None and settled is not None and time.time() - start - max(settled, mark) >= QUIET:
                break
            time.sleep(max(0.0, FRAME_INTERVAL - (time.time() - start - taken)))
        if mark is None or settled is None:
            sys.exit(f"{' '.join(argv)} never showed {step}; it wrote:\n" + "\n".join(log.tail))
        if not ticker_watch:
            return settled, mark
        box, previous, end = None, last, time.time() + ticker_watch
        while time.time() < end:
            time.sleep(FRAME_INTERVAL)
            current = screen.frame()
            changed = screen.changed_box(previous, current)
            previous = current
            if changed:
                box = changed if box is None else (min(box[0], changed[0]), min(box[1], changed[1]),
                                                   max(box[2], changed[2]), max(box[3], changed[3]))
        return box
    finally:
        child.kill()
        child.wait()
        # The next run starts from the bare screen.
        deadline = time.time() + 5
        while screen.frame() != blank and time.time() < deadline:
            time.sleep(FRAME_INTERVAL)


def figure(values):
    return f"{statistics.median(values):.3f} s ({min(values):.3f}-{max(values):.3f})"


def desk_rows(args):
    suites = [("ours", os.path.join(os.path.abspath(args.build), "suite"))]
    if args.before:
        suites.append(("before", os.path.abspath(args.before)))
    work = os.path.join(os.path.abspath(args.work), "desk")
    shutil.rmtree(work, ignore_errors=True)
    rows = []
    for key, title, step, members, dated, target in DESK_ROWS:
        extra = []
        if members:
            name = f"window{members // 1000}k{'-dates' if dated else ''}.zip"
            extra = [os.path.join(os.path.abspath(args.work), name)]
            make_archive(extra[0], members, dated)
        rows.append((key, title, step, extra, target))
    load_before = os.getloadavg()
    screen = Screen(os.path.join(work, "screen"))
    bus, address = session_bus()
    try:
        # The profile of a later run of each suite: a first run takes the desktop's file types for the
        # program (and opens the sample archive).
        for name, suite in suites:
            template = os.path.join(work, f"template-{name}")
            env = profile_env(template, screen.display, address)
            store = os.path.join(template, "config", "registry.reg")
            with open(store, "w") as f:
                f.write(FIRST_RUN_SETTINGS)
            watch(screen, [os.path.join(suite, "ParvelDesk")], env, "first-paint")
            with open(store) as f:
                written = f.read()
            if not written.endswith(STORE_END):
                sys.exit(f"the first run of {suite} left no whole settings store")
            with open(store, "w") as f:
                f.write(written[:-len(STORE_END)] + LATER_RUN_VALUES + STORE_END)
        pin = ["taskset", "-c", args.cores] if args.cores else []

        def one_run(name, suite, key, step, extra, ticker_watch=0.0):
            folder = os.path.join(work, f"run-{name}-{key}")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(os.path.join(work, f"template-{name}"), folder, symlinks=True,
                            ignore=lambda path, names: names if path.endswith("/run") else [])
            try:
                return watch(screen, pin + [os.path.join(suite, "ParvelDesk")] + extra,
                             profile_env(folder, screen.display, address), step, limit=20 if ticker_watch else 60,
                             ticker_watch=ticker_watch)
            finally:
                shutil.rmtree(folder)

        # One warm-up run of each row, which finds the boxes that never settle (the ticker).
        for key, _, step, extra, _ in rows:
            for name, suite in suites:
                box = one_run(name, suite, key, step, extra, ticker_watch=TICKER_WATCH)
                if box:
                    screen.mask.append((max(0, box[0] - 2), max(0, box[1] - 2), box[2] + 2, box[3] + 2))
        if screen.mask:
            print("masked (never settling): " + ", ".join(f"{r - l}x{b - t}+{l}+{t}" for l, t, r, b in screen.mask))
        times = {(name, key): ([], []) for name, _ in suites for key, _, _, _, _ in rows}
        for _ in range(args.runs):
            for key, _, step, extra, _ in rows:
                for name, suite in suites:
                    settled, mark = one_run(name, suite, key, step, extra)
                    times[(name, key)][0].append(settled)
                    times[(name, key)][1].append(mark)
    finally:
        screen.close()
        bus.kill()
        bus.wait()
    load_after = os.getloadavg()
    print(f"{args.runs} rounds, frames every {FRAME_INTERVAL * 1000:.0f} ms; load average before "
          f"{' '.join(f'{v:.2f}' for v in load_before)}, after {' '.join(f'{v:.2f}' for v in load_after)}")
    for key, title, step, _, target in rows:
        screen_times, marks = times[("ours", key)]
        median = statistics.median(screen_times)
        line = (f"ParvelDesk {title}: on the screen {figure(screen_times)}, its own mark ({step}) {figure(marks)}; "
                f"target <= {target} s, x {median / target:.2f} {'ok' if median <= target else 'MISSED'}")
        if args.before:
            before = times[("before", key)][0]
            ratios = [a / b for a, b in zip(screen_times, before)]
            line += (f"; before {figure(before)}, ours x {statistics.median(ratios):.2f} "
                     f"({min(ratios):.2f}-{max(ratios):.2f})")
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--desk", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores")
    parser.add_argument("--before")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-window")
    args = parser.parse_args()
    if args.desk:
        os.makedirs(args.work, exist_ok=True)
        desk_rows(args)
        return
    sys.argv[1:] = [args.build, args.work]
    driver = os.path.join(sys.argv[1], "bench", "parvel_bench_archive_window")
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/parvel-bench-window"
    os.makedirs(work, exist_ok=True)
    results = {}
    for members in (200_000, 1_000_000):
        archive = os.path.join(work, f"window{members // 1000}k.zip")
        make_archive(archive, members)
        runs = [run(driver, archive) for _ in range(3)]
        best = {key: min(float(r[0][key]) for r in runs) for key in TARGETS}
        peak = max(r[1] for r in runs)
        per_member = runs[0][0]["window-bytes/member"]
        results[members] = (best, peak)
        print(f"{members:>9,} members: " + ", ".join(f"{k} {v:.3f} s" for k, v in best.items()) +
              f", peak {peak / 1024:.1f} MiB, window resident {per_member} bytes/member")
        if members == 200_000:
            for key, limit in TARGETS.items():
                print(f"  {key:<7} {best[key]:.3f} s (target <= {limit}) {'ok' if best[key] <= limit else 'MISSED'}")
            print(f"  peak    {peak / 1024:.1f} MiB (target <= 150) {'ok' if peak / 1024 <= 150 else 'MISSED'}")
    small, large = results[200_000], results[1_000_000]
    print(f"growth 200k -> 1M: open x{large[0]['open'] / small[0]['open']:.1f}, "
          f"peak x{large[1] / small[1]:.1f} (limit x6)")


if __name__ == "__main__":
    main()
