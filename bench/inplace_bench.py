#!/usr/bin/env python3
"""Times ParvelInPlace's direct unzip of an archive of 70,000 small files against the same extraction
through the ZIP command runner alone.

usage: bench/inplace_bench.py [--runs N] [--x11] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target ParvelInPlace parvel_bench_runner_extract` first.
The archive (small text files in folders of 1,000) is made once in WORK_DIR (default
/tmp/parvel-bench-inplace) with Python's zipfile and kept.
ParvelInPlace runs as the file manager's "Unzip to folder" starts it (action 2: into a folder named
after the archive), with a fresh profile, a stand-in desktop opener and the offscreen platform (with
--x11 on the display of $DISPLAY instead, where every update of the progress window reaches an X
server). The runner's side is runner_extract: the same extraction with no callback. The two take turns
for N runs each (default 3), every run into a fresh folder after a sync. Prints each side's median wall
time and the ratio, and whether it meets the target (ParvelInPlace <= 1.5 x the runner).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from runner_bench import make_archive  # noqa: E402  the runner's archive of small members, fewer of them

MEMBERS = 70_000
TARGET = 1.5


def run_once(argv, out, env):
    shutil.rmtree(out, ignore_errors=True)
    os.sync()
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[0]} failed: {done.stderr.decode(errors='replace')}")
    extracted = sum(len(files) for _, _, files in os.walk(out))
    if extracted != MEMBERS:
        sys.exit(f"{argv[0]} left {extracted} of {MEMBERS} files in {out}")
    shutil.rmtree(out, ignore_errors=True)
    return wall


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--x11", action="store_true", help="show the progress window on $DISPLAY")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-inplace")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    archive = os.path.join(work, "many.zip")
    make_archive(archive, MEMBERS)
    out = os.path.join(work, "many")

    profile = tempfile.mkdtemp(prefix="parvel-bench-inplace-")
    try:
        opener = os.path.join(profile, "bin")
        os.makedirs(opener)
        with open(os.path.join(opener, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(opener, "xdg-open"), 0o755)
        env = dict(os.environ, HOME=profile, PARVEL_CONFIG_DIR=os.path.join(profile, "config"),
                   XDG_CONFIG_HOME=os.path.join(profile, "config"), PATH=opener + os.pathsep + os.environ["PATH"])
        if args.x11:
            if "DISPLAY" not in env:
                sys.exit("--x11 needs a display (run under xvfb-run -a)")
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
        sides = [
            ("runner", [os.path.join(build, "bench", "parvel_bench_runner_extract"), archive, out + "/"]),
            ("ParvelInPlace", [os.path.join(build, "suite", "ParvelInPlace"), archive, "2"]),
        ]
        walls = {name: [] for name, _ in sides}
        for _ in range(args.runs):
            for name, argv in sides:
                walls[name].append(run_once(argv, out, env))
    finally:
        shutil.rmtree(profile, ignore_errors=True)

    print(f"input: {MEMBERS} small files in {os.path.getsize(archive) / 1e6:.1f} MB, "
          f"{'X11' if args.x11 else 'offscreen'}, median of {args.runs}")
    runner = statistics.median(walls["runner"])
    inplace = statistics.median(walls["ParvelInPlace"])
    print(f"  runner         {runner:7.2f} s")
    print(f"  ParvelInPlace  {inplace:7.2f} s")
    ratio = inplace / runner
    print(f"ratio ParvelInPlace / runner: {ratio:.2f} (target <= {TARGET:.2f}) {'ok' if ratio <= TARGET else 'MISSED'}")


if __name__ == "__main__":
    main()
