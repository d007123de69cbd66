#!/usr/bin/env python3
"""Times the runner's listing (the members as the archive window keeps them) against `unzip -l`, `7zz l` and
`bsdtar -tvf`, on a 200,000-member archive of one date, on the same members dated apart, on 146,000 real
names and dates from /usr, on the mixed tree, and against `unzip -l` on 1,000,000 real names.

usage: bench/runner_bench.py [--runs N] [--cores LIST] [--rows KEYS] [--before DRIVER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_runner_list` first. The inputs are made once in
WORK_DIR (default /tmp/parvel-bench-runner) and kept for later runs: the many-member archives with Python's zipfile
(one date for all; a date of its own for each member; the first 146,000 entries of /usr with their names and
times, and those again under counter folders up to 1,000,000), the mixed tree (the one the writing side's
benchmark uses) zipped by Info-ZIP at level 6. The tools take turns for N runs each (default 5), after one warm-up
run each, every run after a sync; with --cores every tool is pinned to those cores (taskset). Peak memory is each
program's own, from GNU time. --rows keeps only the rows named (comma-separated: one-date, dates, usr, mixed,
usr-1m) and makes only their inputs; --before adds an older build of the driver to every row, in turn with the
others. Prints each tool's median wall time and peak memory with their range, our ratio to the fastest peer, the
ratios to `unzip -l` against the targets (wall <= 0.2 x, CPU time <= 0.4 x, the peer's system time counted as
ours is): the medians of the ratios of the runs side by side, with the lowest and highest; our peak memory against
24 bytes a member plus 8 MiB, and its ratio to unzip's; with --before also the older build's ratios and ours to it.
"""
import os
import statistics
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, cpu_ratio, load_text, median_peak, median_wall,  # noqa: E402
                          paired_ratio, peak_ratio, ratio_to_fastest, run_timed, spread, take_turns, verdict)
from zip_bench import make_mixed_tree, zipped_tree  # noqa: E402  the mixed tree the writing side uses

MEMBERS = 200_000
REAL_MEMBERS = 146_000
MILLION = 1_000_000
WALL_TARGET = 0.2
CPU_TARGET = 0.4  # user and system time, of unzip as of ours
PEAK_TARGET = 3.0
PEAK_PER_MEMBER = 24  # bytes, on top of PEAK_BASE
PEAK_BASE = 8 * 1024 * 1024
PEERS = [("unzip -l", ["unzip", "-l"]), ("7zz l", ["7zz", "l"]), ("bsdtar -tvf", ["bsdtar", "-tvf"])]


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


def make_varied_dates(path, members=MEMBERS):
    """The same members, each dated two days, an hour and a minute after the one before from 1990 on, so
    that no two share a date and they cross every change of the clock over three decades; made once."""
    if os.path.exists(path):
        return
    tmp = path + ".part"
    start = time.mktime((1990, 1, 1, 0, 0, 0, 0, 0, -1))
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for i in range(members):
            when = time.localtime(start + i * (2 * 86400 + 3660) % (34 * 365 * 86400))
            info = zipfile.ZipInfo(f"tree/d{i // 1000:03d}/file_{i:06d}.txt", date_time=tuple(when[:6]))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, f"member {i}\n".encode() * (1 + i % 7))
    os.replace(tmp, path)


def real_entries(root="/usr", members=REAL_MEMBERS):
    """(name, date, bytes) of the first entries found under root (folders, files and links), in the order a sorted
    walk finds them, each file holding its own name's bytes. Dates before 1980 become 1980-01-01."""
    entries = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        found = [(folder, os.path.relpath(folder, "/") + "/", b"")]
        found += [(os.path.join(folder, name), os.path.relpath(os.path.join(folder, name), "/"), name.encode())
                  for name in sorted(files)]
        for full, name, data in found:
            try:
                status = os.lstat(full)
            except OSError:
                continue
            entries.append((name, max(tuple(time.localtime(status.st_mtime)[:6]), (1980, 1, 1, 0, 0, 0)), data))
            if len(entries) == members:
                return entries
    return entries


def make_real_names(path, members=REAL_MEMBERS):
    """The real entries of /usr, stored; beyond the REAL_MEMBERS of the walk they come again under counter
    folders (copy1/usr/..., copy2/usr/...) until there are members of them, so that a big listing keeps the
    shape of real names. Made once."""
    if os.path.exists(path):
        return
    tmp = path + ".part"
    entries = real_entries(members=min(members, REAL_MEMBERS))
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_STORED) as archive:
        for i in range(members):
            name, when, data = entries[i % len(entries)]
            copy = i // len(entries)
            archive.writestr(zipfile.ZipInfo(f"copy{copy}/{name}" if copy else name, date_time=when), data)
    os.replace(tmp, path)


