#!/usr/bin/env python3
"""Times the batch tool's ZIP search with a member pattern over 10,000 ZIP files and over the archives of the
mixed tree against one Python process that reads every central directory with `zipfile` (the fastest peer: a
shell loop of `unzip -l` is slower by far), and, as a last row, against one `unzip -l` per archive.

usage: bench/zip_search_bench.py [--runs N] [--cores LIST] [--before PATH] [--unzip-folders N] BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_search_run` first. The inputs are made once
beside WORK_DIR (default /tmp/parvel-bench-search): in it 100 folders of 100 ZIP files of 20 members each, every
tenth holding a member "notes/readme.txt"; in WORK_DIR-mixed one archive of every documentation folder of the
mixed tree the writing side's benchmark uses (WORK_DIR-mixed-tree), searched for "copyright". The tools of a row
take turns for N runs each (default 5) after one warm-up run each, every run after a sync; with --cores every tool
is pinned to those cores (taskset). Every side must find the same files. The main row is the whole tree against
the Python reader (target <= 0.4 x), the mixed tree's row against it too (target <= 0.5 x). The `unzip -l` row
starts one process per archive, which takes minutes on the whole tree, so it runs on the first --unzip-folders
folders (default 10, that is 1,000 archives; 0 leaves the row out). --before adds an older build of the driver
to the main row. Prints each side's median wall time and beside it our ratio to the peer, the median of the
ratios of the runs side by side (with the lowest and highest), and the machine's load average before and after.
"""
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import (bench_arguments, load_text, median_wall, paired_ratio, run_timed, spread,  # noqa: E402
                          take_turns, verdict)
from zip_bench import make_mixed_tree  # noqa: E402  the writing side's mixed tree

FOLDERS, PER_FOLDER, MEMBERS = 100, 100, 20
MEMBER = "readme.txt"
MIXED_MEMBER = "copyright"  # most folders of /usr/share/doc hold one
TARGET = 0.4  # the whole tree against the Python reader
MIXED_TARGET = 0.5  # the mixed tree's archives against it

# One process walks the tree and reads each archive's central directory; it prints what ours prints.
PYTHON_PEER = r"""
import fnmatch, os, sys, zipfile
root, pattern = sys.argv[1], sys.argv[2].lower()
for folder, dirs, files in os.walk(root):
    for name in files:
        if not fnmatch.fnmatch(name.lower(), "*.zip"):
            continue
        path = os.path.join(folder, name)
        try:
            with zipfile.ZipFile(path) as archive:
                if any(fnmatch.fnmatch(m.rsplit("/", 1)[-1].lower(), pattern) for m in archive.namelist()):
                    print(path)
        except (OSError, zipfile.BadZipFile):
            pass
"""

# One `unzip -l` per archive, as a person would run it from a shell loop; prints the archives that list it.
UNZIP_PEER = r"""
import os, subprocess, sys
root, member = sys.argv[1], sys.argv[2]
for folder, dirs, files in os.walk(root):
    for name in files:
        if name.endswith(".zip"):
            path = os.path.join(folder, name)
            listing = subprocess.run(["unzip", "-l", path], capture_output=True).stdout
            if member.encode() in listing:
                print(path)
"""


