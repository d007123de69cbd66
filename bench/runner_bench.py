#!/usr/bin/env python3
"""Times the runner's listing into records against `unzip -l`, on a 200,000-member archive and on the mixed tree.

usage: bench/runner_bench.py [--cores LIST] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_runner_list` first. The inputs are
made once in WORK_DIR (default /tmp/parvel-bench-runner) and kept for later runs: the many-member
archive with Python's zipfile, the mixed tree (the one the writing side's benchmark uses) zipped by
Info-ZIP at level 6. The two sides take turns for five runs each, every run after a sync; with --cores
both are pinned to those cores (taskset). Peak memory is the child's own, from GNU time
(`/usr/bin/time -f %M`): the resource usage Python reports for a child also counts the memory of the
Python process that started it. Prints each side's median wall time and peak memory with their range,
the load average, then the two ratios and whether they meet the targets (wall <= 0.15 x, memory <= 3 x).
"""
import argparse
import os
import statistics
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zip_bench import make_mixed_tree  # noqa: E402  the mixed tree the writing side uses

MEMBERS = 200_000
RUNS = 5
WALL_TARGET = 0.15
PEAK_TARGET = 3.0


def make_archive(path, members=MEMBERS):
    """An archive of small text members in folders of 1,000 (each with its folder entry), made once."""
    if os.path.exists(path):
        return
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for i in range(members):
            folder = f"tree/d{i // 1000:03d}"
            if i % 1000 == 0:
                archive.writestr(zipfile.ZipInfo(folder + "/", date_time=(2024, 3, 4, 13, 5, 8)), b"")
            info = zipfile.ZipInfo(f"{folder}/file_{i:06d}.txt", date_time=(2024, 3, 4, 13, 5, 8))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, f"member {i}\n".encode() * (1 + i % 7))
    os.replace(tmp, path)


def make_mixed_archive(work):
    """The mixed tree zipped by Info-ZIP, made once."""
    tree = os.path.join(work, "mixed")
    make_mixed_tree(tree)
    path = os.path.join(work, "mixed.zip")
    if not os.path.exists(path):
        subprocess.run(["zip", "-6", "-r", "-q", path + ".part", "."], cwd=tree, check=True)
        os.replace(path + ".part", path)
    return path


GNU_TIME = "/usr/bin/time"


def run_once(argv):
    """Wall time and the child's peak resident set (KiB) of one run, after a sync."""
    os.sync()
    peak_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"runner-bench-peak-{os.getpid()}")
    start = time.perf_counter()
    done = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak_file] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[0]} failed: {done.stderr.decode(errors='replace')}")
    with open(peak_file) as f:
        peak = int(f.read().split()[-1])
    os.remove(peak_file)
    return wall, peak


def measure(sides):
    """Every run's (wall, peak KiB) per side; the sides take turns run by run."""
    runs = {name: [] for name, _ in sides}
    for _ in range(RUNS):
        for name, argv in sides:
            runs[name].append(run_once(argv))
    return runs


def summary(values, unit, scale=1.0):
    values = [v * scale for v in values]
    return f"{statistics.median(values):.3f} {unit} ({min(values):.3f}-{max(values):.3f})"


def compare(name, driver, archive, pin):
    check = subprocess.run([driver, archive], capture_output=True, text=True)
    print(f"{name}: runner {check.stdout.strip()}")
    if check.returncode != 0:
        sys.exit("the runner could not list the archive")
    print(f"  load average before: {open('/proc/loadavg').read().strip()}")
    runs = measure([("ours", pin + [driver, archive]), ("peer", pin + ["unzip", "-l", archive])])
    print(f"  load average after:  {open('/proc/loadavg').read().strip()}")
    for side, label in (("ours", "ListZipMembers"), ("peer", "unzip -l")):
        print(f"  {label:15} wall {summary([w for w, _ in runs[side]], 's')}, "
              f"peak {summary([p for _, p in runs[side]], 'MiB', 1 / 1024)}")
    wall_ratio = statistics.median(o[0] / p[0] for o, p in zip(runs["ours"], runs["peer"]))
    peak_ratio = statistics.median(o[1] / p[1] for o, p in zip(runs["ours"], runs["peer"]))
    print(f"  wall ratio {wall_ratio:.3f} (median of pairs; target <= {WALL_TARGET:.2f}) "
          f"{'ok' if wall_ratio <= WALL_TARGET else 'MISSED'}")
    print(f"  peak ratio {peak_ratio:.2f} (median of pairs; target <= {PEAK_TARGET:.2f}) "
          f"{'ok' if peak_ratio <= PEAK_TARGET else 'MISSED'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cores", help="pin both sides to these cores (taskset -c LIST)")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-runner")
    args = parser.parse_args()
    if not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} (package time) is needed for the children's peak memory")
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    many = os.path.join(work, "members200k.zip")
    make_archive(many)
    mixed = make_mixed_archive(work)
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_runner_list")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    compare("200,000 small members", driver, many, pin)
    compare("the mixed tree", driver, mixed, pin)


if __name__ == "__main__":
    main()
