"""kalvoro3ctl --sensors: one command on 16 sensors at once against the same on one.

Sixteen simulators pace their TCP replies at 115200 baud, as sensors behind
serial servers; each command below is timed as a whole process (start to
exit, output to /dev/null), one sensor and sixteen sensors in turn, and the
ratio is the median over the pairs of (sixteen / one). The processes for the
sensors run at once, so the ratio stays near 1 while the machine has cores
to start them; it grows with process start-up on a machine with few cores.
"""

import os
import statistics
import subprocess
import time

SENSORS = 16
PAIRS = 5          # timed pairs, after one pair that is not counted
RATIO_TARGET = 1.5  # sixteen sensors take at most this many times one
PACED = ["--port", "0", "--pace-tcp", "--baud", "4"]


class SensorsBench:
    def __init__(self, bench, sim_error):
        self.bench = bench          # run_bench.Bench: simulators, processes, work folder
        self.error = sim_error      # the exception type of a bench that cannot run
        self.ctl = os.path.join(bench.bin, "kalvoro3ctl")
        self.rows = []

    def has_command(self, command):
        """Whether kalvoro3ctl knows the command (its --help exits 0)."""
        out = subprocess.run([self.ctl, command, "--help"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return out.returncode == 0

    def timed(self, args, name):
        err = os.path.join(self.bench.work, f"{name}.err")
        t0 = time.monotonic()
        out = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=open(err, "wb"), timeout=120)
        seconds = time.monotonic() - t0
        if out.returncode != 0:
            with open(err, errors="replace") as f:
                raise self.error(f"{' '.join(args[1:3])} ended with {out.returncode}\n" + f.read())
        return seconds

    def compare(self, title, one, many):
        times = {"one": [], "many": []}
        for run in range(PAIRS + 1):
            for key, args in (("one", one), ("many", many)):
                seconds = self.timed(args, f"sensors-{key}")
                if run > 0:
                    times[key].append(seconds)
        ratios = [m / o for o, m in zip(times["one"], times["many"])]
        self.rows.append((title, statistics.median(times["one"]),
                          statistics.median(times["many"]), statistics.median(ratios),
                          (min(ratios), max(ratios))))

    def run(self):
        sims = []
        try:
            for i in range(SENSORS):
                sims.append(self.bench.sim(f"sensor-{i:02d}", PACED, log_orders=False))
            work = self.bench.work
            many_file = os.path.join(work, "sensors-16.txt")
            one_file = os.path.join(work, "sensors-1.txt")
            with open(many_file, "w") as f:
                for i, sim in enumerate(sims):
                    f.write(f"s{i:02d} tcp {sim.tcp}\n")
            with open(one_file, "w") as f:
                f.write(f"s00 tcp {sims[0].tcp}\n")

            def command(name, sensors_file, *extra):
                return [self.ctl, name, "--sensors", sensors_file] + list(extra)

            self.compare("info", command("info", one_file), command("info", many_file))
            sets = os.path.join(work, "sets")
            if self.has_command("verify"):
                # Each sensor's own parameter file first, then verify against it.
                self.timed(command("get", many_file, "--out", sets), "sensors-get")
                pattern = os.path.join(sets, "{name}.ini")
                self.compare("verify", command("verify", one_file, pattern),
                             command("verify", many_file, pattern))
            else:
                self.compare("get (no verify command yet)",
                             command("get", one_file, "--out", sets),
                             command("get", many_file, "--out", sets))
        finally:
            for sim in sims:
                sim.stop()


def report(rows, print_table):
    """The table of the --sensors figures; returns the titles that fall short."""
    if not rows:
        print("\nkalvoro3ctl --sensors: NOT MEASURED")
        return ["kalvoro3ctl --sensors, 16 vs 1"]
    table = []
    short = []
    for title, one, many, ratio, (low, high) in rows:
        ok = ratio <= RATIO_TARGET
        table.append((f"kalvoro3ctl {title} --sensors, 16 vs 1, s", f"{many:.3f}", f"{one:.3f}",
                      f"{ratio:.2f} ({low:.2f}-{high:.2f})", f"<= {RATIO_TARGET}",
                      "PASS" if ok else "SHORT"))
        if not ok:
            short.append(table[-1][0])
    print_table(("Figure", "16 sensors", "1 sensor", "Ratio", "Target", "Result"), table)
    print(f"{SENSORS} simulators with TCP replies paced at 115200 baud; each command timed as a "
          f"whole process, one sensor and {SENSORS} in turn; ratio = {SENSORS} / 1, the median "
          f"of {PAIRS} pairs (lowest-highest beside it), on {os.cpu_count()} CPUs.")
    return short
