#!/usr/bin/env python3
"""Times creating an archive of a ~200 MB tree: the ZIP kit against `7zz a -tzip`, Info-ZIP `zip` and bsdtar, in
one run, on the same input: deflate at level 6 (`-mx5` for 7-Zip), the same with AES-256, and Deflate64.

usage: bench/zip_bench.py [--runs N] [--cores LIST] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_create` first. BUILD_DIR and WORK_DIR may
be relative. The input tree (a copy of /usr/include and some large shared libraries, about 200 MB of real files)
is made once in WORK_DIR (default /tmp/parvel-bench-zip) and kept for later runs. Every tool of a row runs N times
(default 5), interleaved with the others so that a change of machine load meets them all, each run after a
sync; with --cores every tool is pinned to those cores (taskset). Prints each tool's median wall time and the
archive size, then the ratios against the targets (wall <= 0.5 x 7-Zip's, size <= Info-ZIP's where it has the
method).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

TARGET_BYTES = 200 * 1000 * 1000


def tree_size(root):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(root) for f in files
               if os.path.isfile(os.path.join(d, f)) and not os.path.islink(os.path.join(d, f)))


def make_tree(root):
    if os.path.isdir(root):
        return
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    # Links are copied as the files they point at (dangling ones left out), so every tool reads the same bytes.
    shutil.copytree("/usr/include", os.path.join(tmp, "include"), ignore_dangling_symlinks=True)
    libs = os.path.join(tmp, "lib")
    os.makedirs(libs)
    have = tree_size(tmp)
    candidates = sorted(glob.glob("/usr/lib/x86_64-linux-gnu/*.so*"), key=lambda p: -os.path.getsize(p))
    for lib in candidates:
        if have >= TARGET_BYTES:
            break
        if os.path.islink(lib) or not os.path.isfile(lib):
            continue
        size = os.path.getsize(lib)
        if size > 40 * 1000 * 1000:
            continue
        shutil.copy(lib, libs)
        have += size
    os.replace(tmp, root)


PASSWORD = "bench password"


def run_once(argv, archive, cwd):
    if os.path.exists(archive):
        os.remove(archive)
    os.sync()
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[0]} failed: {done.stderr.decode(errors='replace')}")
    return wall, os.path.getsize(archive)


def measure_row(tools, archive, cwd, runs, pin):
    """Median wall time and size per tool; the tools take turns run by run."""
    walls = {name: [] for name, _ in tools}
    sizes = {}
    for _ in range(runs):
        for name, argv in tools:
            wall, size = run_once(pin + argv, archive, cwd)
            walls[name].append(wall)
            sizes[name] = size
    os.remove(archive)
    return {name: (statistics.median(walls[name]), sizes[name]) for name, _ in tools}


def verdict(value, limit):
    return f"{value:.2f} (target <= {limit:.2f}) {'ok' if value <= limit else 'MISSED'}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", help="pin every tool to these cores, as taskset -c takes them")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-zip")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    tree = os.path.join(work, "tree")
    make_tree(tree)
    print(f"input: {tree_size(tree) / 1e6:.1f} MB in {tree}")
    # The tools run inside the tree, so every path they get is absolute.
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_zip_create")
    out = os.path.join(work, "out.zip")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    rows = [
        ("deflate", [
            ("kit (compFactor 6)", [driver, out, tree, "6"]),
            ("7zz -mx5", ["7zz", "a", "-tzip", "-mx5", "-bd", "-bso0", out, "."]),
            ("zip -6", ["zip", "-6", "-r", "-q", "-D", out, "."]),
            ("bsdtar", ["bsdtar", "--format", "zip", "-cf", out, "."]),
        ]),
        ("AES-256", [
            ("kit (compFactor 6, AES-256)", [driver, out, tree, "6", PASSWORD]),
            ("7zz -mx5 -mem=AES256", ["7zz", "a", "-tzip", "-mx5", "-mem=AES256", "-p" + PASSWORD, "-bd", "-bso0",
                                      out, "."]),
            ("bsdtar aes256", ["bsdtar", "--format", "zip", "--options", "zip:encryption=aes256", "--passphrase",
                               PASSWORD, "-cf", out, "."]),
        ]),
        ("Deflate64", [
            ("kit (compFactor 16)", [driver, out, tree, "16"]),
            ("7zz -mx5 -mm=Deflate64", ["7zz", "a", "-tzip", "-mx5", "-mm=Deflate64", "-bd", "-bso0", out, "."]),
        ]),
    ]
    for title, tools in rows:
        print(f"-- {title} (median of {args.runs})")
        results = measure_row(tools, out, tree, args.runs, pin)
        for name, (wall, size) in results.items():
            print(f"{name:30s} {wall:8.3f} s {size / 1e6:9.2f} MB")
        ours, seven = results[tools[0][0]], results[tools[1][0]]
        print(f"wall vs 7-Zip    {verdict(ours[0] / seven[0], 0.5)}")
        for name, (wall, size) in list(results.items())[2:]:
            print(f"wall vs {name:8s} {ours[0] / wall:.2f}")
        if title == "deflate":
            print(f"size vs Info-ZIP {verdict(ours[1] / results['zip -6'][1], 1.0)}")
        else:
            print(f"size vs 7-Zip    {ours[1] / seven[1]:.4f}")


if __name__ == "__main__":
    main()
