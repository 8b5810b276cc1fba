#!/usr/bin/env python3
"""Prints the performance figures the game is held to, from a Google Benchmark JSON file.

Each figure is the ratio of two benchmarks' CPU times, numerator / denominator, compared with a
target. Add a row to FIGURES to hold another pair to a target. Exits 1 when a figure is missed or
one of its benchmarks did not run.
"""
import json
import operator
import sys

# (figure, numerator benchmark, denominator benchmark, target ratio, comparison)
FIGURES = [
    ("rail projection speed-up over 1,000 samples", "BM_RailSample1000", "BM_RailProject", 20.0, ">="),
    ("signal raise (8 subscribers) / std::function loop", "BM_SignalRaise8", "BM_FunctionLoop8", 1.5, "<="),
    ("Boost.Signals2 raise / signal raise", "BM_BoostSignals2Raise8", "BM_SignalRaise8", 5.0, ">="),
    ("singleton accessor / recursive_mutex lock+unlock", "BM_SingletonAccessor", "BM_RecursiveMutexLockUnlock", 3.0, "<="),
]

COMPARISONS = {">=": operator.ge, ">": operator.gt, "<=": operator.le, "<": operator.lt}
NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_times(path):
    """CPU time per iteration in nanoseconds, by benchmark name. With --benchmark_repetitions the
    median aggregate is used; otherwise the single run."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    times = {}
    medians = {}
    for run in report.get("benchmarks", []):
        name = run.get("run_name", run["name"])
        nanoseconds = run["cpu_time"] * NANOSECONDS[run.get("time_unit", "ns")]
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[name] = nanoseconds
        else:
            times.setdefault(name, nanoseconds)
    times.update(medians)
    return times


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "build/bench.json"
    times = load_times(path)
    rows = [("figure", "measured", "target", "met")]
    all_met = True
    for figure, numerator, denominator, target, comparison in FIGURES:
        if numerator in times and denominator in times and times[denominator] > 0:
            ratio = times[numerator] / times[denominator]
            met = COMPARISONS[comparison](ratio, target)
            rows.append((figure, f"{ratio:.1f}x", f"{comparison} {target:g}x", "yes" if met else "NO"))
        else:
            met = False
            missing = ", ".join(n for n in (numerator, denominator) if n not in times) or denominator
            rows.append((figure, f"missing {missing}", f"{comparison} {target:g}x", "NO"))
        all_met = all_met and met

    widths = [max(len(row[i]) for row in rows) for i in range(4)]
    for index, row in enumerate(rows):
        print(" | ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if index == 0:
            print("-|-".join("-" * width for width in widths))
    return 0 if all_met else 1


if __name__ == "__main__":
    sys.exit(main())
