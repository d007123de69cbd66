#!/usr/bin/env python3
"""Times the engine's extraction and test of TAR, GZIP, LHA and CAB against bsdtar, gzip, lha and gcab, in one run,
on archives of the same tree.

usage: bench/engine_bench.py [--runs N] [--cores LIST] [--library PATH] [--before PATH] [--rows TITLES]
                             BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_engine_run` first. BUILD_DIR and WORK_DIR may be
relative. The tree (a copy of /usr/include, links copied as the files they point at) and its archives are made once
in WORK_DIR (default /tmp/parvel-bench-engine) and kept: a tar by bsdtar, its gzip by gzip -6, a cabinet by gcab
(MSZIP) and an LHA archive by the engine itself (lhasa's lha only reads). --library times another build of
libParvelEngine.so through the same driver (default BUILD_DIR/suite/libParvelEngine.so); --before adds an
older build of it to every row, run in turn with the others, and prints its ratio beside the engine's. Every tool of a row runs N
times (default 5), interleaved with the other tools of the row, each run after a sync and into an emptied folder;
with --cores every tool is pinned to those cores (taskset). Prints each row's median wall times and beside them the
engine's ratio to the peer, the median of the ratios of the runs side by side (with the lowest and highest),
against the row's target (GZIP and LHA extract <= 0.50, TAR test <= 0.80, the others <= 1.00), and the machine's
load average before and after.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, load_text, median_wall, paired_ratio, run_timed, spread,  # noqa: E402
                          take_turns, verdict)

TARGETS = {"GZIP extract": 0.5, "GZIP test": 0.5, "TAR test": 0.8, "LHA extract": 0.5}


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


def run_once(tool):
    _, argv, cwd, out, stdout_path = tool
    if out:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
    return run_timed(argv, cwd=cwd, stdout_path=stdout_path)


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-engine")
    parser.add_argument("--library", help="the libParvelEngine.so to time")
    parser.add_argument("--before", help="an older libParvelEngine.so to time beside it")
    parser.add_argument("--rows", help="only the rows whose titles start with one of these, comma-separated")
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
    print(f"median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
          f"load average {load_text()} of {os.cpu_count()} cores")
    before = os.path.abspath(args.before) if args.before else None
    if before:
        print(f"before: {before}")
    for title, tools in rows:
        if args.rows and not any(title.startswith(prefix) for prefix in args.rows.split(",")):
            continue
        if before:
            engine_argv = tools[0][1]
            tools.append(("before", [engine_argv[0], before] + engine_argv[2:]) + tools[0][2:])
        pinned = [(name, pin + argv, cwd, out, stdout_path) for name, argv, cwd, out, stdout_path in tools]
        results = take_turns([(tool[0], tool) for tool in pinned], args.runs, run_once)
        engine, (peer_name, peer) = results["engine"], list(results.items())[1]
        low, high = spread(engine, peer)
        line = (f"{title:13s} engine {median_wall(engine):7.3f} s  x {verdict(paired_ratio(engine, peer), TARGETS.get(title, 1.0))}"
                f" of {peer_name} {median_wall(peer):7.3f} s (runs {low:.2f}-{high:.2f})")
        if before:
            line += f"  before {median_wall(results['before']):7.3f} s, engine x {paired_ratio(engine, results['before']):.2f}"
        print(line)
    print(f"load average at the end {load_text()}")
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
