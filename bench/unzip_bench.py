#!/usr/bin/env python3
"""Times the ZIP kit's reading side against Info-ZIP unzip, 7-Zip and bsdtar, in one run, on the same inputs.

usage: bench/unzip_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_unzip_run` first. Makes (once, kept in
WORK_DIR, default /tmp/parvel-bench-unzip) a ~200 MB tree of real files zipped at level 6, and an archive of
200,000 small members. Prints each tool's best wall time of three runs (and peak memory for the listing), then
the ratios against the targets: listing <= 0.5 x `unzip -l`'s wall time and <= 2 x its peak memory; extract and
test <= 0.66 x bsdtar's wall time.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zip_bench import make_tree, tree_size  # noqa: E402  the same ~200 MB tree the writing side uses

RUNS = 3
SMALL_MEMBERS = 200_000


def make_inputs(work):
    tree = os.path.join(work, "tree")
    make_tree(tree)
    big = os.path.join(work, "tree.zip")
    if not os.path.exists(big):
        subprocess.run(["zip", "-6", "-r", "-q", big + ".part", "."], cwd=tree, check=True)
        os.replace(big + ".part", big)
    many = os.path.join(work, "many.zip")
    if not os.path.exists(many):
        import zipfile
        with zipfile.ZipFile(many + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            for i in range(SMALL_MEMBERS):
                z.writestr(f"d{i // 1000:03d}/member{i:06d}.txt", f"small member {i}\n" * (1 + i % 5))
        os.replace(many + ".part", many)
    return tree, big, many


def run_once(argv):
    """Wall time and peak resident memory (KiB) of one run of argv. The peak comes from GNU time
    (package `time`) when it is there: a child's own rusage also counts the memory of the process
    that started it, which for this script is far more than `unzip -l` needs."""
    peak_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"unzip-bench-peak-{os.getpid()}")
    timed = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv if os.path.exists("/usr/bin/time") else argv
    start = time.perf_counter()
    done = subprocess.run(timed, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv[:3])} failed")
    if timed is argv:
        return wall, float("nan")
    with open(peak_file) as f:
        peak = int(f.read().split()[-1])
    os.remove(peak_file)
    return wall, peak


def measure(argv, out=None):
    best_wall, best_mem = None, None
    for _ in range(RUNS):
        if out:
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
        wall, mem = run_once(argv)
        best_wall = wall if best_wall is None else min(best_wall, wall)
        best_mem = mem if best_mem is None else min(best_mem, mem)
    if out:
        shutil.rmtree(out, ignore_errors=True)
    return best_wall, best_mem


def verdict(value, limit):
    return f"{value:.2f} (target <= {limit:.2f}) {'ok' if value <= limit else 'MISSED'}"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/parvel-bench-unzip"
    os.makedirs(work, exist_ok=True)
    tree, big, many = make_inputs(work)
    print(f"input: {tree_size(tree) / 1e6:.1f} MB tree, {os.path.getsize(big) / 1e6:.1f} MB zipped; "
          f"{SMALL_MEMBERS} small members in {os.path.getsize(many) / 1e6:.1f} MB")
    driver = os.path.join(build, "bench", "parvel_bench_unzip_run")
    out = os.path.join(work, "out")

    listing = {
        "kit list": measure([driver, "list", many]),
        "unzip -l": measure(["unzip", "-l", many]),
    }
    for name, (wall, mem) in listing.items():
        print(f"{name:22s} {wall:8.3f} s {mem / 1024:8.1f} MB peak")

    work_items = [
        ("kit extract", [driver, "extract", big, out], out),
        ("unzip -q -o", ["unzip", "-q", "-o", big, "-d", out], out),
        ("7zz x", ["7zz", "x", "-y", "-bd", "-bso0", f"-o{out}", big], out),
        ("bsdtar -x", ["bsdtar", "-xf", big, "-C", out], out),
        ("kit test", [driver, "test", big], None),
        ("unzip -tq", ["unzip", "-tq", big], None),
        ("7zz t", ["7zz", "t", "-bd", "-bso0", big], None),
        ("bsdtar -xO", ["bsdtar", "-xOf", big], None),
    ]
    times = {}
    for name, argv, dest in work_items:
        times[name] = measure(argv, dest)[0]
        print(f"{name:22s} {times[name]:8.3f} s")

    kit_list, unzip_list = listing["kit list"], listing["unzip -l"]
    print(f"list wall vs unzip -l    {verdict(kit_list[0] / unzip_list[0], 0.5)}")
    print(f"list memory vs unzip -l  {verdict(kit_list[1] / unzip_list[1], 2.0)}")
    print(f"extract vs bsdtar        {verdict(times['kit extract'] / times['bsdtar -x'], 0.66)}")
    print(f"test vs bsdtar           {verdict(times['kit test'] / times['bsdtar -xO'], 0.66)}")
    print(f"extract vs unzip, 7zz    {times['kit extract'] / times['unzip -q -o']:.2f}, "
          f"{times['kit extract'] / times['7zz x']:.2f}")
    print(f"test vs unzip -t, 7zz t  {times['kit test'] / times['unzip -tq']:.2f}, "
          f"{times['kit test'] / times['7zz t']:.2f}")


if __name__ == "__main__":
    main()
