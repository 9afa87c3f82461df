"""The live statistics figure of the bench: what judging every frame of GO
(each colour's figures over its window, the drift alarm) costs kalvoro3-scope
at serial speed.

L1: kalvoro3-bench-scope GO over the simulator's pty at 115200 baud for a
fixed number of frames, then the window closed (as its close box closes it),
each run a whole process from start to exit with its CPU time from the
kernel's accounting; with the live statistics on (as kalvoro3-scope runs)
and off (--bench-no-live), in turn, LIVE_PAIRS pairs after one untimed pair.
The figure is the median of the pairs' differences in CPU s/s (CPU over the
run's wall time); target at most 0.005. L2 is the same with the QUALITY
child panel shown (its table repainted twice a second) against the
same panel shown with the live statistics off (an empty table): the data
panel's graphs are not painted then, so both runs of the pair show the same.
"""
import os
import statistics
import subprocess
import time

LIVE_FRAMES = 2000  # about 7 s at the pty's 300 frames/s
LIVE_PAIRS = 5
LIVE_TARGET = 0.005  # CPU s/s at most above the run without live statistics
# (name, options, the run it is set against)
VARIANTS = (("off", ["--bench-no-live"], None), ("on", [], "off"),
            ("panel-off", ["--bench-page", "quality", "--bench-no-live"], None),
            ("panel", ["--bench-page", "quality"], "panel-off"))


def whole_run(bench, error, tail, sim, name, extra, scope_bench):
    """CPU s/s of one whole run: CPU seconds (user + system) over wall seconds."""
    settings = os.path.join(bench.work, f"{name}-settings")
    os.makedirs(settings, exist_ok=True)
    log = os.path.join(bench.work, f"{name}.log")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    t0 = time.monotonic()
    child = bench.procs.start(
        [os.path.join(bench.bin, scope_bench), "--serial", sim.pty, "--baud", "4",
         "--settings-dir", settings, "--go", "--bench-frames", str(LIVE_FRAMES)] + extra,
        stdin=subprocess.DEVNULL, stdout=open(log, "wb"), stderr=subprocess.STDOUT, env=env)
    try:
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    finally:
        bench.procs.stop(child)
    wall = time.monotonic() - t0
    if child.returncode != 0:
        raise error(f"{scope_bench} ended with {child.returncode}\n{tail(log)}")
    return (usage.ru_utime + usage.ru_stime) / wall


def measure(bench, error, tail, scope_bench):
    """L1 and L2 into bench.results."""
    sim = bench.sim("live", ["--no-tcp", "--pty", "--baud", "4"], log_orders=False)
    runs = {name: [] for name, _, _ in VARIANTS}
    try:
        for turn in range(LIVE_PAIRS + 1):  # the first turn warms up and is not counted
            for name, extra, _ in VARIANTS:
                cpu = whole_run(bench, error, tail, sim, f"live-{name}-{turn}", extra, scope_bench)
                if turn > 0:
                    runs[name].append(cpu)
    finally:
        sim.stop()
    r = bench.results
    for name, _, _ in VARIANTS:
        r[f"live_{name}_cpu"] = statistics.median(runs[name])
    for name, _, against in VARIANTS:
        if not against:
            continue
        extra = [a - b for a, b in zip(runs[name], runs[against])]
        r[f"live_{name}_extra"] = statistics.median(extra)
        r[f"live_{name}_extra_range"] = (min(extra), max(extra))


def report(r, print_table, fmt):
    """The live statistics table; returns the figures that fall short."""
    rows, short = [], []
    for key, against, label in (
            ("on", "off", "L1 scope GO, live statistics on, CPU s/s above off"),
            ("panel", "panel-off", "L2 the same with the QUALITY panel shown")):
        extra = r.get(f"live_{key}_extra")
        low_high = r.get(f"live_{key}_extra_range")
        ok = None if extra is None else extra <= LIVE_TARGET
        rows.append((label, fmt(extra, 4),
                     f"{fmt(r.get(f'live_{against}_cpu'), 3)} off, "
                     f"{fmt(r.get(f'live_{key}_cpu'), 3)} on",
                     "-" if not low_high else f"{low_high[0]:.4f} to {low_high[1]:.4f}",
                     f"<= {LIVE_TARGET}",
                     "NOT MEASURED" if ok is None else "PASS" if ok else "SHORT"))
        if ok is not True:
            short.append(label)
    print_table(("Live statistics figure", "Measured", "CPU s/s", "Pairs", "Target", "Result"),
                rows)
    print(f"Each run: kalvoro3-bench-scope GO over the pty at 115200 baud for {LIVE_FRAMES} "
          f"frames, a whole process (start to exit), CPU from the kernel's accounting over its "
          f"wall time; live statistics off (--bench-no-live) and on, with the data panel and "
          f"with the QUALITY panel shown, in turn; the median of {LIVE_PAIRS} pairs' "
          f"differences.")
    return short
