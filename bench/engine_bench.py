#!/usr/bin/env python3
"""Times the engine's extraction and test of TAR, GZIP, LHA and CAB against bsdtar, gzip, lha and gcab, in one run,
on archives of the same tree.

usage: bench/engine_bench.py [--runs N] [--cores LIST] [--library PATH] [--before PATH] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_engine_run` first. BUILD_DIR and WORK_DIR may be
relative. The tree (a copy of /usr/include, links copied as the files they point at) and its archives are made once
in WORK_DIR (default /tmp/parvel-bench-engine) and kept: a tar by bsdtar, its gzip by gzip -6, a cabinet by gcab
(MSZIP) and an LHA archive by the engine itself (lhasa's lha only reads). --library times another build of
libParvelEngine.so through the same driver (default BUILD_DIR/suite/libParvelEngine.so); --before adds an
older build of it to every row, run in turn with the others, and prints its ratio beside the engine's. Every tool of a row runs N
times (default 5), interleaved with the other tools of the row, each run after a sync and into an emptied folder;
with --cores every tool is pinned to those cores (taskset). Prints each tool's median wall time, then the engine's
ratio against the peer (target <= 1.00 for each), and the machine's load average before and after.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time


def tree_size(root):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(root) for f in files)


def tree_files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files)


def make_inputs(work, driver, library):
    tree = os.path.join(work, "tree")
    if not os.path.isdir(tree):
        shutil.rmtree(tree + ".part", ignore_errors=True)
        shutil.copytree("/usr/include", os.path.join(tree + ".part", "include"), ignore_dangling_symlinks=True)
        os.replace(tree + ".part", tree)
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

    build("tree.tar", ["bsdtar", "-cf", "@OUT@", "include"])
    build("tree.tar.gz", ["gzip", "-6", "-c", made["tree.tar"]], stdout=True)
    build("tree.cab", ["gcab", "-c", "-z", "@OUT@"] + tree_files(tree))
    if not os.path.exists(made["tree.lzh"]):
        # The engine's LHA writer names the archive itself; it is made under its final name in a scratch folder.
        scratch = os.path.join(work, "lzh.part")
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(scratch)
        subprocess.run([driver, library, "add", os.path.join(scratch, "tree.lzh"), "0x1004", "include"], cwd=tree,
                       check=True)
        os.replace(os.path.join(scratch, "tree.lzh"), made["tree.lzh"])
        shutil.rmtree(scratch)
    return tree, made


def run_once(argv, cwd, out, stdout_path):
    if out:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
    os.sync()
    sink = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        done = subprocess.run(argv, cwd=cwd, stdout=sink, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
    finally:
        if stdout_path:
            sink.close()
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv[:4])} failed: {done.stderr.decode(errors='replace')}")
    return wall


def measure_row(tools, runs, pin):
    """Median wall time per tool; the tools take turns run by run."""
    walls = {tool[0]: [] for tool in tools}
    for _ in range(runs):
        for name, argv, cwd, out, stdout_path in tools:
            walls[name].append(run_once(pin + argv, cwd, out, stdout_path))
    return {name: statistics.median(times) for name, times in walls.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", help="pin every tool to these cores, as taskset -c takes them")
    parser.add_argument("--library", help="the libParvelEngine.so to time")
    parser.add_argument("--before", help="an older libParvelEngine.so to time beside it")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/parvel-bench-engine")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    driver = os.path.join(build, "bench", "parvel_bench_engine_run")
    library = os.path.abspath(args.library or os.path.join(build, "suite", "libParvelEngine.so"))
    tree, made = make_inputs(work, driver, library)
    print(f"input: {tree_size(tree) / 1e6:.1f} MB in {len(tree_files(tree))} files; engine {library}")
    for name, path in made.items():
        print(f"  {name:12s} {os.path.getsize(path) / 1e6:8.1f} MB")
    out = os.path.join(work, "out")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    run = lambda lib, mode, name: [driver, lib, mode, made[name]] + ([out] if mode == "extract" else [])
    ours = lambda mode, name: run(library, mode, name)
    # (title, [(tool, argv, cwd, folder emptied before each run, file that takes the tool's output)])
    rows = [
        ("TAR extract", [("engine", ours("extract", "tree.tar"), work, out, None),
                         ("bsdtar -x", ["bsdtar", "-xf", made["tree.tar"], "-C", out], work, out, None)]),
        ("TAR test", [("engine", ours("test", "tree.tar"), work, None, None),
                      ("bsdtar -xO", ["bsdtar", "-xOf", made["tree.tar"]], work, None, "/dev/null")]),
        ("GZIP extract", [("engine", ours("extract", "tree.tar.gz"), work, out, None),
                          ("gzip -dc", ["gzip", "-dc", made["tree.tar.gz"]], work, out,
                           os.path.join(out, "tree.tar"))]),
        ("GZIP test", [("engine", ours("test", "tree.tar.gz"), work, None, None),
                       ("gzip -t", ["gzip", "-t", made["tree.tar.gz"]], work, None, None)]),
        ("LHA extract", [("engine", ours("extract", "tree.lzh"), work, out, None),
                         ("lha xq", ["lha", "xq", made["tree.lzh"]], out, out, None)]),
        ("LHA test", [("engine", ours("test", "tree.lzh"), work, None, None),
                      ("lha tq", ["lha", "tq", made["tree.lzh"]], work, None, None)]),
        ("CAB extract", [("engine", ours("extract", "tree.cab"), work, out, None),
                         ("gcab -x", ["gcab", "-x", "-C", out, made["tree.cab"]], work, out, None)]),
    ]
    load = lambda: " ".join(f"{value:.1f}" for value in os.getloadavg())
    print(f"median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
          f"load average {load()} of {os.cpu_count()} cores")
    before = os.path.abspath(args.before) if args.before else None
    if before:
        print(f"before: {before}")
    for title, tools in rows:
        if before:
            engine_argv = tools[0][1]
            tools.append(("before", [engine_argv[0], before] + engine_argv[2:]) + tools[0][2:])
        results = measure_row(tools, args.runs, pin)
        engine_wall, (peer_name, peer_wall) = results["engine"], list(results.items())[1]
        ratio = engine_wall / peer_wall
        line = (f"{title:13s} engine {engine_wall:7.3f} s  {peer_name:11s} {peer_wall:7.3f} s  "
                f"ratio {ratio:5.2f} (target <= 1.00) {'ok' if ratio <= 1.0 else 'MISSED'}")
        if before:
            line += f"  before {results['before']:7.3f} s ratio {results['before'] / peer_wall:5.2f}"
        print(line)
    print(f"load average at the end {load()}")
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
