#!/usr/bin/env python3
"""Times creating an archive of a ~200 MB tree at level 6: the ZIP kit against `zip -6`, `7zz a -tzip -mx5`
and bsdtar, in one run, on the same input.

usage: bench/zip_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_create` first. The input tree (a copy of
/usr/include and some large shared libraries, about 200 MB of real files) is made once in WORK_DIR (default
/tmp/parvel-bench-zip) and kept for later runs. Prints each tool's best wall time of three runs and the archive
size, then the ratios against the targets (wall <= 0.5 x 7-Zip's, size <= Info-ZIP's).
"""
import glob
import os
import shutil
import subprocess
import sys
import time

RUNS = 3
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


def measure(argv, archive, cwd):
    best = None
    for _ in range(RUNS):
        if os.path.exists(archive):
            os.remove(archive)
        start = time.perf_counter()
        done = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{argv[0]} failed: {done.stderr.decode(errors='replace')}")
        best = wall if best is None else min(best, wall)
    return best, os.path.getsize(archive)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/parvel-bench-zip"
    os.makedirs(work, exist_ok=True)
    tree = os.path.join(work, "tree")
    make_tree(tree)
    print(f"input: {tree_size(tree) / 1e6:.1f} MB in {tree}")
    driver = os.path.join(build, "bench", "parvel_bench_zip_create")
    out = os.path.join(work, "out.zip")
    tools = [
        ("kit (compFactor 6)", [driver, out, tree, "6"]),
        ("zip -6", ["zip", "-6", "-r", "-q", "-D", out, "."]),
        ("7zz -mx5", ["7zz", "a", "-tzip", "-mx5", "-bd", "-bso0", out, "."]),
        ("bsdtar", ["bsdtar", "--format", "zip", "-cf", out, "."]),
    ]
    results = {}
    for name, argv in tools:
        results[name] = measure(argv, out, tree)
        print(f"{name:20s} {results[name][0]:8.3f} s {results[name][1] / 1e6:9.2f} MB")
    os.remove(out)
    ours, info_zip, seven = results["kit (compFactor 6)"], results["zip -6"], results["7zz -mx5"]
    wall = ours[0] / seven[0]
    size = ours[1] / info_zip[1]
    print(f"wall vs 7-Zip    {wall:.2f} (target <= 0.50) {'ok' if wall <= 0.5 else 'MISSED'}")
    print(f"wall vs Info-ZIP {ours[0] / info_zip[0]:.2f}")
    print(f"wall vs bsdtar   {ours[0] / results['bsdtar'][0]:.2f}")
    print(f"size vs Info-ZIP {size:.4f} (target <= 1.0) {'ok' if size <= 1.0 else 'MISSED'}")


if __name__ == "__main__":
    main()
