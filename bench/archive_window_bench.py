#!/usr/bin/env python3
"""Times the archive window on archives of 200,000 and 1,000,000 members.

usage: bench/archive_window_bench.py [--desk] [--runs N] [--cores LIST] [--before FOLDER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_archive_window` first. Each archive
(made once in WORK_DIR, default /tmp/parvel-bench-window, with Python's zipfile) holds folders of 1,000
members and one folder of 50,000. Prints the driver's figures (first painted sorted rows, re-sort,
entering and leaving the 50,000-member folder, heap bytes per member), the peak memory measured by
/usr/bin/time, and the growth from 200k to 1M members.

--desk times the whole program instead (build ParvelDesk first, and run the bench under `xvfb-run -a`):
BUILD_DIR/suite/ParvelDesk started on the xcb platform, N times each (default 5, the rows taking turns) with
no archive, from exec to the first paint of its main window, and with the 200k archive, from exec to the
first paint of the sorted member list; the program writes both moments to its start log (PARVEL_START_LOG).
The list's paint is not logged in every run; a run without it counts the moment the list was loaded (the end
of the start, or in a build that opened the archive before its event loop, the loop's start), and the
number of such runs is printed.
Every run gets a fresh copy of one profile of a later run (the first run's file types taken, no tip, no
start-up question). --before FOLDER times another suite folder in the same turns and prints our ratio to it.
Prints the median, the lowest and the highest of each row against the targets (<= 0.25 s without an
archive, <= 0.6 s to the list).
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

FLAT = 50_000
TARGETS = {"open": 1.0, "resort": 0.3, "enter": 0.1, "leave": 0.1}


def make_archive(path, members):
    if os.path.exists(path):
        return
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_STORED) as archive:
        for i in range(members - FLAT):
            archive.writestr(zipfile.ZipInfo(f"tree/d{i // 1000:04d}/file_{i:07d}.txt",
                                             date_time=(2024, 3, 4, 13, 5, 8)), b"x" * (i % 13))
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
LATER_RUN_SETTINGS = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Tip]
"StartUp"=dword:00000001

[HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
"Runtimes"=dword:00000003

; end of the Parvel settings
"""
DESK_TARGETS = {"first-paint": 0.25, "list-paint": 0.6}


