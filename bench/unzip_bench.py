#!/usr/bin/env python3
"""Times the ZIP kit's reading side against Info-ZIP unzip, 7-Zip and bsdtar, in one run, on the same inputs.

usage: bench/unzip_bench.py [--runs N] [--cores LIST] [--rows TITLES] [--before DRIVER] [--before-runner DRIVER]
                            BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_unzip_run parvel_bench_runner_extract` first.
BUILD_DIR and WORK_DIR may be relative. Makes (once, kept in WORK_DIR, default /tmp/parvel-bench-unzip) the two ~200
MB trees of real files that the writing side's benchmark uses, "headers" and "mixed", each zipped at level 6 by
Info-ZIP, the headers tree also as Deflate64 by 7-Zip, and an archive of 200,000 small members. Every tool of a row
runs once to warm up, then N times (default 5), interleaved with the others so that a change of machine load meets
them all, each run after a sync; with --cores every tool is pinned to those cores (taskset). Peak memory is each
program's own, from GNU time. --rows keeps only the rows whose titles start with one of the comma-separated prefixes
(and makes only their inputs); --before adds an older build of the driver to every row, in turn with the others,
with its ratio to bsdtar. Two rows run only when --rows names them: "test (1M stored members)" and "extract (1M
stored members)", over an archive of a million small stored members in folders of a thousand (~220 MB, made once),
the kit and the runner (parvel_bench_runner_extract, built beside the driver) against unzip, with the targets: a test
<= 1.0 x unzip's wall time and <= 1.0 x its CPU time at <= 32 MiB peak, an extract <= 1.0 x unzip's wall time at
<= 64 MiB peak (its CPU ratio given beside); --before-runner adds an older parvel_bench_runner_extract (one that
takes --test) beside the runner in those rows, with the runner's ratio to it. Prints each tool's median wall time,
CPU time, peak memory and minor page faults, beside each peer's the kit's ratio to it (the median of the ratios of
the runs side by side) and the kit's ratio to the fastest peer of the row, then the targets: listing
<= 0.5 x `unzip -l`'s wall time and <= 2 x its peak memory; extract and test <= 0.66 x bsdtar's wall time on the
headers tree and <= 0.18 x on the mixed tree, the CPU time against the same targets.
"""
import os
import shutil
import statistics
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, cpu_ratio, emptied, load_text, median_faults, median_peak,  # noqa: E402
                          median_wall, paired_ratio, peak_ratio, ratio_to_fastest, run_timed, take_turns, verdict)
from zip_bench import make_mixed_tree, make_tree, tree_size, zipped_tree  # noqa: E402  the writing side's trees

SMALL_MEMBERS = 200_000
MILLION = 1_000_000
MILLION_WORDS = ["alpha", "beta", "gamma", "delta", "report", "notes", "image", "config", "module", "readme", "index",
                 "data"]


