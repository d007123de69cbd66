#!/usr/bin/env python3
"""Times the engine reading a large compiled-help file against 7-Zip: one small topic at the far end of the file,
and the whole file, with the wall time, the CPU time and the peak memory of each side, in one run.

usage: bench/chm_bench.py [--runs N] [--cores LIST] [--library PATH] [--before PATH] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_engine_run` first. The help file is compiled once
by chmcmd into WORK_DIR (default /tmp/parvel-bench-chm) and kept: about 120 MB of text in 2,000 topics of words
and numbers, then a 32-byte topic last. --library times another build of libParvelEngine.so through the driver
(default BUILD_DIR/suite/libParvelEngine.so); --before adds an older build to every row. Every tool of a row runs
N times (default 5) after one warm-up round, interleaved, each into an emptied folder, pinned with --cores. Prints
per tool the median wall time, CPU time and peak memory, and the engine's median ratios of the runs side by side
(wall, CPU, memory) to 7zz against the row's target (one topic <= 2.00 wall and memory, the whole file <= 1.00),
and the machine's load average before and after.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, emptied, load_text, median_peak, median_wall, paired_ratio,  # noqa: E402
                          peak_ratio, run_timed, take_turns, verdict)

TOPICS = 2000
TOPIC_BYTES = 60000
SMALL = "zz/small.html"
SMALL_TEXT = "<html><body>small</body></html>\n"  # 32 bytes
TARGETS = {"CHM one topic": 2.0, "CHM whole file": 1.0}
WORDS = ["compiled ", "help ", "topic ", "index ", "window\n", "reset ", "<p>", "</p>\n", "archive ", "interval "]


def make_help_file(work):
    """The compiled file, made once: chmcmd compiles the topics in the order the project lists them."""
    chm = os.path.join(work, "big.chm")
    if os.path.exists(chm):
        return chm
    source = os.path.join(work, "src")
    shutil.rmtree(source, ignore_errors=True)
    random.seed(72)
    names = []
    for i in range(TOPICS):
        name = f"t{i // 100:02d}/topic{i:04d}.html"
        os.makedirs(os.path.join(source, os.path.dirname(name)), exist_ok=True)
        parts, size = [], 0
        while size < TOPIC_BYTES:
            part = random.choice(WORDS) + str(random.randrange(100000))
            parts.append(part)
            size += len(part)
        with open(os.path.join(source, name), "w") as out:
            out.write("".join(parts))
        names.append(name)
    os.makedirs(os.path.join(source, os.path.dirname(SMALL)), exist_ok=True)
    with open(os.path.join(source, SMALL), "w") as out:
        out.write(SMALL_TEXT)
    names.append(SMALL)
    with open(os.path.join(source, "big.hhp"), "w") as out:
        out.write("[OPTIONS]\nCompiled file=big.chm\nDefault topic=" + names[0] + "\nTitle=Big\n\n[FILES]\n")
        out.write("\n".join(names) + "\n")
    subprocess.run(["chmcmd", "big.hhp"], cwd=source, check=True, stdout=subprocess.DEVNULL)
    os.replace(os.path.join(source, "big.chm"), chm)
    shutil.rmtree(source)
    return chm


def run_once(tool):
    _, argv, out, check = tool
    emptied(out)
    timing = run_timed(argv, cwd=out, peak=True)
    if check and not check(out):
        sys.exit(f"{' '.join(argv[:6])} did not write what it was asked for")
    return timing


def median_cpu(timings):
    return statistics.median(t.cpu for t in timings)


def cpu_ratio(ours, peer):
    return statistics.median(a.cpu / max(b.cpu, 1e-3) for a, b in zip(ours, peer))


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-chm")
    parser.add_argument("--library", help="the libParvelEngine.so to time")
    parser.add_argument("--before", help="an older libParvelEngine.so to time beside it")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    driver = os.path.join(build, "bench", "parvel_bench_engine_run")
    library = os.path.abspath(args.library or os.path.join(build, "suite", "libParvelEngine.so"))
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    chm = make_help_file(work)
    out = os.path.join(work, "out")
    listing = os.path.join(work, "one.txt")
    with open(listing, "w") as names:
        names.write(SMALL + "\n")
    pin = ["taskset", "-c", args.cores] if args.cores else []

    def small_written(folder):
        with open(os.path.join(folder, SMALL) if os.path.exists(os.path.join(folder, SMALL))
                  else os.path.join(folder, os.path.basename(SMALL))) as got:
            return got.read() == SMALL_TEXT

    def whole_written(folder):
        return small_written(folder) and os.path.getsize(os.path.join(folder, "t19/topic1999.html")) >= TOPIC_BYTES

    rows = [
        ("CHM one topic", small_written, [
            ("engine", [driver, library, "extract", chm, out, listing]),
            ("7zz e", ["7zz", "e", "-y", "-bd", "-o" + out, chm, SMALL])]),
        ("CHM whole file", whole_written, [
            ("engine", [driver, library, "extract", chm, out]),
            ("7zz x", ["7zz", "x", "-y", "-bd", "-o" + out, chm])]),
    ]
    print(f"{chm}: {os.path.getsize(chm) / 1e6:.1f} MB, {TOPICS} topics of {TOPIC_BYTES} bytes and one of "
          f"{len(SMALL_TEXT)}; engine {library}")
    print(f"one warm-up round, median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
          f"load average {load_text()} of {os.cpu_count()} cores")
    for title, check, tools in rows:
        if args.before:
            tools.append(("before", [driver, os.path.abspath(args.before)] + tools[0][1][2:]))
        jobs = [(name, (name, pin + argv, out, check)) for name, argv in tools]
        for _, job in jobs:
            run_once(job)
        results = take_turns(jobs, args.runs, run_once)
        peer_name = tools[1][0]
        engine, peer = results["engine"], results[peer_name]
        target = TARGETS[title]
        print(f"{title}: engine x wall {verdict(paired_ratio(engine, peer), target)}, "
              f"x CPU {verdict(cpu_ratio(engine, peer), target)}, "
              f"x memory {verdict(peak_ratio(engine, peer), max(target, 1.0))} of {peer_name}")
        for name, timings in results.items():
            print(f"    {name:8s} wall {median_wall(timings):7.3f} s  CPU {median_cpu(timings):7.3f} s  "
                  f"peak {median_peak(timings) / 1024:7.1f} MiB")
    print(f"load average at the end {load_text()}")
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
