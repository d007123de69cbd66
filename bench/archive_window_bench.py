#!/usr/bin/env python3
"""Times the archive window on archives of 200,000 and 1,000,000 members.

usage: bench/archive_window_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_archive_window` first. Each archive
(made once in WORK_DIR, default /tmp/parvel-bench-window, with Python's zipfile) holds folders of 1,000
members and one folder of 50,000. Prints the driver's figures (first painted sorted rows, re-sort,
entering and leaving the 50,000-member folder, heap bytes per member), the peak memory measured by
/usr/bin/time, and the growth from 200k to 1M members.
"""
import os
import subprocess
import sys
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


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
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