def make_inputs(work, wanted):
    """The inputs named in wanted (of headers, mixed, Deflate64, many), each made once and kept."""
    tree = os.path.join(work, "tree")
    mixed = os.path.join(work, "mixed")
    inputs = {}
    if "headers" in wanted or "Deflate64" in wanted:
        make_tree(tree)
    if "headers" in wanted:
        inputs["headers"] = zipped_tree(tree, os.path.join(work, "tree.zip"))
    if "mixed" in wanted:
        make_mixed_tree(mixed)
        inputs["mixed"] = zipped_tree(mixed, os.path.join(work, "mixed.zip"))
    if "Deflate64" in wanted:
        d64 = os.path.join(work, "tree-deflate64.zip")
        if not os.path.exists(d64):
            subprocess.run(["7zz", "a", "-tzip", "-mx5", "-mm=Deflate64", "-bd", "-bso0", d64 + ".part.zip", "."],
                           cwd=tree, check=True)
            os.replace(d64 + ".part.zip", d64)
        inputs["Deflate64"] = d64
    if "many" in wanted:
        many = os.path.join(work, "many.zip")
        if not os.path.exists(many):
            with zipfile.ZipFile(many + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
                for i in range(SMALL_MEMBERS):
                    z.writestr(f"d{i // 1000:03d}/member{i:06d}.txt", f"small member {i}\n" * (1 + i % 5))
            os.replace(many + ".part", many)
        inputs["many"] = many
    if "million" in wanted:
        million = os.path.join(work, "stored-1m.zip")
        if not os.path.exists(million):
            with zipfile.ZipFile(million + ".part", "w", zipfile.ZIP_STORED) as z:
                for i in range(MILLION):
                    folder = f"project/{MILLION_WORDS[(i // 1000) % 12]}_{i // 1000:04d}"
                    text = f"member {i} of the million\n" * (1 + i % 4)
                    z.writestr(f"{folder}/{MILLION_WORDS[i % 12]}-{i:07d}.txt", text)
            os.replace(million + ".part", million)
        inputs["million"] = million
    for name, path in inputs.items():
        print(f"input {name}: {os.path.getsize(path) / 1e6:.1f} MB, {path}")
    for name, root in (("headers", tree), ("mixed", mixed)):
        if os.path.isdir(root):
            print(f"tree {name}: {tree_size(root) / 1e6:.1f} MB")
    return inputs


def listing_row(driver, archive):
    return [("kit list", [driver, "list", archive], None), ("unzip -l", ["unzip", "-l", archive], None),
            ("7zz l", ["7zz", "l", archive], None), ("bsdtar -tvf", ["bsdtar", "-tvf", archive], None)]


def extract_row(driver, archive, out, bsdtar=True):
    row = [("kit extract", [driver, "extract", archive, out], out),
           ("unzip -q -o", ["unzip", "-q", "-o", archive, "-d", out], out),
           ("7zz x", ["7zz", "x", "-y", "-bd", "-bso0", f"-o{out}", archive], out)]
    return row + ([("bsdtar -x", ["bsdtar", "-xf", archive, "-C", out], out)] if bsdtar else [])


def test_row(driver, archive, bsdtar=True):
    row = [("kit test", [driver, "test", archive], None), ("unzip -tq", ["unzip", "-tq", archive], None),
           ("7zz t", ["7zz", "t", "-bd", "-bso0", archive], None)]
    return row + ([("bsdtar -xO", ["bsdtar", "-xOf", archive], None)] if bsdtar else [])


def measure_row(title, tools, runs, pin):
    """Every run of every tool of the row; the tools take turns run by run, after one warm-up run each."""
    def run_one(tool):
        _, argv, out = tool
        if out:
            emptied(out)
        return run_timed(pin + argv, peak=True)

    jobs = [(name, (name, argv, out)) for name, argv, out in tools]
    take_turns(jobs, 1, run_one)
    results = take_turns(jobs, runs, run_one)
    for _, _, out in tools:
        if out:
            shutil.rmtree(out, ignore_errors=True)
    kit = tools[0][0]
    print(f"-- {title} (median of {runs})")
    for name, timings in results.items():
        ratio = f"  kit x {paired_ratio(results[kit], timings):.2f}" if name != kit else ""
        cpu = statistics.median(t.cpu for t in timings)  # what a shared machine's load disturbs least
        print(f"{name:22s} {median_wall(timings):8.3f} s {cpu:8.3f} s cpu {median_peak(timings) / 1024:8.1f} MiB peak"
              f" {median_faults(timings):9.0f} faults{ratio}")
    peers = [name for name, _, _ in tools[1:] if name != "before" and not name.startswith("runner")]
    print(f"{'':22s} kit {ratio_to_fastest(results, kit, peers)}")
    return results


def runner_driver(driver):
    return os.path.join(os.path.dirname(driver), "parvel_bench_runner_extract")


# A million stored members: the kit and the runner the programs call, against Info-ZIP unzip alone (the others take
# minutes and gigabytes on it).
def million_test_row(driver, archive):
    return [("kit test", [driver, "test", archive], None),
            ("runner test", [runner_driver(driver), "--test", archive], None),
            ("unzip -tq", ["unzip", "-tq", archive], None)]


def million_extract_row(driver, archive, out):
    return [("kit extract", [driver, "extract", archive, out], out),
            ("runner extract", [runner_driver(driver), archive, out + "/"], out),
            ("unzip -q -o", ["unzip", "-q", "-o", archive, "-d", out], out)]


# (title, the input it reads, how its row is made)
ROWS = [("listing of the small members", "many", lambda d, a, out: listing_row(d, a)),
        ("listing of the mixed tree", "mixed", lambda d, a, out: listing_row(d, a))]
for _tree in ("headers", "mixed"):
    ROWS += [(f"extract ({_tree}, deflate)", _tree, lambda d, a, out: extract_row(d, a, out)),
             (f"test ({_tree}, deflate)", _tree, lambda d, a, out: test_row(d, a))]
# bsdtar has no Deflate64.
ROWS += [("extract (headers, Deflate64)", "Deflate64", lambda d, a, out: extract_row(d, a, out, bsdtar=False)),
         ("test (headers, Deflate64)", "Deflate64", lambda d, a, out: test_row(d, a, bsdtar=False))]
TARGETS = {"headers": 0.66, "mixed": 0.18}
# Big: made and run only when --rows names them.
MILLION_ROWS = [("test (1M stored members)", "million", lambda d, a, out: million_test_row(d, a)),
                ("extract (1M stored members)", "million", lambda d, a, out: million_extract_row(d, a, out))]
# (wall, CPU, peak MiB) against unzip: a test holds no per-member arrays; an extract keeps what it has, no CPU target.
MILLION_TARGETS = {"test": (1.0, 1.0, 32), "extract": (1.0, None, 64)}


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-unzip")
    parser.add_argument("--rows", help="only the rows whose titles start with one of these, comma-separated")
    parser.add_argument("--before", help="an older parvel_bench_unzip_run to time beside the kit")
    parser.add_argument("--before-runner", help="an older parvel_bench_runner_extract to time beside the runner")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    rows = [row for row in ROWS if not args.rows or any(row[0].startswith(p) for p in args.rows.split(","))]
    rows += [row for row in MILLION_ROWS if args.rows and any(row[0].startswith(p) for p in args.rows.split(","))]
    inputs = make_inputs(work, {source for _, source, _ in rows})
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_unzip_run")
    before = os.path.abspath(args.before) if args.before else None
    before_runner = os.path.abspath(args.before_runner) if args.before_runner else None
    out = os.path.join(work, "out")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    print(f"load average {load_text()} of {os.cpu_count()} cores{'; pinned to ' + args.cores if args.cores else ''}")

    results = {}
    for title, source, make_row in rows:
        tools = make_row(driver, inputs[source], out)
        if before:
            _, kit_argv, kit_out = tools[0]
            tools.append(("before", [before] + kit_argv[1:], kit_out))
        runner = next((tool for tool in tools if tool[0].startswith("runner ")), None)
        if before_runner and runner:
            tools.append(("runner before", [before_runner] + runner[1][1:], runner[2]))
        results[title] = measure_row(title, tools, args.runs, pin)

    for title in ("listing of the small members", "listing of the mixed tree"):
        if title not in results:
            continue
        row = results[title]
        print(f"{title}: wall x unzip -l {verdict(paired_ratio(row['kit list'], row['unzip -l']), 0.5)}, "
              f"memory x unzip -l {verdict(peak_ratio(row['kit list'], row['unzip -l']), 2.0)}")
    for tree in ("headers", "mixed"):
        for action, kit, peer in (("extract", "kit extract", "bsdtar -x"), ("test", "kit test", "bsdtar -xO")):
            row = results.get(f"{action} ({tree}, deflate)")
            if row is None:
                continue
            print(f"{action} ({tree}) x bsdtar {verdict(paired_ratio(row[kit], row[peer]), TARGETS[tree])}, "
                  f"cpu x {verdict(cpu_ratio(row[kit], row[peer]), TARGETS[tree])}"
                  + (f"; before x bsdtar {paired_ratio(row['before'], row[peer]):.2f}, "
                     f"cpu x {cpu_ratio(row['before'], row[peer]):.2f}" if before else ""))
    for action, peer in (("test", "unzip -tq"), ("extract", "unzip -q -o")):
        row = results.get(f"{action} (1M stored members)")
        if row is None:
            continue
        wall_target, cpu_target, peak_target = MILLION_TARGETS[action]
        for name in [name for name in row if name != peer]:
            # CPU time too: the load of a shared machine disturbs it less than the wall time.
            cpu = cpu_ratio(row[name], row[peer])
            print(f"{action} (1M) {name} x {peer} {verdict(paired_ratio(row[name], row[peer]), wall_target)}, "
                  f"cpu x {verdict(cpu, cpu_target) if cpu_target else f'{cpu:.2f}'}, "
                  f"peak MiB {verdict(median_peak(row[name]) / 1024, peak_target)}, "
                  f"faults x {median_faults(row[name]) / max(1, median_faults(row[peer])):.1f}")
        if "runner before" in row:
            runner = row[f"runner {action}"]
            print(f"{action} (1M) runner x runner before: wall {paired_ratio(runner, row['runner before']):.2f}, "
                  f"cpu {cpu_ratio(runner, row['runner before']):.2f}")
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
