#!/usr/bin/env python3
"""Times creating an archive of a ~200 MB tree: the ZIP kit against `7zz a -tzip`, Info-ZIP `zip` and bsdtar, in
one run, on the same input: deflate at level 6 (`-mx5` for 7-Zip), level 9 against `zip -9`, level 6 with AES-256,
and Deflate64; how the kit's level 6 scales from one core to all of --cores; and the kit's deflate per core against
`libdeflate-gzip` at the same level on the same bytes.

usage: bench/zip_bench.py [--runs N] [--cores LIST] [--trees mixed,headers] [--rows deflate,l9,aes,deflate64,scaling,percore]
                          [--before DRIVER] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_create` first. BUILD_DIR and WORK_DIR may
be relative. Two input trees of about 200 MB of real files are made once in WORK_DIR (default
/tmp/parvel-bench-zip) and kept for later runs: "mixed", about 10,000 documentation files (/usr/share/doc, many of
them already compressed), headers and shared libraries, as a user's folder holds them; "headers", a copy of
/usr/include and some large shared libraries. Every tool of a row runs N times (default 5), interleaved with the
others so that a change of machine load meets them all, each run after a sync; with --cores every tool is pinned
to those cores (taskset). Prints each tool's median wall time, the cores it kept busy (CPU time over wall time), its
CPU time, peak memory and archive size, and beside the kit's time its wall and CPU ratio to the row's peer (the
median of the ratios of the runs side by side, with the lowest and highest) against the target: deflate <= 0.25 of
7-Zip, level 9 <= 0.2 of zip -9, Deflate64 <= 0.5 and AES-256 <= 0.45 of 7-Zip; sizes against Info-ZIP's (deflate
and level 9, <= 1.0) and 7-Zip's (Deflate64, <= 1.01). The scaling row times the kit on the first core of --cores
and on all of them (target >= 3.2 on four). The per-core row cuts a TAR of the mixed tree into pieces of 1 MiB
(members of one chunk: CPU <= 1.2x libdeflate-gzip's, size <= 1.0) and of 8 MiB (members of many chunks: CPU
<= 1.5x) and zips each set of pieces on the first core of --cores at the levels the Options offer and at 6, beside
`libdeflate-gzip -c` of the same pieces; sizes are of the deflate data alone. --before times an older build of the driver
(parvel_bench_zip_create) in every row as well, in turn with the others, and prints the kit's ratio to it.
"""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, cores_busy, cpu_ratio, load_text, median_peak, median_wall,  # noqa: E402
                          paired_ratio, ratio_to_fastest, run_timed, spread, take_turns, verdict)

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
TARGETS = {"deflate": (0.25, 1.0, "zip -6"), "level 9": (0.2, 1.0, "zip -9"), "AES-256": (0.45, None, None),
           "Deflate64": (0.5, 1.01, "7zz")}
ROW_KEYS = {"deflate": "deflate", "level 9": "l9", "AES-256": "aes", "Deflate64": "deflate64"}


