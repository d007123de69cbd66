"""Timing shared by the benchmarks: one run of a program (wall time, and the CPU time of the program and its
children, so the cores it kept busy show), the tools of a row taking turns run by run, and the figure of a tool
against its peer as the median of the ratios of the runs made side by side in one round, so that a change of the
machine's load meets both sides of a ratio alike.
"""
import argparse
import os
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


def run_timed(argv, cwd=None, stdout_path=None, stdin_path=None):
    """Runs argv once after a sync; its output goes to stdout_path (or nowhere). Ends the benchmark when it fails."""
    with tempfile.TemporaryFile() as err, open(stdout_path or os.devnull, "wb") as out, \
            open(stdin_path or os.devnull, "rb") as given:
        os.sync()
        start = time.perf_counter()
        child = subprocess.Popen(argv, cwd=cwd, stdin=given, stdout=out, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            err.seek(0)
            sys.exit(f"{' '.join(argv[:5])} failed ({child.returncode}): {err.read().decode(errors='replace')}")
    return Timing(wall, usage.ru_utime + usage.ru_stime)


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


def spread(ours, peer):
    """The lowest and highest ratio of the rounds: how noisy the machine was."""
    ratios = [a.wall / b.wall for a, b in zip(ours, peer)]
    return min(ratios), max(ratios)


def verdict(value, limit, at_least=False):
    met = value >= limit if at_least else value <= limit
    return f"{value:.2f} (target {'>=' if at_least else '<='} {limit:.2f}) {'ok' if met else 'MISSED'}"


def load_text():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())
