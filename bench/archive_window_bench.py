#!/usr/bin/env python3
"""Times the archive window on archives of 200,000 and 1,000,000 members.

usage: bench/archive_window_bench.py [--desk] [--runs N] [--cores LIST] [--before FOLDER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_archive_window` first. Each archive
(made once in WORK_DIR, default /tmp/parvel-bench-window, with Python's zipfile) holds folders of 1,000
members and one folder of 50,000. Prints the driver's figures (first painted sorted rows, re-sort,
entering and leaving the 50,000-member folder, resident bytes per member), the peak memory measured by
/usr/bin/time, and the growth from 200k to 1M members. Beside each, in the same turns, an archive of as many
members with the real names and dates of /usr (a deep tree of many folders; the whole tree again under a counter
folder 0/, 1/, ... until the count is reached): its time to the first rows and its peak memory against the
bench's names, as medians of the pairwise ratios (target <= 1.2). --before FOLDER (a build folder) runs that
build's driver in the same turns and prints ours against it.

--desk times the whole program instead as a person sees it (build ParvelDesk first; the bench starts its own
Xvfb with -fbdir, whose screen is a file, and needs no display of its own): BUILD_DIR/suite/ParvelDesk started
on the xcb platform under a session bus of its own, as on a desktop, N rounds (default 5, the rows taking turns)
with no archive, with the 200k archive, with the same archive of varied dates, with the 1M archive, and with the
200k and 1M archives of real names (each then against its archive of the bench's names). The screen
file is read every ~20 ms; a run's time is from exec to the first frame after which the screen stays unchanged
(for a quiet second and a half after the program's own mark). The tips pane's ticker never stops for long: before
the rounds, one run of each row watches the settled screen for a dozen seconds (past the ticker's pause at the end
of a tip) and every region that still changes is masked from then on. The program's own marks in its start log
(PARVEL_START_LOG: the first paint of the main window, the first paint of the sorted member list) are the second
column, to find where the time goes. Every run gets a fresh copy of one profile of a later run: what the first
run wrote (its file types, its settings store) with no tip, no start-up question and a few runs counted.
--before FOLDER times another suite folder in the same turns and prints our ratio to it: the two swap places
every round, since the first program of a turn is slower whichever it is (by a fifth to two fifths on the 1M
lists on a virtual machine), and the ratio is the geometric mean of the median ratios of either order.
Prints, per row, the median and the lowest and highest over the rounds of both columns against the targets
(<= 0.25 s without an archive, <= 0.6 s to either 200k list, <= 1.5 s to the 1M list), the median's ratio to
the target, the program's peak resident memory, and the load average before and after; for the real names, the
medians of the pairwise ratios to the bench's names in time and memory (target <= 1.2).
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
REAL_TARGET = 1.2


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


REAL_TREE = "/usr"


def real_names():
    """The names and dates of every folder and file under /usr, in a fixed order: folders with a trailing slash."""
    names = []
    for top, folders, files in os.walk(REAL_TREE):
        folders.sort()
        relative = os.path.relpath(top, "/")
        names.append((relative + "/", os.lstat(top).st_mtime))
        for name in sorted(files):
            try:
                names.append((f"{relative}/{name}", os.lstat(os.path.join(top, name)).st_mtime))
            except OSError:
                continue
    return names


def make_real_archive(path, members, names=[]):
    """members of the real names and dates, the whole tree again under a counter folder (0/, 1/, ...) each time it
    runs out."""
    if os.path.exists(path):
        return
    if not names:
        names.extend(real_names())
    tmp = path + ".part"
    low, high = time.mktime((1980, 1, 1, 0, 0, 0, 0, 0, -1)), time.mktime((2107, 12, 31, 0, 0, 0, 0, 0, -1))
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_STORED) as archive:
        for i in range(members):
            name, mtime = names[i % len(names)]
            when = tuple(time.localtime(min(max(mtime, low), high))[:6])
            data = b"" if name.endswith("/") else b"x" * (i % 13)
            archive.writestr(zipfile.ZipInfo(f"{i // len(names)}/{name}", date_time=when), data)
    os.replace(tmp, path)


def run(driver, archive, folder="flat", pin=()):
    """The driver's figures, its peak memory in KiB and its CPU seconds (user and system)."""
    out = subprocess.run(list(pin) + ["/usr/bin/time", "-f", "%M %U %S", driver, archive, folder], capture_output=True,
                         text=True)
    if out.returncode != 0:
        sys.exit(f"driver failed: {out.stderr}")
    words = out.stdout.split()
    figures = {words[i]: words[i + 1] for i in range(0, len(words) - 1, 2) if not words[i].startswith("(")}
    peak_kib, user, system = out.stderr.strip().splitlines()[-1].split()
    return figures, int(peak_kib), float(user) + float(system)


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
# key, title, step, members, kind of names (None, "dates", "real"), target in seconds.
DESK_ROWS = [("no-archive", "no archive, exec to the whole window", "first-paint", None, None, 0.25),
             ("list-200k", "200k archive, exec to the sorted list", "list-paint", 200_000, None, 0.6),
             ("list-200k-dates", "200k archive of varied dates, exec to the sorted list", "list-paint", 200_000,
              "dates", 0.6),
             ("list-1m", "1M archive, exec to the sorted list", "list-paint", 1_000_000, None, 1.5),
             ("list-200k-real", "200k archive of real names, exec to the sorted list", "list-paint", 200_000,
              "real", 0.6 * REAL_TARGET),
             ("list-1m-real", "1M archive of real names, exec to the sorted list", "list-paint", 1_000_000, "real",
              1.5 * REAL_TARGET)]