def run_once(argv, archive, cwd):
    if os.path.exists(archive):
        os.remove(archive)
    timing = run_timed(argv, cwd=cwd, peak=True)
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
        ("level 9", [
            ("kit (compFactor 9)", [driver, out, tree, "9"]),
            ("zip -9", ["zip", "-9", "-r", "-q", "-D", out, "."]),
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


def figures(timings):
    """A tool's median wall time, the cores it kept busy, its CPU time, peak memory and output size."""
    return (f"{median_wall(timings):8.3f} s  {cores_busy(timings):4.1f} cores busy  "
            f"{statistics.median(t.cpu for t in timings):7.2f} cpu-s  {median_peak(timings) / 1024:6.1f} MiB  "
            f"{timings[-1].size / 1e6:9.2f} MB")


def print_row(title, results, runs):
    """Each tool's figures, the kit's first with its ratio to 7-Zip beside its time."""
    names = [name for name in results if name != "kit before"]
    ours, seven = results[names[0]], results[names[1]]
    target, size_limit, size_peer = TARGETS[title]
    print(f"-- {title} (median of {runs})")
    for name in names:
        line = f"{name:30s} {figures(results[name])}"
        if name == names[0]:
            low, high = spread(ours, seven)
            line += (f"  x {verdict(paired_ratio(ours, seven), target)} of {names[1]} (runs {low:.2f}-{high:.2f}),"
                     f" cpu x {cpu_ratio(ours, seven):.2f}")
        else:
            line += f"  kit x {paired_ratio(ours, results[name]):.2f}, cpu x {cpu_ratio(ours, results[name]):.2f}"
        print(line)
    print(f"{'':30s} kit {ratio_to_fastest(results, names[0], names[1:])}")
    if size_peer:
        peer = next(name for name in names if name.startswith(size_peer))
        print(f"size vs {peer:22s} {verdict(ours[-1].size / results[peer][-1].size, size_limit)}")
    if "kit before" in results:
        before = results["kit before"]
        low, high = spread(ours, before)
        print(f"{'kit before':30s} {figures(before)}  kit x {paired_ratio(ours, before):.2f} "
              f"(runs {low:.2f}-{high:.2f}), cpu x {cpu_ratio(ours, before):.2f}")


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


# The levels the Options offer (kAddFilesLevels) and the benchmarks' 6; piece sizes with their CPU targets and
# whether the size is held to libdeflate's (a larger member's chunks are deflated apart).
PIECE_LEVELS = (1, 5, 6, 7, 9)
PIECES = ((1 << 20, 1.2, True), (8 << 20, 1.5, False))


def cut_pieces(work, tree, size):
    """The tree as one TAR cut into files of size bytes, in a folder of their own, made once."""
    folder = os.path.join(work, f"pieces-{size >> 20}m")
    if os.path.isdir(folder):
        return folder
    tar = os.path.join(work, "mixed.tar")
    if not os.path.exists(tar):
        subprocess.run(["tar", "-cf", tar + ".part", "-C", tree, "."], check=True)
        os.replace(tar + ".part", tar)
    tmp = folder + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    with open(tar, "rb") as whole:
        index = 0
        while piece := whole.read(size):
            with open(os.path.join(tmp, f"{index:04d}"), "wb") as out:
                out.write(piece)
            index += 1
    os.replace(tmp, folder)
    return folder


def percore_row(driver, before, work, tree, cores, runs):
    """The kit and libdeflate-gzip on the first core of the list, on the same pieces, at each level in turns."""
    pin = ["taskset", "-c", cores.split(",")[0].split("-")[0]]
    out, gz = os.path.join(work, "out.zip"), os.path.join(work, "out.gz")
    for size, target, size_held in PIECES:
        folder = cut_pieces(work, tree, size)
        pieces = sorted(os.listdir(folder))

        def run_one(job):
            if job[0] == "libdeflate-gzip":
                timing = run_timed(pin + list(job), cwd=folder, stdout_path=gz, peak=True)
                # Each piece's gzip frame adds a 10-byte header and an 8-byte trailer to the deflate data.
                timing.size = os.path.getsize(gz) - 18 * len(pieces)
                return timing
            timing = run_once(pin + list(job), out, folder)
            with zipfile.ZipFile(out) as archive:
                timing.size = sum(member.compress_size for member in archive.infolist())
            return timing

        for level in PIECE_LEVELS:
            tools = [("kit", (driver, out, folder, str(level))),
                     ("libdeflate-gzip", ("libdeflate-gzip", f"-{level}", "-c", *pieces))]
            if before:
                tools.append(("kit before", (os.path.abspath(before), out, folder, str(level))))
            results = take_turns(tools, runs, run_one)
            ours, peer = results["kit"], results["libdeflate-gzip"]
            print(f"-- per core, {len(pieces)} pieces of {size >> 20} MiB, level {level} (median of {runs})")
            sizes = ours[-1].size / peer[-1].size
            held = f" (target <= 1) {'ok' if sizes <= 1 else 'MISSED'}" if size_held else ""
            print(f"{'kit':30s} {figures(ours)}  x {paired_ratio(ours, peer):.2f}, "
                  f"cpu x {verdict(cpu_ratio(ours, peer), target)}, size x {sizes:.4f}{held}")
            print(f"{'libdeflate-gzip -' + str(level):30s} {figures(peer)}")
            if before:
                print(f"{'kit before':30s} {figures(results['kit before'])}  kit x "
                      f"{paired_ratio(ours, results['kit before']):.2f}, cpu x {cpu_ratio(ours, results['kit before']):.2f}")


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-zip")
    parser.add_argument("--trees", default="mixed,headers", help="the input trees, of " + ", ".join(TREES))
    parser.add_argument("--rows", default="deflate,l9,aes,deflate64,scaling,percore")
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
        if "percore" in wanted and kind == "mixed":
            percore_row(driver, args.before, work, tree, args.cores or "0", args.runs)
    if os.path.exists(out):
        os.remove(out)
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
