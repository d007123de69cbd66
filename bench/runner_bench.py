#!/usr/bin/env python3
"""Times the runner's listing of a 200,000-member archive into records against `unzip -l`.

usage: bench/runner_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_runner_list` first. The archive is
made once in WORK_DIR (default /tmp/parvel-bench-runner) with Python's zipfile and kept for later runs.
Prints each side's best wall time of five runs and peak memory, then the two ratios and whether they
meet the targets (wall <= 0.5 x, memory <= 2 x).
"""
import os
import subprocess
import sys
import time
import zipfile

MEMBERS = 200_000
RUNS = 5


def make_archive(path):
    if os.path.exists(path):
        return
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for i in range(MEMBERS):
            folder = f"tree/d{i // 1000:03d}"
            if i % 1000 == 0:
                archive.writestr(zipfile.ZipInfo(folder + "/", date_time=(2024, 3, 4, 13, 5, 8)), b"")
            info = zipfile.ZipInfo(f"{folder}/file_{i:06d}.txt", date_time=(2024, 3, 4, 13, 5, 8))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, f"member {i}\n".encode() * (1 + i % 7))
    os.replace(tmp, path)


def measure(argv):
    """Best wall time over RUNS and the peak resident set (KiB) of the child."""
    best, peak = None, 0
    for _ in range(RUNS):
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{argv[0]} failed: {child.stderr.read().decode(errors='replace')}")
        best = wall if best is None else min(best, wall)
        peak = max(peak, usage.ru_maxrss)
    return best, peak


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/parvel-bench-runner"
    os.makedirs(work, exist_ok=True)
    archive = os.path.join(work, "members200k.zip")
    make_archive(archive)
    driver = os.path.join(build, "bench", "parvel_bench_runner_list")
    check = subprocess.run([driver, archive], capture_output=True, text=True)
    print("runner:", check.stdout.strip())
    if check.returncode != 0:
        sys.exit("the runner could not list the archive")

    ours_wall, ours_peak = measure([driver, archive])
    peer_wall, peer_peak = measure(["unzip", "-l", archive])
    wall_ratio, peak_ratio = ours_wall / peer_wall, ours_peak / peer_peak
    print(f"ListZipMembers: {ours_wall:.3f} s, {ours_peak / 1024:.1f} MiB peak")
    print(f"unzip -l:       {peer_wall:.3f} s, {peer_peak / 1024:.1f} MiB peak")
    print(f"wall ratio {wall_ratio:.2f} (target <= 0.50) {'ok' if wall_ratio <= 0.5 else 'MISSED'}")
    print(f"peak ratio {peak_ratio:.2f} (target <= 2.00) {'ok' if peak_ratio <= 2.0 else 'MISSED'}")


if __name__ == "__main__":
    main()
