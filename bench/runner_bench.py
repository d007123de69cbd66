#!/usr/bin/env python3
"""Times the runner's listing of a 200,000-member archive into records against `unzip -l`.

usage: bench/runner_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_runner_list` first. The archive is
made once in WORK_DIR (default /tmp/parvel-bench-runner) with Python's zipfile and kept for later runs.
The two sides take turns for five runs each, every run after a sync. Peak memory is the child's own,
from GNU time (`/usr/bin/time -f %M`): the resource usage Python reports for a child also counts the
memory of the Python process that started it. Prints each side's median wall time and peak memory,
then the two ratios and whether they meet the targets (wall <= 0.5 x, memory <= 2 x).
"""
import os
import statistics
import subprocess
import sys
import time
import zipfile

MEMBERS = 200_000
RUNS = 5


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
    """Median wall time and peak (KiB) per side; the sides take turns run by run."""
    runs = {name: [] for name, _ in sides}
    for _ in range(RUNS):
        for name, argv in sides:
            runs[name].append(run_once(argv))
    return {name: (statistics.median(w for w, _ in got), statistics.median(p for _, p in got))
            for name, got in runs.items()}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else "/tmp/parvel-bench-runner"
    os.makedirs(work, exist_ok=True)
    archive = os.path.join(work, "members200k.zip")
    make_archive(archive)
    driver = os.path.join(build, "bench", "parvel_bench_runner_list")
    check = subprocess.run([driver, archive], capture_output=True, text=True)
    print("runner:", check.stdout.strip())
    if check.returncode != 0:
        sys.exit("the runner could not list the archive")

    if not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} (package time) is needed for the children's peak memory")
    results = measure([("ours", [driver, archive]), ("peer", ["unzip", "-l", archive])])
    (ours_wall, ours_peak), (peer_wall, peer_peak) = results["ours"], results["peer"]
    wall_ratio, peak_ratio = ours_wall / peer_wall, ours_peak / peer_peak
    print(f"ListZipMembers: {ours_wall:.3f} s, {ours_peak / 1024:.1f} MiB peak")
    print(f"unzip -l:       {peer_wall:.3f} s, {peer_peak / 1024:.1f} MiB peak")
    print(f"wall ratio {wall_ratio:.2f} (target <= 0.50) {'ok' if wall_ratio <= 0.5 else 'MISSED'}")
    print(f"peak ratio {peak_ratio:.2f} (target <= 2.00) {'ok' if peak_ratio <= 2.0 else 'MISSED'}")


if __name__ == "__main__":
    main()