# The row of the bench's names each row of real names is measured against.
REAL_AGAINST = {"list-200k-real": "list-200k", "list-1m-real": "list-1m"}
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


def peak_mib(pid):
    """The peak resident memory of a running process, in MiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def watch(screen, argv, env, step, limit=60, ticker_watch=0.0):
    """Starts the program and returns (seconds to the settled screen, seconds to its own mark, peak MiB); with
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
            return settled, mark, peak_mib(child.pid)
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
    for key, title, step, members, kind, target in DESK_ROWS:
        extra = []
        if members:
            name = f"window{members // 1000}k{'-' + kind if kind else ''}.zip"
            extra = [os.path.join(os.path.abspath(args.work), name)]
            if kind == "real":
                make_real_archive(extra[0], members)
            else:
                make_archive(extra[0], members, kind == "dates")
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
        times = {(name, key): ([], [], []) for name, _ in suites for key, _, _, _, _ in rows}
        for round_index in range(args.runs):
            for key, _, step, extra, _ in rows:
                # The first program of a turn is the slower one, whichever it is: the builds swap places
                # every round.
                for name, suite in suites if round_index % 2 == 0 else suites[::-1]:
                    settled, mark, peak = one_run(name, suite, key, step, extra)
                    times[(name, key)][0].append(settled)
                    times[(name, key)][1].append(mark)
                    times[(name, key)][2].append(peak)
    finally:
        screen.close()
        bus.kill()
        bus.wait()
    load_after = os.getloadavg()
    print(f"{args.runs} rounds, frames every {FRAME_INTERVAL * 1000:.0f} ms; load average before "
          f"{' '.join(f'{v:.2f}' for v in load_before)}, after {' '.join(f'{v:.2f}' for v in load_after)}")
    for key, title, step, _, target in rows:
        screen_times, marks, peaks = times[("ours", key)]
        median = statistics.median(screen_times)
        line = (f"ParvelDesk {title}: on the screen {figure(screen_times)}, its own mark ({step}) {figure(marks)}, "
                f"peak {statistics.median(peaks):.0f} MiB; "
                f"target <= {target:g} s, x {median / target:.2f} {'ok' if median <= target else 'MISSED'}")
        if args.before:
            before = times[("before", key)]
            line += (f"; before {figure(before[0])}, peak {statistics.median(before[2]):.0f} MiB, "
                     f"ours {turn_ratio_figure(screen_times, before[0])}")
        print(line)
    for name, _ in suites:
        for key, against in REAL_AGAINST.items():
            real, bench = times[(name, key)], times[(name, against)]
            print(f"  {name} real names against the bench's ({key} / {against}): on the screen "
                  f"{statistics.median(real[0]):.3f} / {statistics.median(bench[0]):.3f} s, "
                  f"{ratio_figure(real[0], bench[0], REAL_TARGET)}; peak {statistics.median(real[2]):.0f} / "
                  f"{statistics.median(bench[2]):.0f} MiB, {ratio_figure(real[2], bench[2], REAL_TARGET)}")


