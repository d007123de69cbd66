#!/usr/bin/env python3
"""Times the batch tool's ZIP search with a member pattern over 10,000 ZIP files against
`find` + `unzip -l` + `grep` on the same tree.

usage: bench/zip_search_bench.py BUILD_DIR [WORK_DIR]
Builds nothing: run `cmake --build BUILD_DIR --target parvel_bench_zip_search_run` first. The tree is
made once in WORK_DIR (default /tmp/parvel-bench-search): 100 folders of 100 ZIP files of 20 members
each, every tenth holding a member "notes/readme.txt". The two sides take turns for five runs each,
every run after a sync, and must find the same files. Prints each side's median wall time and the
ratio, and whether it meets the target (<= 0.5 x).
"""
import os
import statistics
import subprocess
import sys
import time
import zipfile

FOLDERS, PER_FOLDER, MEMBERS, RUNS = 100, 100, 20, 5


def make_tree(root):
    marker = os.path.join(root, ".complete")
    if os.path.exists(marker):
        return
    for f in range(FOLDERS):
        folder = os.path.join(root, f"d{f:03d}")
        os.makedirs(folder, exist_ok=True)
        for z in range(PER_FOLDER):
            n = f * PER_FOLDER + z
            with zipfile.ZipFile(os.path.join(folder, f"archive{n:05d}.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
                for m in range(MEMBERS):
                    archive.writestr(f"data/file{m:02d}.bin", f"{n} {m}\n".encode() * 40)
                if n % 10 == 0:
                    archive.writestr("notes/readme.txt", b"read me\n")
    open(marker, "w").close()


def run(argv, shell_pipeline=None):
    os.sync()
    start = time.perf_counter()
    if shell_pipeline:
        # find | xargs unzip -l | grep, joined by pipes between processes, no shell.
        find = subprocess.Popen(shell_pipeline[0], stdout=subprocess.PIPE)
        lister = subprocess.Popen(shell_pipeline[1], stdin=find.stdout, stdout=subprocess.PIPE)
        find.stdout.close()
        grep = subprocess.run(shell_pipeline[2], stdin=lister.stdout, capture_output=True)
        lister.wait()
        find.wait()
        out = grep.stdout
    else:
        out = subprocess.run(argv, capture_output=True, check=True).stdout
    return time.perf_counter() - start, out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else "/tmp/parvel-bench-search"
    make_tree(root)
    ours = [os.path.join(build, "bench", "parvel_bench_zip_search_run"), root, "*.zip", "readme.txt"]
    peer = (["find", root, "-name", "*.zip"],
            # One unzip per archive, as a person would run it; its headings name the archive.
            ["xargs", "-n", "1", "unzip", "-l"],
            ["grep", "-c", "notes/readme.txt"])
    times = {"ours": [], "peer": []}
    for _ in range(RUNS):
        wall, out = run(ours)
        times["ours"].append(wall)
        found = len(out.splitlines())
        wall, out = run(None, peer)
        times["peer"].append(wall)
        peer_found = int(out.strip() or 0)
        if found != peer_found:
            sys.exit(f"the sides disagree: ours {found}, peer {peer_found}")
    a, b = statistics.median(times["ours"]), statistics.median(times["peer"])
    print(f"files matched: {found} of {FOLDERS * PER_FOLDER}")
    print(f"ours: {a:.3f} s   find + unzip -l + grep: {b:.3f} s   ratio {a / b:.3f} "
          f"({'meets' if a / b <= 0.5 else 'misses'} the 0.5 x target)")


if __name__ == "__main__":
    main()