def compare(name, driver, archive, pin, runs, before=None, peers=PEERS):
    # The driver's line goes to a file of its own: the work folder is only read, by runs side by side too.
    with tempfile.NamedTemporaryFile("r") as line:
        check = run_timed([driver, archive], stdout_path=line.name)
        told = line.read().strip()
    print(f"{name}: runner {told} ({check.wall:.3f} s)")
    fields = told.split()
    members = int(fields[fields.index("listed") + 1])
    tools = [("ListZipMembers", [driver, archive])] + [(tool, argv + [archive]) for tool, argv in peers]
    if before:
        tools.append(("before", [before, archive]))
    print(f"  load average before: {load_text()}")
    take_turns(tools, 1, lambda argv: run_timed(pin + argv))  # warm-up
    results = take_turns(tools, runs, lambda argv: run_timed(pin + argv, peak=True))
    print(f"  load average after:  {load_text()}")
    for tool, _ in tools:
        walls = [t.wall for t in results[tool]]
        peaks = [t.peak / 1024 for t in results[tool]]
        cpu = statistics.median(t.cpu for t in results[tool])
        print(f"  {tool:15} wall {median_wall(results[tool]):.3f} s ({min(walls):.3f}-{max(walls):.3f}), "
              f"cpu {cpu:.3f} s, peak {median_peak(results[tool]) / 1024:.1f} MiB ({min(peaks):.1f}-{max(peaks):.1f})")
    ours, unzip = results["ListZipMembers"], results["unzip -l"]
    print(f"  {ratio_to_fastest(results, 'ListZipMembers', [tool for tool, _ in peers])}")
    low, high = spread(ours, unzip)
    print(f"  wall x unzip -l {verdict(paired_ratio(ours, unzip), WALL_TARGET)} (runs {low:.3f}-{high:.3f})")
    print(f"  peak x unzip -l {verdict(peak_ratio(ours, unzip), PEAK_TARGET)}")
    # CPU time, which the load of the machine disturbs less than the wall time of a tenth of a second.
    print(f"  cpu x unzip -l {verdict(cpu_ratio(ours, unzip), CPU_TARGET)}")
    peak = median_peak(ours) * 1024
    print(f"  peak {peak / 2**20:.1f} MiB, {(peak - PEAK_BASE) / max(1, members):.1f} bytes a member over 8 MiB "
          f"(target <= {PEAK_PER_MEMBER}) {'ok' if peak <= PEAK_BASE + PEAK_PER_MEMBER * members else 'MISSED'}")
    if before:
        old = results["before"]
        low, high = spread(ours, old)
        print(f"  before: wall x unzip -l {paired_ratio(old, unzip):.2f}, cpu x unzip -l {cpu_ratio(old, unzip):.2f}, "
              f"peak x unzip -l {peak_ratio(old, unzip):.2f}; "
              f"ours x before: wall {paired_ratio(ours, old):.2f} (runs {low:.2f}-{high:.2f}), "
              f"peak {peak_ratio(ours, old):.2f}")


def main():
    parser = bench_arguments(__doc__.splitlines()[0], "/tmp/parvel-bench-runner")
    parser.add_argument("--rows", help="only these rows, comma-separated: one-date, dates, usr, mixed, usr-1m")
    parser.add_argument("--before", help="an older parvel_bench_runner_list to time beside ours")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_runner_list")
    before = os.path.abspath(args.before) if args.before else None
    pin = ["taskset", "-c", args.cores] if args.cores else []
    # (key, title, input's file name, maker, peers): a peer that takes tens of seconds a run on a million
    # members sits that row out.
    rows = [("one-date", "200,000 small members", "members200k.zip", make_archive, PEERS),
            ("dates", "200,000 small members of varied dates", "members200k-dates.zip", make_varied_dates, PEERS),
            ("usr", "146,000 names and dates of /usr", "usr-names.zip", make_real_names, PEERS),
            ("mixed", "the mixed tree", "mixed.zip", None, PEERS),
            ("usr-1m", "1,000,000 names and dates of /usr", "usr-names-1m.zip",
             lambda path: make_real_names(path, MILLION), PEERS[:1])]
    wanted = [key.strip() for key in args.rows.split(",")] if args.rows else None
    for key, title, file_name, maker, peers in rows:
        if wanted and key not in wanted:
            continue
        archive = os.path.join(work, file_name)
        if maker:
            maker(archive)
        else:
            make_mixed_tree(os.path.join(work, "mixed"))
            archive = zipped_tree(os.path.join(work, "mixed"), archive)
        compare(title, driver, archive, pin, args.runs, before, peers)


if __name__ == "__main__":
    main()