UNITS = {"open": "s", "cpu": "s", "peak": "MiB"}


def measures(runs):
    """The time to the first rows, the CPU seconds and the peak MiB of driver runs."""
    return {"open": [float(r[0]["open"]) for r in runs], "cpu": [r[2] for r in runs],
            "peak": [r[1] / 1024 for r in runs]}


def compare(ours, theirs, target=None):
    """Both medians of each measure and the median of their pairwise ratios; the target holds for the time to
    the first rows and the memory."""
    return "; ".join(f"{key} {statistics.median(ours[key]):.3f} / {statistics.median(theirs[key]):.3f} {unit} "
                     f"{ratio_figure(ours[key], theirs[key], None if key == 'cpu' else target)}"
                     for key, unit in UNITS.items())


def ratio_figure(ours, theirs, target=None):
    """The median of the pairwise ratios, their range, and against the target when there is one."""
    ratios = [a / b for a, b in zip(ours, theirs)]
    text = f"x {statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})"
    if target:
        text += f" (target <= {target}) {'ok' if statistics.median(ratios) <= target else 'MISSED'}"
    return text


def turn_ratio_figure(ours, theirs):
    """Ours against the other build, where the two swap places every round: the geometric mean of the median
    pairwise ratio of the rounds ours went first and of those it went second, then each of those."""
    first = [a / b for a, b in zip(ours[0::2], theirs[0::2])]
    second = [a / b for a, b in zip(ours[1::2], theirs[1::2])]
    if not second:
        return ratio_figure(ours, theirs)
    both = (statistics.median(first) * statistics.median(second)) ** 0.5
    return (f"x {both:.2f} (ours first x {statistics.median(first):.2f}, "
            f"second x {statistics.median(second):.2f})")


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
    drivers = [("ours", os.path.join(args.build, "bench", "parvel_bench_archive_window"))]
    if args.before:
        drivers.append(("before", os.path.join(args.before, "bench", "parvel_bench_archive_window")))
    pin = ["taskset", "-c", args.cores] if args.cores else []
    work = args.work
    os.makedirs(work, exist_ok=True)
    print(f"load average before {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    results = {}
    for members in (200_000, 1_000_000):
        archives = {"bench": (os.path.join(work, f"window{members // 1000}k.zip"), "flat"),
                    "real": (os.path.join(work, f"window{members // 1000}k-real.zip"), "0")}
        make_archive(archives["bench"][0], members)
        make_real_archive(archives["real"][0], members)
        # The drivers and the two kinds of names take turns.
        runs = {(name, kind): [] for name, _ in drivers for kind in archives}
        for _ in range(args.runs):
            for kind, (archive, folder) in archives.items():
                for name, driver in drivers:
                    runs[(name, kind)].append(run(driver, archive, folder, pin))
        ours = runs[("ours", "bench")]
        best = {key: min(float(r[0][key]) for r in ours) for key in TARGETS}
        peak = max(r[1] for r in ours)
        per_member = ours[0][0]["window-bytes/member"]
        results[members] = (best, peak)
        print(f"{members:>9,} members: " + ", ".join(f"{k} {v:.3f} s" for k, v in best.items()) +
              f", peak {peak / 1024:.1f} MiB, window resident {per_member} bytes/member")
        if members == 200_000:
            for key, limit in TARGETS.items():
                print(f"  {key:<7} {best[key]:.3f} s (target <= {limit}) {'ok' if best[key] <= limit else 'MISSED'}")
            print(f"  peak    {peak / 1024:.1f} MiB (target <= 150) {'ok' if peak / 1024 <= 150 else 'MISSED'}")

        measured = {key: measures(values) for key, values in runs.items()}
        for name, _ in drivers:
            print(f"  {name} real names against the bench's: " + compare(measured[(name, "real")],
                                                                       measured[(name, "bench")], REAL_TARGET))
        if args.before:
            for kind in archives:
                print(f"  ours against before, {kind} names: " + compare(measured[("ours", kind)],
                                                                          measured[("before", kind)]))
    small, large = results[200_000], results[1_000_000]
    print(f"growth 200k -> 1M: open x{large[0]['open'] / small[0]['open']:.1f}, "
          f"peak x{large[1] / small[1]:.1f} (limit x6)")
    print(f"load average after {' '.join(f'{v:.2f}' for v in os.getloadavg())}")


if __name__ == "__main__":
    main()
