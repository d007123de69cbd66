#!/usr/bin/env python3
"""Times creating an archive of a ~200 MB tree: the ZIP kit against `7zz a -tzip`, Info-ZIP `zip` and bsdtar, in
one run, on the same input: deflate at level 6 (`-mx5` for 7-Zip), the same with AES-256, and Deflate64; and how
the kit's level 6 scales from one core to all of --cores.

usage: bench/zip_bench.py [--runs N] [--cores LIST] [--trees mixed,headers] [--rows deflate,aes,deflate64,scaling]
                          [--before DRIVER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_create` first. BUILD_DIR and WORK_DIR may
be relative. Two input trees of about 200 MB of real files are made once in WORK_DIR (default
/tmp/parvel-bench-zip) and kept for later runs: "mixed", about 10,000 documentation files (/usr/share/doc, many of
them already compressed), headers and shared libraries, as a user's folder holds them; "headers", a copy of
/usr/include and some large shared libraries. Every tool of a row runs N times (default 5), interleaved with the
others so that a change of machine load meets them all, each run after a sync; with --cores every tool is pinned
to those cores (taskset). Prints each tool's median wall time, the cores it kept busy (CPU time over wall time),
the archive size, and beside the kit's time its ratio to 7-Zip (the median of the ratios of the runs side by side,
with the lowest and highest) against the target: deflate and Deflate64 <= 0.5, AES-256 <= 0.45; sizes against
Info-ZIP's (deflate, <= 1.005) and 7-Zip's (Deflate64, <= 1.01). The scaling row times the kit on the first core
of --cores and on all of them (target >= 3.2 on four). --before times an older build of the driver
(parvel_bench_zip_create) in every row as well, in turn with the others, and prints the kit's ratio to it.
"""
import glob
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, cores_busy, load_text, median_wall, paired_ratio,  # noqa: E402
                          ratio_to_fastest, run_timed, spread, take_turns, verdict)

TARGET_BYTES = 200 * 1000 * 1000


def tree_size(root):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(root) for f in files
               if os.path.isfile(os.path.join(d, f)) and not os.path.islink(os.path.join(d, f)))


def tree_files(root):
    return sum(len(files) for _, _, files in os.walk(root))


def regular_files(root):
    """The regular files below root (links left out), in a fixed order."""
    found = []
    for folder, folders, files in os.walk(root):
        folders.sort()
        found += [os.path.join(folder, f) for f in sorted(files)
                  if os.path.isfile(os.path.join(folder, f)) and not os.path.islink(os.path.join(folder, f))]
    return found


def add_libraries(tmp, have, limit_each):
    """Copies the largest shared libraries of at most limit_each bytes into tmp/lib until the tree holds ~200 MB."""
    libs = os.path.join(tmp, "lib")
    os.makedirs(libs)
    candidates = sorted(glob.glob("/usr/lib/x86_64-linux-gnu/*.so*"), key=lambda p: -os.path.getsize(p))
    for lib in candidates:
        if have >= TARGET_BYTES:
            break
        if os.path.islink(lib) or not os.path.isfile(lib):
            continue
        size = os.path.getsize(lib)
        if size > limit_each:
            continue
        shutil.copy(lib, libs)
        have += size


def make_tree(root):
    """The headers tree: /usr/include whole, and large libraries up to ~200 MB."""
    if os.path.isdir(root):
        return
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    # Links are copied as the files they point at (dangling ones left out), so every tool reads the same bytes.
    shutil.copytree("/usr/include", os.path.join(tmp, "include"), ignore_dangling_symlinks=True)
    add_libraries(tmp, tree_size(tmp), 40 * 1000 * 1000)
    os.replace(tmp, root)


def make_mixed_tree(root):
    """The mixed tree: /usr/share/doc whole, every second header of /usr/include, then libraries of up to 8 MB."""
    if os.path.isdir(root):
        return
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    have = 0
    for source, keep_every in (("/usr/share/doc", 1), ("/usr/include", 2)):
        for i, path in enumerate(regular_files(source)):
            if i % keep_every:
                continue
            target = os.path.join(tmp, os.path.basename(source), os.path.relpath(path, source))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(path, target)
            have += os.path.getsize(target)
    add_libraries(tmp, have, 8 * 1000 * 1000)
    os.replace(tmp, root)


TREES = {"mixed": make_mixed_tree, "headers": make_tree}


def zipped_tree(tree, path):
    """The tree zipped by Info-ZIP at level 6 into path, made once; the reading benchmarks' input."""
    if not os.path.exists(path):
        subprocess.run(["zip", "-6", "-r", "-q", path + ".part", "."], cwd=tree, check=True)
        os.replace(path + ".part", path)
    return path
PASSWORD = "bench password"
# (row, kit's target against 7-Zip, size limit and the peer it is held to)
TARGETS = {"deflate": (0.5, 1.005, "zip -6"), "AES-256": (0.45, None, None), "Deflate64": (0.5, 1.01, "7zz")}
ROW_KEYS = {"deflate": "deflate", "AES-256": "aes", "Deflate64": "deflate64"}


def run_once(argv, archive, cwd):
    if os.path.exists(archive):
        os.remove(archive)
    timing = run_timed(argv, cwd=cwd)
    timing.size = os.path.getsize(archive)
    return timing