def make_tree(root, folders=FOLDERS):
    """folders of PER_FOLDER archives of MEMBERS members, every tenth holding notes/readme.txt; made once."""
    marker = os.path.join(root, ".complete")
    if os.path.exists(marker):
        return
    for f in range(folders):
        folder = os.path.join(root, f"d{f:03d}")
        os.makedirs(folder, exist_ok=True)
        for z in range(PER_FOLDER):
            n = f * PER_FOLDER + z
            with zipfile.ZipFile(os.path.join(folder, f"archive{n:05d}.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
                for m in range(MEMBERS):
                    archive.writestr(f"data/file{m:02d}.bin", f"{n} {m}\n".encode() * 40)
                if n % 10 == 0:
                    archive.writestr("notes/" + MEMBER, b"read me\n")
    open(marker, "w").close()


def make_mixed_archives(mixed_tree, root):
    """One ZIP archive of every folder of the mixed tree's documentation, as packages of documents come: archives
    of one file to hundreds, text and already compressed members. Made once."""
    marker = os.path.join(root, ".complete")
    if os.path.exists(marker):
        return
    docs = os.path.join(mixed_tree, "doc")
    for package in sorted(os.listdir(docs)):
        folder = os.path.join(docs, package)
        if not os.path.isdir(folder):
            continue
        target = os.path.join(root, package[:1], package + ".zip")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
            for parent, _, files in os.walk(folder):
                for name in sorted(files):
                    path = os.path.join(parent, name)
                    if os.path.isfile(path):
                        archive.write(path, os.path.relpath(path, docs))
    open(marker, "w").close()


def make_subtree(root, folders):
    """The first folders of the tree, linked into a tree of their own for the slow row."""
    sub = os.path.join(root + "-first", str(folders))
    os.makedirs(sub, exist_ok=True)
    for f in range(folders):
        link = os.path.join(sub, f"d{f:03d}")
        if not os.path.exists(link):
            os.makedirs(link)
            for name in os.listdir(os.path.join(root, f"d{f:03d}")):
                os.link(os.path.join(root, f"d{f:03d}", name), os.path.join(link, name))
    return sub


def found_set(path):
    with open(path) as f:
        return {os.path.normpath(line) for line in f.read().splitlines()}


def timed_row(title, tools, runs, scratch):
    """tools: [(name, argv)], ours first and the peer second. Every run must find what the first one found."""
    expected = []

    def run_one(job):
        name, argv = job
        out = os.path.join(scratch, name.replace(" ", "_"))
        timing = run_timed(argv, stdout_path=out)
        got = found_set(out)
        if not expected:
            expected.append(got)
        elif got != expected[0]:
            sys.exit(f"{title}: {name} found {len(got)} files, the first run {len(expected[0])}")
        return timing

    jobs = [(name, (name, argv)) for name, argv in tools]
    take_turns(jobs, 1, run_one)  # warm-up
    results = take_turns(jobs, runs, run_one)
    (ours_name, ours), (peer_name, peer) = list(results.items())[:2]
    low, high = spread(ours, peer)
    print(f"{title}: found {len(expected[0])}")
    target = TARGET if title.startswith("whole") else MIXED_TARGET if title.startswith("the mixed") else None
    target_text = verdict(paired_ratio(ours, peer), target) if target else f"{paired_ratio(ours, peer):.3f}"
    print(f"  {ours_name} {median_wall(ours):7.3f} s  x {target_text} of {peer_name} {median_wall(peer):7.3f} s "
          f"(runs {low:.2f}-{high:.2f})")
    for name, timings in list(results.items())[2:]:
        print(f"  {name} {median_wall(timings):7.3f} s, {ours_name} x {paired_ratio(ours, timings):.2f} of it")


def main():
    parser = bench_arguments(__doc__, "/tmp/parvel-bench-search")
    parser.add_argument("--before", help="an older build of parvel_bench_zip_search_run, timed in the main row")
    parser.add_argument("--unzip-folders", type=int, default=10)
    args = parser.parse_args()
    root = os.path.abspath(args.work)
    make_tree(root)
    make_mixed_tree(root + "-mixed-tree")
    mixed = root + "-mixed"
    make_mixed_archives(root + "-mixed-tree", mixed)
    driver = os.path.join(os.path.abspath(args.build), "bench", "parvel_bench_zip_search_run")
    pin = ["taskset", "-c", args.cores] if args.cores else []
    ours = lambda binary, tree: pin + [binary, tree, "*.zip", MEMBER]
    python = lambda tree: pin + [sys.executable, "-c", PYTHON_PEER, tree, MEMBER]
    print(f"median of {args.runs} runs{' on cores ' + args.cores if args.cores else ''}; "
          f"load average {load_text()} of {os.cpu_count()} cores")
    with tempfile.TemporaryDirectory() as scratch:
        tools = [("ours", ours(driver, root)), ("python zipfile", python(root))]
        if args.before:
            tools.append(("before", ours(os.path.abspath(args.before), root)))
        timed_row(f"whole tree, {FOLDERS * PER_FOLDER} archives", tools, args.runs, scratch)
        mixed_count = sum(len(files) for _, _, files in os.walk(mixed)) - 1
        timed_row(f"the mixed tree's documentation, {mixed_count} archives, member {MIXED_MEMBER}",
                  [("ours", pin + [driver, mixed, "*.zip", MIXED_MEMBER]),
                   ("python zipfile", pin + [sys.executable, "-c", PYTHON_PEER, mixed, MIXED_MEMBER])],
                  args.runs, scratch)
        if args.unzip_folders > 0:
            sub = make_subtree(root, min(args.unzip_folders, FOLDERS))
            tools = [("ours", ours(driver, sub)), ("unzip -l each", pin + [sys.executable, "-c", UNZIP_PEER, sub, MEMBER])]
            timed_row(f"first {min(args.unzip_folders, FOLDERS) * PER_FOLDER} archives, one unzip -l each", tools,
                      args.runs, scratch)
    print(f"load average at the end {load_text()}")


if __name__ == "__main__":
    main()
