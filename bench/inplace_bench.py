#!/usr/bin/env python3
"""Times ParvelInPlace's direct unzip against the same extraction through the ZIP command runner alone and
against the peers a user would unzip with (Info-ZIP unzip, 7-Zip, bsdtar), on an archive of 70,000 small files
and on the mixed tree.

usage: bench/inplace_bench.py [--runs N] [--cores LIST] [--x11] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target ParvelInPlace parvel_bench_runner_extract` first.
The archives are made once in WORK_DIR (default /tmp/parvel-bench-inplace) and kept: the small files (in folders
of 1,000) with Python's zipfile, the mixed tree (the one the writing side's benchmark uses) by Info-ZIP at level 6.
ParvelInPlace runs as the file manager's "Unzip to folder" starts it (action 2: into a folder named after the
archive), with a fresh profile, a stand-in desktop opener and the offscreen platform (with --x11 on the display of
$DISPLAY instead, where every update of the progress window reaches an X server). The runner's side is
runner_extract: the same extraction with no callback. The tools take turns for N runs each (default 3) after one
warm-up run each, every run into a fresh folder after a sync; with --cores every tool is pinned to those cores.
Prints each tool's median wall time, ParvelInPlace's ratio to the runner against the target (<= 1.5 x) and its
ratio to the fastest peer: the medians of the ratios of the runs side by side, with the lowest and highest.
"""
import os
import shutil
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, load_text, median_wall, paired_ratio, ratio_to_fastest,  # noqa: E402
                          run_timed, spread, take_turns, verdict)
from runner_bench import make_archive  # noqa: E402  the runner's archive of small members, fewer of them
from zip_bench import make_mixed_tree, zipped_tree  # noqa: E402

MEMBERS = 70_000
TARGET = 1.5


def file_count(archive):
    with zipfile.ZipFile(archive) as z:
        return sum(1 for name in z.namelist() if not name.endswith("/"))


def profile_env(profile, x11):
    opener = os.path.join(profile, "bin")
    os.makedirs(opener)
    with open(os.path.join(opener, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(opener, "xdg-open"), 0o755)
    env = dict(os.environ, HOME=profile, PARVEL_CONFIG_DIR=os.path.join(profile, "config"),
               XDG_CONFIG_HOME=os.path.join(profile, "config"), PATH=opener + os.pathsep + os.environ["PATH"])
    if x11:
        if "DISPLAY" not in env:
            sys.exit("--x11 needs a display (run under xvfb-run -a)")
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def compare(title, build, archive, env, pin, runs):
    out = archive[:-len(".zip")]
    expected = file_count(archive)
    tools = [("runner", [os.path.join(build, "bench", "parvel_bench_runner_extract"), archive, out + "/"]),
             ("ParvelInPlace", [os.path.join(build, "suite", "ParvelInPlace"), archive, "2"]),
             ("unzip -q -o", ["unzip", "-q", "-o", archive, "-d", out]),
             ("7zz x", ["7zz", "x", "-y", "-bd", "-bso0", f"-o{out}", archive]),
             ("bsdtar -x", ["bsdtar", "-xf", archive, "-C", out])]

    def run_one(job):
        name, argv = job
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        timing = run_timed(pin + argv, env=env)
        extracted = sum(len(files) for _, _, files in os.walk(out))
        if extracted != expected:
            sys.exit(f"{name} left {extracted} of {expected} files in {out}")
        return timing

    jobs = [(name, (name, argv)) for name, argv in tools]
    take_turns(jobs, 1, run_one)
    results = take_turns(jobs, runs, run_one)
    shutil.rmtree(out, ignore_errors=True)
    print(f"-- {title}: {expected} files in {os.path.getsize(archive) / 1e6:.1f} MB (median of {runs})")
    for name, timings in results.items():
        print(f"  {name:15} {median_wall(timings):7.2f} s")
    inplace, runner = results["ParvelInPlace"], results["runner"]
    low, high = spread(inplace, runner)
    print(f"  ParvelInPlace x runner {verdict(paired_ratio(inplace, runner), TARGET)} (runs {low:.2f}-{high:.2f})")
    print(f"  ParvelInPlace {ratio_to_fastest(results, 'ParvelInPlace', ['unzip -q -o', '7zz x', 'bsdtar -x'])}")


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-inplace")
    parser.set_defaults(runs=3)
    parser.add_argument("--x11", action="store_true", help="show the progress window on $DISPLAY")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    many = os.path.join(work, "many.zip")
    make_archive(many, MEMBERS)
    make_mixed_tree(os.path.join(work, "mixed-tree"))
    mixed = zipped_tree(os.path.join(work, "mixed-tree"), os.path.join(work, "mixed.zip"))
    pin = ["taskset", "-c", args.cores] if args.cores else []
    print(f"{'X11' if args.x11 else 'offscreen'}; load average {load_text()}")
    profile = tempfile.mkdtemp(prefix="parvel-bench-inplace-")
    try:
        env = profile_env(profile, args.x11)
        compare("small files", build, many, env, pin, args.runs)
        compare("the mixed tree", build, mixed, env, pin, args.runs)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