def rows_for(driver, out, tree):
    return [
        ("deflate", [
            ("kit (compFactor 6)", [driver, out, tree, "6"]),
            ("7zz -mx5", ["7zz", "a", "-tzip", "-mx5", "-bd", "-bso0", out, "."]),
            ("zip -6", ["zip", "-6", "-r", "-q", "-D", out, "."]),
            ("bsdtar", ["bsdtar", "--format", "zip", "-cf", out, "."]),
        ]),
        ("AES-256", [
            ("kit (compFactor 6, AES-256)", [driver, out, tree, "6", PASSWORD]),
            ("7zz -mx5 -mem=AES256", ["7zz", "a", "-tzip", "-mx5", "-mem=AES256", "-p" + PASSWORD, "-bd", "-bso0",
                                      out, "."]),
            ("bsdtar aes256", ["bsdtar", "--format", "zip", "--options", "zip:encryption=aes256", "--passphrase",
                               PASSWORD, "-cf", out, "."]),
        ]),
        ("Deflate64", [
            ("kit (compFactor 16)", [driver, out, tree, "16"]),
            ("7zz -mx5 -mm=Deflate64", ["7zz", "a", "-tzip", "-mx5", "-mm=Deflate64", "-bd", "-bso0", out, "."]),
        ]),
    ]


def print_row(title, results, runs):
    """Each tool's figures, the kit's first with its ratio to 7-Zip beside its time."""
    names = [name for name in results if name != "kit before"]
    ours, seven = results[names[0]], results[names[1]]
    target, size_limit, size_peer = TARGETS[title]
    print(f"-- {title} (median of {runs})")
    for name in names:
        line = (f"{name:30s} {median_wall(results[name]):8.3f} s  {cores_busy(results[name]):4.1f} cores busy  "
                f"{results[name][-1].size / 1e6:9.2f} MB")
        if name == names[0]:
            low, high = spread(ours, seven)
            line += f"  x {verdict(paired_ratio(ours, seven), target)} of {names[1]} (runs {low:.2f}-{high:.2f})"
        else:
            line += f"  kit x {paired_ratio(ours, results[name]):.2f}"
        print(line)
    print(f"{'':30s} kit {ratio_to_fastest(results, names[0], names[1:])}")
    if size_peer:
        peer = next(name for name in names if name.startswith(size_peer))
        print(f"size vs {peer:22s} {verdict(ours[-1].size / results[peer][-1].size, size_limit)}")
    if "kit before" in results:
        before = results["kit before"]
        low, high = spread(ours, before)
        print(f"{'kit before':30s} {median_wall(before):8.3f} s  {cores_busy(before):4.1f} cores busy  "
              f"{before[-1].size / 1e6:9.2f} MB  kit x {paired_ratio(ours, before):.2f} (runs {low:.2f}-{high:.2f})")


def scaling_row(driver, out, tree, cores, runs):
    """The kit's level 6 on the first core of the list and on all of them, in turns."""
    first = cores.split(",")[0].split("-")[0]
    argv = [driver, out, tree, "6"]
    tools = [("one core", ["taskset", "-c", first] + argv), (f"cores {cores}", ["taskset", "-c", cores] + argv)]
    results = take_turns(tools, runs, lambda job: run_once(job, out, tree))
    one, many = results["one core"], results[f"cores {cores}"]
    print(f"-- scaling of level 6 (median of {runs})")
    for name, timings in results.items():
        print(f"{name:30s} {median_wall(timings):8.3f} s  {cores_busy(timings):4.1f} cores busy")
    low, high = spread(one, many)
    print(f"speed-up 1 -> {cores:22s} {verdict(paired_ratio(one, many), 3.2, at_least=True)} "
          f"(runs {low:.2f}-{high:.2f})")


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-zip")
    parser.add_argument("--trees", default="mixed,headers", help="the input trees, of " + ", ".join(TREES))
    parser.add_argument("--rows", default="deflate,aes,deflate64,scaling")
    parser.add_argument("--before", help="an older parvel_bench_zip_create to time beside the kit")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_zip_create")
    out = os.path.join(work, "out.zip")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    wanted = args.rows.split(",")
    print(f"load average {load_text()} of {os.cpu_count()} cores{'; pinned to ' + args.cores if args.cores else ''}")
    for kind in args.trees.split(","):
        # The headers tree keeps its old folder, which the reading side's benchmark shares.
        tree = os.path.join(work, "tree" if kind == "headers" else kind)
        TREES[kind](tree)
        print(f"== {kind} tree: {tree_size(tree) / 1e6:.1f} MB in {tree_files(tree)} files, {tree}")
        # The tools run inside the tree, so every path they get is absolute.
        for title, tools in rows_for(driver, out, tree):
            if ROW_KEYS[title] not in wanted:
                continue
            if args.before:
                tools.append(("kit before", [os.path.abspath(args.before)] + tools[0][1][1:]))
            results = take_turns([(name, pin + argv) for name, argv in tools], args.runs,
                                 lambda argv: run_once(argv, out, tree))
            print_row(title, results, args.runs)
        if "scaling" in wanted and args.cores:
            scaling_row(driver, out, tree, args.cores, args.runs)
    if os.path.exists(out):
        os.remove(out)
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
