#!/usr/bin/env python3
"""Times the engine's extraction and test of TAR, GZIP, LHA and CAB against the peers a user would pick (bsdtar,
GNU tar, gzip and igzip where it is installed, lha, gcab, 7-Zip), in one run, on archives of the same trees.

usage: bench/engine_bench.py [--runs N] [--cores LIST] [--library PATH] [--before PATH] [--rows TITLES]
                             [--trees headers,mixed] [--into FOLDER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_engine_run` first. BUILD_DIR and WORK_DIR may be
relative. Each tree and its archives are made once in WORK_DIR/TREE (default /tmp/parvel-bench-engine) and kept:
"headers", a copy of /usr/include (links copied as the files they point at); "mixed", the ~200 MB tree of
documentation, headers and libraries the ZIP bench uses. The archives: a tar by bsdtar, its gzip by gzip -6, a
cabinet by gcab (MSZIP) and an LHA archive by the engine itself (lhasa's lha only reads). --library times another
build of libParvelEngine.so through the same driver (default BUILD_DIR/suite/libParvelEngine.so); --before adds an
older build of it to every row, run in turn with the others, and prints its ratio beside the engine's. Every tool of
a row runs N times (default 5) after one warm-up round, interleaved with the other tools of the row, each run after
a sync and into an emptied folder (WORK_DIR/TREE/out, or with --into one under FOLDER, such as /dev/shm: another
file system than the archives'); with --cores every tool is pinned to those cores (taskset). Peak memory is each
program's own, from GNU time. Prints each row's median wall times, CPU times (user and system) and peak memory, and
the engine's ratio to every peer, the median of the ratios of the runs side by side (with the lowest and highest),
of the wall time and of the CPU time; the row's verdict is its ratio to the fastest peer against the row's target
(LHA extract and test, CAB and TAR extract <= 0.50, GZIP extract and test <= 0.90 (igzip is the fastest peer where
installed), TAR test <= 0.80, the others <= 1.00; the CPU time against the same target), and the machine's load
average before and after.
"""
import os
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, cpu_ratio, load_text, median_peak, median_wall,  # noqa: E402
                          paired_ratio, run_timed, spread, take_turns, verdict)
from zip_bench import make_mixed_tree  # noqa: E402  the mixed tree the writing side uses

TARGETS = {"GZIP extract": 0.9, "GZIP test": 0.9, "TAR test": 0.8, "LHA extract": 0.5, "LHA test": 0.5,
           "CAB extract": 0.5, "TAR extract": 0.5}


def tree_size(root):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(root) for f in files)


def tree_files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files)


def make_headers_tree(tree):
    if os.path.isdir(tree):
        return
    shutil.rmtree(tree + ".part", ignore_errors=True)
    shutil.copytree("/usr/include", os.path.join(tree + ".part", "include"), ignore_dangling_symlinks=True)
    os.replace(tree + ".part", tree)


TREES = {"headers": make_headers_tree, "mixed": make_mixed_tree}


def make_inputs(work, make_tree, driver, library):
    tree = os.path.join(work, "tree")
    make_tree(tree)
    tops = sorted(os.listdir(tree))
    made = {name: os.path.join(work, name) for name in ("tree.tar", "tree.tar.gz", "tree.cab", "tree.lzh")}

    def build(name, argv, cwd=tree, stdout=None):
        if os.path.exists(made[name]):
            return
        part = made[name] + ".part"
        if os.path.exists(part):
            os.remove(part)
        if stdout:
            with open(part, "wb") as out:
                subprocess.run(argv, cwd=cwd, stdout=out, check=True)
        else:
            subprocess.run([a.replace("@OUT@", part) for a in argv], cwd=cwd, check=True, stdout=subprocess.DEVNULL)
        os.replace(part, made[name])

    build("tree.tar", ["bsdtar", "-cf", "@OUT@"] + tops)
    build("tree.tar.gz", ["gzip", "-6", "-c", made["tree.tar"]], stdout=True)
    build("tree.cab", ["gcab", "-c", "-z", "@OUT@"] + tree_files(tree))
    if not os.path.exists(made["tree.lzh"]):
        # The engine's LHA writer names the archive itself; it is made under its final name in a scratch folder.
        scratch = os.path.join(work, "lzh.part")
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(scratch)
        subprocess.run([driver, library, "add", os.path.join(scratch, "tree.lzh"), "0x1004"] + tops, cwd=tree,
                       check=True)
        os.replace(os.path.join(scratch, "tree.lzh"), made["tree.lzh"])
        shutil.rmtree(scratch)
    return tree, made


def figures(timings):
    """A tool's median wall time, CPU time and peak memory."""
    return (f"{median_wall(timings):7.3f} s, cpu {statistics.median(t.cpu for t in timings):7.3f} s, "
            f"{median_peak(timings) / 1024:6.1f} MiB")


def run_once(tool):
    _, argv, cwd, out, stdout_path = tool
    if out:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
    return run_timed(argv, cwd=cwd, stdout_path=stdout_path, peak=True)


