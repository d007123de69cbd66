"""Timing shared by the benchmarks: one run of a program (wall time, and the CPU time of the program and its
children, so the cores it kept busy show), the tools of a row taking turns run by run, and the figure of a tool
against its peer as the median of the ratios of the runs made side by side in one round, so that a change of the
machine's load meets both sides of a ratio alike.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass


def bench_arguments(doc, work_default):
    """The options every benchmark takes: --runs, --cores, the build folder and the work folder."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", help="pin every tool to these cores, as taskset -c takes them")
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default=work_default)
    return parser


@dataclass
class Timing:
    wall: float
    cpu: float  # user and system seconds of the program and what it started
    peak: int = 0  # the program's own peak resident memory in KiB, when asked for
    faults: int = 0  # the program's own minor page faults, asked for with the peak


# The peak of a program alone comes from GNU time: the figure Python has for a child also holds the memory of the
# Python process it was started from.
GNU_TIME = "/usr/bin/time"


def run_timed(argv, cwd=None, stdout_path=None, stdin_path=None, peak=False, env=None):
    """Runs argv once after a sync (in env, else this environment); its output goes to stdout_path (or nowhere).
    Ends the benchmark when it fails.
    With peak, the program's peak memory and page faults are measured too (the wall time then holds GNU time's
    start, ~1 ms)."""
    if peak and not os.path.exists(GNU_TIME):
        sys.exit(f"{GNU_TIME} (package time) is needed for the programs' peak memory")
    with tempfile.TemporaryFile() as err, open(stdout_path or os.devnull, "wb") as out, \
            open(stdin_path or os.devnull, "rb") as given, tempfile.NamedTemporaryFile("r") as peak_file:
        if peak:
            argv = [GNU_TIME, "-f", "%M %R", "-o", peak_file.name] + argv
        os.sync()
        start = time.perf_counter()
        child = subprocess.Popen(argv, cwd=cwd, stdin=given, stdout=out, stderr=err, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            err.seek(0)
            sys.exit(f"{' '.join(argv[:8])} failed ({child.returncode}): {err.read().decode(errors='replace')}")
        kib, faults = (int(field) for field in peak_file.read().split()[-2:]) if peak else (0, 0)
    return Timing(wall, usage.ru_utime + usage.ru_stime, kib, faults)


def emptied(folder):
    """folder, made anew and empty (for a tool to extract into)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def take_turns(tools, runs, run_one):
    """{name: [result of each round]}: tools is a list of (name, anything), run_one(anything) times one run."""
    results = {name: [] for name, _ in tools}
    for _ in range(runs):
        for name, job in tools:
            results[name].append(run_one(job))
    return results


def median_wall(timings):
    return statistics.median(t.wall for t in timings)


def cores_busy(timings):
    return statistics.median(t.cpu / t.wall for t in timings)


def paired_ratio(ours, peer):
    """Median over the rounds of our wall time over the peer's in the same round."""
    return statistics.median(a.wall / b.wall for a, b in zip(ours, peer))


def cpu_ratio(ours, peer):
    """Median over the rounds of our CPU time over the peer's in the same round: the figure a busy machine disturbs
    least."""
    return statistics.median(a.cpu / b.cpu for a, b in zip(ours, peer))


def spread(ours, peer):
    """The lowest and highest ratio of the rounds: how noisy the machine was."""
    ratios = [a.wall / b.wall for a, b in zip(ours, peer)]
    return min(ratios), max(ratios)


def median_peak(timings):
    return statistics.median(t.peak for t in timings)


def median_faults(timings):
    return statistics.median(t.faults for t in timings)


def peak_ratio(ours, peer):
    """Median over the rounds of our peak memory over the peer's in the same round."""
    return statistics.median(a.peak / b.peak for a, b in zip(ours, peer))


def fastest(results, names):
    """Of the named tools, the one with the lowest median wall time: the peer a user who wants speed picks."""
    return min(names, key=lambda name: median_wall(results[name]))


def ratio_to_fastest(results, ours, peers):
    """Our ratio to the fastest of the peers, with its name and the lowest and highest ratio of the rounds."""
    best = fastest(results, peers)
    low, high = spread(results[ours], results[best])
    return f"x {paired_ratio(results[ours], results[best]):.3f} of the fastest peer, {best} (runs {low:.2f}-{high:.2f})"


def verdict(value, limit, at_least=False):
    met = value >= limit if at_least else value <= limit
    return f"{value:.2f} (target {'>=' if at_least else '<='} {limit:.2f}) {'ok' if met else 'MISSED'}"


def load_text():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())
