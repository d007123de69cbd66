#!/usr/bin/env python3
"""Times the extraction of a selection against the extraction of everything and against the peer that reads the same
list: the engine on a TAR of 20,000 members with 1,000 selected (GNU tar -T), the ZIP kit on a ZIP of 100,000
members with 16,000 selected (unzip with the names as arguments), in one run.

usage: bench/selection_bench.py [--runs N] [--cores LIST] [--before DIR] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_engine_run parvel_bench_unzip_run` first.
BUILD_DIR and WORK_DIR may be relative. The archives and their lists are made once in WORK_DIR (default
/tmp/parvel-bench-selection) and kept: small members in folders of 1,000, the listed members spread evenly over
each archive (in an order that is not the archive's). --before DIR adds an older build to every row (DIR
holds its parvel_bench_engine_run, parvel_bench_unzip_run and libParvelEngine.so), run in turn with the others. Every
tool of a row runs N times (default 3) after one warm-up round, interleaved with the others, each run after a sync and
into an emptied folder; with --cores every tool is pinned to those cores (taskset). Prints each tool's median wall
time, our ratio to each (the median of the ratios of the runs side by side, with the lowest and highest), and the
target: the selection costs no more than the whole extraction (ratio <= 1.0).
"""
import io
import os
import shutil
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, emptied, load_text, median_wall, paired_ratio, run_timed,  # noqa: E402
                          spread, take_turns, verdict)

TAR_MEMBERS, TAR_SELECTED = 20_000, 1_000
ZIP_MEMBERS, ZIP_SELECTED = 100_000, 16_000


def member_name(i):
    return f"d{i // 1000:03d}/member{i:06d}.txt"


def member_text(i):
    return (f"small member {i}\n" * (1 + i % 5)).encode()


def write_list(path, members, count):
    # Evenly spread over the archive, in an order that is not the archive's.
    chosen = [member_name(j * members // count) for j in range(count)]
    chosen = chosen[1::2] + chosen[0::2]
    with open(path, "w") as out:
        out.write("".join(name + "\n" for name in chosen))
    return path


def make_inputs(work):
    tar = os.path.join(work, "many.tar")
    if not os.path.exists(tar):
        with tarfile.open(tar + ".part", "w", format=tarfile.GNU_FORMAT) as archive:
            for i in range(TAR_MEMBERS):
                data = member_text(i)
                info = tarfile.TarInfo(member_name(i))
                info.size, info.mtime, info.mode = len(data), 1_700_000_000, 0o644
                archive.addfile(info, io.BytesIO(data))
        os.replace(tar + ".part", tar)
    zip_path = os.path.join(work, "many.zip")
    if not os.path.exists(zip_path):
        with zipfile.ZipFile(zip_path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
            for i in range(ZIP_MEMBERS):
                archive.writestr(member_name(i), member_text(i))
        os.replace(zip_path + ".part", zip_path)
    return (tar, write_list(os.path.join(work, "tar.list"), TAR_MEMBERS, TAR_SELECTED),
            zip_path, write_list(os.path.join(work, "zip.list"), ZIP_MEMBERS, ZIP_SELECTED))


def rows(build, before, work):
    tar, tar_list, zip_path, zip_list = make_inputs(work)
    out = os.path.join(work, "out")
    engine = lambda folder, library, *rest: [os.path.join(folder, "parvel_bench_engine_run"), library, "extract",
                                             tar, out, *rest]
    kit = lambda folder, *rest: [os.path.join(folder, "parvel_bench_unzip_run"), "extract", zip_path, out, *rest]
    library = os.path.join(build, "suite", "libParvelEngine.so")
    with open(zip_list) as names:
        zip_names = names.read().split()
    tar_row = [("engine 1,000", engine(os.path.join(build, "bench"), library, tar_list)),
               ("engine all", engine(os.path.join(build, "bench"), library)),
               ("tar -x -T", ["tar", "-xf", tar, "-C", out, "-T", tar_list])]
    zip_row = [("kit 16,000", kit(os.path.join(build, "bench"), zip_list)),
               ("kit all", kit(os.path.join(build, "bench"))),
               ("unzip NAMES", ["unzip", "-q", "-o", zip_path, "-d", out] + zip_names)]
    if before:
        tar_row.append(("before 1,000", engine(before, os.path.join(before, "libParvelEngine.so"), tar_list)))
        zip_row.append(("before 16,000", kit(before, zip_list)))
    return out, [(f"TAR {TAR_SELECTED:,} of {TAR_MEMBERS:,}", tar_row),
                 (f"ZIP {ZIP_SELECTED:,} of {ZIP_MEMBERS:,}", zip_row)]


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-selection")
    parser.set_defaults(runs=3)
    parser.add_argument("--before", help="a folder with an older build's drivers and libParvelEngine.so")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    before = os.path.abspath(args.before) if args.before else None
    out, table = rows(os.path.abspath(args.build), before, work)
    pin = ["taskset", "-c", args.cores] if args.cores else []
    print(f"one warm-up round, median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
          f"load average {load_text()} of {os.cpu_count()} cores")

    def run_one(argv):
        emptied(out)
        return run_timed(pin + argv)

    for title, tools in table:
        take_turns(tools, 1, run_one)
        results = take_turns(tools, args.runs, run_one)
        ours = tools[0][0]
        print(f"-- {title}")
        for name, timings in results.items():
            line = f"{name:14s} {median_wall(timings):8.3f} s"
            if name != ours:
                low, high = spread(results[ours], timings)
                line += f"  {ours} x {paired_ratio(results[ours], timings):.3f} (runs {low:.2f}-{high:.2f})"
            print(line)
        whole = tools[1][0]
        print(f"{title}: selection x whole {verdict(paired_ratio(results[ours], results[whole]), 1.0)}")
    shutil.rmtree(out, ignore_errors=True)
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