def peer_rows(made, out, ours):
    """(title, [(tool, argv, cwd, folder emptied before each run, file that takes the tool's output)]): the engine
    first, then its peers."""
    seven_x = lambda name: ("7zz x", ["7zz", "x", "-y", "-bd", "-o" + out, made[name]], out, out, None)
    seven_t = lambda name: ("7zz t", ["7zz", "t", "-bd", made[name]], out, None, None)
    return [
        ("TAR extract", [("engine", ours("extract", "tree.tar"), out, out, None),
                         ("bsdtar -x", ["bsdtar", "-xf", made["tree.tar"], "-C", out], out, out, None),
                         ("tar -x", ["tar", "-xf", made["tree.tar"], "-C", out], out, out, None),
                         seven_x("tree.tar")]),
        ("TAR test", [("engine", ours("test", "tree.tar"), out, None, None),
                      ("bsdtar -xO", ["bsdtar", "-xOf", made["tree.tar"]], out, None, "/dev/null"),
                      ("tar -xO", ["tar", "-xOf", made["tree.tar"]], out, None, "/dev/null")]),
        ("GZIP extract", [("engine", ours("extract", "tree.tar.gz"), out, out, None),
                          ("gzip -dc", ["gzip", "-dc", made["tree.tar.gz"]], out, out,
                           os.path.join(out, "tree.tar"))]
         + ([("igzip -dc", ["igzip", "-dc", made["tree.tar.gz"]], out, out, os.path.join(out, "tree.tar"))]
            if shutil.which("igzip") else [])),
        ("GZIP test", [("engine", ours("test", "tree.tar.gz"), out, None, None),
                       ("gzip -t", ["gzip", "-t", made["tree.tar.gz"]], out, None, None)]
         + ([("igzip -t", ["igzip", "-t", made["tree.tar.gz"]], out, None, None)] if shutil.which("igzip") else [])),
        ("LHA extract", [("engine", ours("extract", "tree.lzh"), out, out, None),
                         ("lha xq", ["lha", "xq", made["tree.lzh"]], out, out, None), seven_x("tree.lzh")]),
        ("LHA test", [("engine", ours("test", "tree.lzh"), out, None, None),
                      ("lha tq", ["lha", "tq", made["tree.lzh"]], out, None, None), seven_t("tree.lzh")]),
        ("CAB extract", [("engine", ours("extract", "tree.cab"), out, out, None),
                         ("gcab -x", ["gcab", "-x", "-C", out, made["tree.cab"]], out, out, None),
                         seven_x("tree.cab")]),
    ]


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-engine")
    parser.add_argument("--library", help="the libParvelEngine.so to time")
    parser.add_argument("--before", help="an older libParvelEngine.so to time beside it")
    parser.add_argument("--rows", help="only the rows whose titles start with one of these, comma-separated")
    parser.add_argument("--trees", default="headers,mixed", help="the input trees, of " + ", ".join(TREES))
    parser.add_argument("--into", help="extract into a folder under this one (another file system, e.g. /dev/shm)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    driver = os.path.join(build, "bench", "parvel_bench_engine_run")
    library = os.path.abspath(args.library or os.path.join(build, "suite", "libParvelEngine.so"))
    before = os.path.abspath(args.before) if args.before else None
    pin = ["taskset", "-c", args.cores] if args.cores else []
    for tree_name in args.trees.split(","):
        work = os.path.join(os.path.abspath(args.work), tree_name)
        os.makedirs(work, exist_ok=True)
        tree, made = make_inputs(work, TREES[tree_name], driver, library)
        print(f"{tree_name}: {tree_size(tree) / 1e6:.1f} MB in {len(tree_files(tree))} files; engine {library}")
        for name, path in made.items():
            print(f"  {name:12s} {os.path.getsize(path) / 1e6:8.1f} MB")
        out = os.path.join(os.path.abspath(args.into), f"parvel-bench-engine-{tree_name}") if args.into \
            else os.path.join(work, "out")
        os.makedirs(out, exist_ok=True)
        ours = lambda mode, name: [driver, library, mode, made[name]] + ([out] if mode == "extract" else [])
        same = os.stat(out).st_dev == os.stat(work).st_dev
        print(f"extracting into {out} ({'the archives' if same else 'another'} file system)")
        print(f"one warm-up round, median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
              f"load average {load_text()} of {os.cpu_count()} cores")
        if before:
            print(f"before: {before}")
        for title, tools in peer_rows(made, out, ours):
            if args.rows and not any(title.startswith(prefix) for prefix in args.rows.split(",")):
                continue
            if before:
                engine_argv = tools[0][1]
                tools.append(("before", [engine_argv[0], before] + engine_argv[2:]) + tools[0][2:])
            pinned = [(name, pin + argv, cwd, emptied, stdout_path) for name, argv, cwd, emptied, stdout_path in tools]
            for tool in pinned:
                run_once(tool)
            results = take_turns([(tool[0], tool) for tool in pinned], args.runs, run_once)
            engine = results["engine"]
            peers = [(name, timings) for name, timings in results.items() if name not in ("engine", "before")]
            fastest_name, fastest = min(peers, key=lambda peer: median_wall(peer[1]))
            low, high = spread(engine, fastest)
            target = TARGETS.get(title, 1.0)
            print(f"{title:13s} engine {figures(engine)}  x {verdict(paired_ratio(engine, fastest), target)} of the "
                  f"fastest, {fastest_name} (runs {low:.2f}-{high:.2f}), "
                  f"cpu x {verdict(cpu_ratio(engine, fastest), target)}")
            for name, timings in peers:
                low, high = spread(engine, timings)
                print(f"    {name:11s} {figures(timings)}  engine x {paired_ratio(engine, timings):.2f}"
                      f" (runs {low:.2f}-{high:.2f}), cpu x {cpu_ratio(engine, timings):.2f}")
            if before:
                print(f"    before      {figures(results['before'])}  engine x "
                      f"{paired_ratio(engine, results['before']):.2f}, "
                      f"cpu x {cpu_ratio(engine, results['before']):.2f}")
        print(f"load average at the end {load_text()}")
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
