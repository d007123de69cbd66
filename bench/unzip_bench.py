#!/usr/bin/env python3
"""Times the ZIP kit's reading side against Info-ZIP unzip, 7-Zip and bsdtar, in one run, on the same inputs.

usage: bench/unzip_bench.py [--runs N] [--cores LIST] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_unzip_run` first. BUILD_DIR and WORK_DIR may be
relative. Makes (once, kept in WORK_DIR, default /tmp/parvel-bench-unzip) the ~200 MB tree of real files that the
writing side's benchmark uses, zipped at level 6 by Info-ZIP and as Deflate64 by 7-Zip, and an archive of 200,000
small members. Every tool of a row runs N times (default 5), interleaved with the others so that a change of machine
load meets them all, each run after a sync; with --cores every tool is pinned to those cores (taskset). Peak memory
is the child's own, from GNU time (`/usr/bin/time -f %M`). Prints each tool's median wall time (and median peak for
the listing), beside each peer's the kit's ratio to it, then the ratios against the targets: listing <= 0.5 x `unzip -l`'s wall time and <= 2 x its peak
memory; extract and test <= 0.66 x bsdtar's wall time; Deflate64 against 7-Zip and unzip (bsdtar has no Deflate64).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zip_bench import make_tree, tree_size  # noqa: E402  the same ~200 MB tree the writing side uses

SMALL_MEMBERS = 200_000
GNU_TIME = "/usr/bin/time"


def make_inputs(work):
    tree = os.path.join(work, "tree")
    make_tree(tree)
    big = os.path.join(work, "tree.zip")
    if not os.path.exists(big):
        subprocess.run(["zip", "-6", "-r", "-q", big + ".part", "."], cwd=tree, check=True)
        os.replace(big + ".part", big)
    d64 = os.path.join(work, "tree-deflate64.zip")
    if not os.path.exists(d64):
        subprocess.run(["7zz", "a", "-tzip", "-mx5", "-mm=Deflate64", "-bd", "-bso0", d64 + ".part.zip", "."],
                       cwd=tree, check=True)
        os.replace(d64 + ".part.zip", d64)
    many = os.path.join(work, "many.zip")
    if not os.path.exists(many):
        import zipfile
        with zipfile.ZipFile(many + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            for i in range(SMALL_MEMBERS):
                z.writestr(f"d{i // 1000:03d}/member{i:06d}.txt", f"small member {i}\n" * (1 + i % 5))
        os.replace(many + ".part", many)
    return tree, big, d64, many


def run_once(argv, out):
    """Wall time and peak resident memory (KiB) of one run of argv, after a sync and a fresh destination."""
    if out:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
    os.sync()
    peak_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"unzip-bench-peak-{os.getpid()}")
    start = time.perf_counter()
    done = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak_file] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv[:4])} failed: {done.stderr.decode(errors='replace')}")
    with open(peak_file) as f:
        peak = int(f.read().split()[-1])
    os.remove(peak_file)
    return wall, peak


def measure_row(tools, runs, pin):
    """Median wall time and peak per tool; the tools take turns run by run."""
    walls = {name: [] for name, _, _ in tools}
    peaks = {name: [] for name, _, _ in tools}
    for _ in range(runs):
        for name, argv, out in tools:
            wall, peak = run_once(pin + argv, out)
            walls[name].append(wall)
            peaks[name].append(peak)
    for _, _, out in tools:
        if out:
            shutil.rmtree(out, ignore_errors=True)
    return {name: (statistics.median(walls[name]), statistics.median(peaks[name])) for name, _, _ in tools}


def verdict(value, limit):
    return f"{value:.2f} (target <= {limit:.2f}) {'ok' if value <= limit else 'MISSED'}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", help="pin every tool to these cores, as taskset -c takes them")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-unzip")
    args = parser.parse_args()
    if not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} (package time) is needed for the children's peak memory")
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    tree, big, d64, many = make_inputs(work)
    print(f"input: {tree_size(tree) / 1e6:.1f} MB tree, {os.path.getsize(big) / 1e6:.1f} MB zipped, "
          f"{os.path.getsize(d64) / 1e6:.1f} MB as Deflate64; "
          f"{SMALL_MEMBERS} small members in {os.path.getsize(many) / 1e6:.1f} MB")
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_unzip_run")
    out = os.path.join(work, "out")
    pin = ["taskset", "-c", args.cores] if args.cores else []

    rows = [
        ("listing of the small members", [
            ("kit list", [driver, "list", many], None),
            ("unzip -l", ["unzip", "-l", many], None),
        ]),
        ("extract (deflate)", [
            ("kit extract", [driver, "extract", big, out], out),
            ("unzip -q -o", ["unzip", "-q", "-o", big, "-d", out], out),
            ("7zz x", ["7zz", "x", "-y", "-bd", "-bso0", f"-o{out}", big], out),
            ("bsdtar -x", ["bsdtar", "-xf", big, "-C", out], out),
        ]),
        ("test (deflate)", [
            ("kit test", [driver, "test", big], None),
            ("unzip -tq", ["unzip", "-tq", big], None),
            ("7zz t", ["7zz", "t", "-bd", "-bso0", big], None),
            ("bsdtar -xO", ["bsdtar", "-xOf", big], None),
        ]),
        ("extract (Deflate64)", [
            ("kit extract", [driver, "extract", d64, out], out),
            ("unzip -q -o", ["unzip", "-q", "-o", d64, "-d", out], out),
            ("7zz x", ["7zz", "x", "-y", "-bd", "-bso0", f"-o{out}", d64], out),
        ]),
        ("test (Deflate64)", [
            ("kit test", [driver, "test", d64], None),
            ("unzip -tq", ["unzip", "-tq", d64], None),
            ("7zz t", ["7zz", "t", "-bd", "-bso0", d64], None),
        ]),
    ]
    results = {}
    for title, tools in rows:
        print(f"-- {title} (median of {args.runs})")
        results[title] = measure_row(tools, args.runs, pin)
        kit_wall = results[title][tools[0][0]][0]
        for name, (wall, peak) in results[title].items():
            ratio = f"  kit x {kit_wall / wall:.2f}" if name != tools[0][0] else ""
            print(f"{name:22s} {wall:8.3f} s {peak / 1024:8.1f} MB peak{ratio}")

    listing = results["listing of the small members"]
    print(f"list wall vs unzip -l      {verdict(listing['kit list'][0] / listing['unzip -l'][0], 0.5)}")
    print(f"list memory vs unzip -l    {verdict(listing['kit list'][1] / listing['unzip -l'][1], 2.0)}")
    for kind in ("deflate", "Deflate64"):
        for action, kit, peers in (("extract", "kit extract", ("unzip -q -o", "7zz x", "bsdtar -x")),
                                   ("test", "kit test", ("unzip -tq", "7zz t", "bsdtar -xO"))):
            row = results[f"{action} ({kind})"]
            ratios = ", ".join(f"{row[kit][0] / row[p][0]:.2f} x {p}" for p in peers if p in row)
            print(f"{action} {kind:9s} {ratios}")
    for action, kit, peer in (("extract", "kit extract", "bsdtar -x"), ("test", "kit test", "bsdtar -xO")):
        row = results[f"{action} (deflate)"]
        print(f"{action} vs bsdtar{' ' * (13 - len(action))}{verdict(row[kit][0] / row[peer][0], 0.66)}")


if __name__ == "__main__":
    main()