def profile_env(folder):
    env = dict(os.environ, HOME=f"{folder}/home", XDG_RUNTIME_DIR=f"{folder}/run", PARVEL_CONFIG_DIR=f"{folder}/config",
               XDG_DATA_HOME=f"{folder}/data", XDG_CONFIG_HOME=f"{folder}/home/.config", QT_QPA_PLATFORM="xcb",
               PARVEL_START_LOG="1")
    for key in ("HOME", "XDG_RUNTIME_DIR", "PARVEL_CONFIG_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
        os.makedirs(env[key], exist_ok=True)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


FALLBACK_WAIT = 3.0
fallbacks_taken = []


def list_ready(marks):
    """When the list was loaded, should its paint not be logged: the end of the start (whose last step
    opens the named archive), or in a build that opened it before its event loop, the loop's start."""
    if "start-done" in marks:
        return marks["start-done"]
    if "event-loop" in marks and "start-up-dialog" in marks and marks["event-loop"] >= marks["start-up-dialog"]:
        return marks["event-loop"]
    return None


def start_until(argv, env, step, limit=60):
    """Seconds from exec to the start log's step; the program is ended then. Should the list not be
    painted within a few seconds of its load (it is not always logged), the load counts, and is noted."""
    start = time.time()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        seen, marks = [], {}
        deadline = start + limit
        while select.select([child.stderr], [], [], max(0.0, deadline - time.time()))[0]:
            line = child.stderr.readline()
            if not line:
                break
            seen.append(line.rstrip())
            words = line.split()
            if len(words) != 4 or words[0] != "start-log":
                continue
            marks[words[1]] = float(words[3]) - start
            if words[1] == step:
                return marks[step]
            if step == "list-paint" and list_ready(marks) is not None:
                deadline = min(deadline, time.time() + FALLBACK_WAIT)
        if step == "list-paint" and list_ready(marks) is not None:
            fallbacks_taken.append(argv[-1])
            return list_ready(marks)
        sys.exit(f"{' '.join(argv)} never logged {step}; it wrote:\n" + "\n".join(seen[-12:]))
    finally:
        child.kill()
        child.wait()


def desk_rows(args, archive):
    if not os.environ.get("DISPLAY"):
        sys.exit("--desk needs an X display: run the bench under xvfb-run -a")
    suites = [("ours", os.path.join(os.path.abspath(args.build), "suite"))]
    if args.before:
        suites.append(("before", os.path.abspath(args.before)))
    work = os.path.join(os.path.abspath(args.work), "desk")
    shutil.rmtree(work, ignore_errors=True)
    # The profile of a later run of each suite: a first run takes the desktop's file types for the program
    # (and opens the sample archive).
    for name, suite in suites:
        template = os.path.join(work, f"template-{name}")
        env = profile_env(template)
        with open(os.path.join(template, "config", "registry.reg"), "w") as f:
            f.write(FIRST_RUN_SETTINGS)
        start_until([os.path.join(suite, "ParvelDesk")], env, "list-paint")
        with open(os.path.join(template, "config", "registry.reg"), "w") as f:
            f.write(LATER_RUN_SETTINGS)
    pin = ["taskset", "-c", args.cores] if args.cores else []
    rows = [("first-paint", "no archive, exec to the first paint", []),
            ("list-paint", "200k archive, exec to the sorted list", [archive])]
    times = {(name, step): [] for name, _ in suites for step, _, _ in rows}
    for n in range(args.runs):
        for step, _, extra in rows:
            for name, suite in suites:
                folder = os.path.join(work, f"run-{name}-{step}-{n}")
                shutil.copytree(os.path.join(work, f"template-{name}"), folder, symlinks=True,
                                ignore=lambda path, names: names if path.endswith("/run") else [])
                times[(name, step)].append(
                    start_until(pin + [os.path.join(suite, "ParvelDesk")] + extra, profile_env(folder), step))
                shutil.rmtree(folder)
    for step, title, _ in rows:
        ours = times[("ours", step)]
        median = statistics.median(ours)
        line = (f"ParvelDesk {title}: {median:.3f} s (runs {min(ours):.3f}-{max(ours):.3f}, target <= "
                f"{DESK_TARGETS[step]}) {'ok' if median <= DESK_TARGETS[step] else 'MISSED'}")
        if args.before:
            before = times[("before", step)]
            ratios = [a / b for a, b in zip(ours, before)]
            line += (f"; before {statistics.median(before):.3f} s, ours x {statistics.median(ratios):.2f} "
                     f"(runs {min(ratios):.2f}-{max(ratios):.2f})")
        print(line)
    if fallbacks_taken:
        print(f"{len(fallbacks_taken)} runs logged no painted list; the end of their start counted")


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
        archive = os.path.join(os.path.abspath(args.work), "window200k.zip")
        make_archive(archive, 200_000)
        desk_rows(args, archive)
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
              f", peak {peak / 1024:.1f} MiB, window heap {per_member} bytes/member")
        if members == 200_000:
            for key, limit in TARGETS.items():
                print(f"  {key:<7} {best[key]:.3f} s (target <= {limit}) {'ok' if best[key] <= limit else 'MISSED'}")
            print(f"  peak    {peak / 1024:.1f} MiB (target <= 150) {'ok' if peak / 1024 <= 150 else 'MISSED'}")
    small, large = results[200_000], results[1_000_000]
    print(f"growth 200k -> 1M: open x{large[0]['open'] / small[0]['open']:.1f}, "
          f"peak x{large[1] / small[1]:.1f} (limit x6)")


if __name__ == "__main__":
    main()
