#!/usr/bin/env python3
"""Prints the performance figures the game is held to, from a Google Benchmark JSON file.

A figure is the ratio of two benchmarks' CPU times, numerator / denominator (FIGURES), a counter one
benchmark reports (COUNTERS) or the ratio of two benchmarks' counters (COUNTER_RATIOS), compared with a
target; a figure without a target is only reported. Exits 1 when a figure is missed or
its benchmark did not run.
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

# (figure, benchmark, counter, target, comparison, unit)
COUNTERS = [
    ("race of the longest level, headless: simulated s per s of one core", "BM_RaceLongestLevel",
     "simulated_seconds_per_second", 1500.0, ">=", ""),
    ("race of the longest level, headless: heap allocations per frame", "BM_RaceLongestLevel",
     "allocations_per_frame", 0.0, "<=", ""),
    ("race of the longest level, sound mixed: simulated s per s of one core", "BM_RaceLongestLevelMixed",
     "simulated_seconds_per_second", None, None, ""),
    ("race of the longest level, sound mixed: heap allocations per frame", "BM_RaceLongestLevelMixed",
     "allocations_per_frame", 0.0, "<=", ""),
    ("the two music loops, made once a process in its first race", "BM_ComposeTheMusic", "compose_ms", None,
     None, " ms"),
    ("start-up to the first frame of level 1", "BM_StartUpToFirstFrame", "startup_ms", 150.0, "<=", " ms"),
    ("peak memory of a headless 60 s race", "BM_PeakMemoryOfRace", "peak_rss_mb", 64.0, "<=", " MB"),
    ("empty frame (clear and swap) at 540 x 960: interval", "BM_EmptyFrame540x960", "interval_ms", None, None, " ms"),
    ("level 1 in play at 540 x 960: frame interval", "BM_WindowedFrame540x960", "interval_ms", None, None, " ms"),
    ("level 1 in play at 540 x 960: render scale", "BM_WindowedFrame540x960", "render_scale", None, None, ""),
    ("empty frame (clear and swap) at 1080 x 1920: interval", "BM_EmptyFrame1080x1920", "interval_ms", None, None, " ms"),
    ("level 1 in play at 1080 x 1920: frame interval", "BM_WindowedFrame1080x1920", "interval_ms", None, None, " ms"),
    ("empty frame in the level's own window at 1080 x 1920: interval", "BM_WindowedFrame1080x1920",
     "empty_interval_ms", None, None, " ms"),
    ("level 1 in play at 1080 x 1920: world shown a frame late (1 yes)", "BM_WindowedFrame1080x1920",
     "world_a_frame_late", None, None, ""),
    ("level 1 in play at 1080 x 1920: work before the swap", "BM_WindowedFrame1080x1920", "work_ms", None, None, " ms"),
    ("level 1 in play at 1080 x 1920: the swap", "BM_WindowedFrame1080x1920", "swap_ms", None, None, " ms"),
    ("level 1 in play at 1080 x 1920: render scale", "BM_WindowedFrame1080x1920", "render_scale", None, None, ""),
    ("level 1 in play at 1080 x 1920: draw calls", "BM_WindowedFrame1080x1920", "draw_calls", 100.0, "<=", ""),
    ("collector load, 50 games: events a second one collector held", "BM_CollectorLoad",
     "events_per_second_one_collector", None, None, ""),
    ("collector load: events a second, two collector and one ClickHouse restarts included", "BM_CollectorLoad",
     "events_per_second_with_restarts", None, None, ""),
    ("collector load: events of the 100,000 received twice (counted once)", "BM_CollectorLoad",
     "events_received_twice", None, None, ""),
]

# (figure, numerator benchmark, its counter, denominator benchmark, its counter, target, comparison)
COUNTER_RATIOS = [
    ("level in play / empty frame in its own window at 1080 x 1920: frame interval", "BM_WindowedFrame1080x1920",
     "interval_ms", "BM_WindowedFrame1080x1920", "empty_interval_ms", 3.0, "<="),
    ("level in play / empty frame in a window of its own at 1080 x 1920: frame interval",
     "BM_WindowedFrame1080x1920", "interval_ms", "BM_EmptyFrame1080x1920", "interval_ms", None, None),
    ("level in play / empty frame at 540 x 960: frame interval", "BM_WindowedFrame540x960", "interval_ms",
     "BM_EmptyFrame540x960", "interval_ms", None, None),
]

COMPARISONS = {">=": operator.ge, ">": operator.gt, "<=": operator.le, "<": operator.lt}
NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_counters(path):
    """Counters by benchmark name (the median aggregate when there are repetitions)."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    counters = {}
    for run in report.get("benchmarks", []):
        name = run.get("run_name", run["name"]).split("/")[0]
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        if run.get("run_type") != "aggregate" and name in counters:
            continue
        counters[name] = run
    return counters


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


def judged(value, target, comparison, unit):
    """The target and met cells: a figure without a target is only reported."""
    if target is None:
        return ("(reported)", "-")
    met = value is not None and COMPARISONS[comparison](value, target)
    return (f"{comparison} {target:g}{unit}", "yes" if met else "NO")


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
    counters = load_counters(path)
    for figure, benchmark, counter, target, comparison, unit in COUNTERS:
        run = counters.get(benchmark, {})
        if counter in run:
            value = float(run[counter])
            rows.append((figure, f"{value:.2f}{unit}") + judged(value, target, comparison, unit))
            met = target is None or COMPARISONS[comparison](value, target)
        else:
            met = target is None
            rows.append((figure, f"missing {benchmark}") + judged(None, target, comparison, unit))
        all_met = all_met and met
    for figure, numerator, top, denominator, bottom, target, comparison in COUNTER_RATIOS:
        a, b = counters.get(numerator, {}), counters.get(denominator, {})
        if top in a and bottom in b and float(b[bottom]) > 0:
            ratio = float(a[top]) / float(b[bottom])
            rows.append((figure, f"{ratio:.2f}x") + judged(ratio, target, comparison, "x"))
            met = target is None or COMPARISONS[comparison](ratio, target)
        else:
            met = target is None
            missing = ", ".join(n for n, c, r in ((numerator, top, a), (denominator, bottom, b)) if c not in r)
            rows.append((figure, f"missing {missing}") + judged(None, target, comparison, "x"))
        all_met = all_met and met

    widths = [max(len(row[i]) for row in rows) for i in range(4)]
    for index, row in enumerate(rows):
        print(" | ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if index == 0:
            print("-|-".join("-" * width for width in widths))
    return 0 if all_met else 1


if __name__ == "__main__":
    sys.exit(main())
