"""kalvoro3ctl --sensors: one command on 16 sensors at once against the same on one.

Sixteen simulators pace their TCP replies at 115200 baud (then at 9600), as
sensors behind serial servers; each command below is timed as a whole
process (start to exit, output to /dev/null), on one sensor and on sixteen in
turn, and the ratio is the median over the pairs of (sixteen / one). The
sensors run at once, so their waits on the wire overlap; what does not
overlap on a machine with few cores is the CPU time each sensor needs.
"""

import os
import statistics
import subprocess
import time

SENSORS = 16
PAIRS = 5          # timed pairs, after one pair that is not counted
RATIO_TARGET = 1.5  # sixteen sensors take at most this many times one
PACED = ["--port", "0", "--pace-tcp"]


class SensorsBench:
    def __init__(self, bench, sim_error):
        self.bench = bench          # run_bench.Bench: simulators, processes, work folder
        self.error = sim_error      # the exception type of a bench that cannot run
        self.ctl = os.path.join(bench.bin, "kalvoro3ctl")
        self.rows = []
        self.verify = False  # kalvoro3ctl has verify: the parameter figure uses it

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

    def start_sims(self, baud_index):
        """Sixteen simulators paced at the baud-rate index and the two sensors files."""
        sims = []
        try:
            for i in range(SENSORS):
                sims.append(self.bench.sim(f"sensor-{baud_index}-{i:02d}",
                                           PACED + ["--baud", str(baud_index)], log_orders=False))
        except Exception:
            for sim in sims:
                sim.stop()
            raise
        work = self.bench.work
        files = (os.path.join(work, f"sensors-1-{baud_index}.txt"),
                 os.path.join(work, f"sensors-16-{baud_index}.txt"))
        for path, count in zip(files, (1, SENSORS)):
            with open(path, "w") as f:
                for i, sim in enumerate(sims[:count]):
                    f.write(f"s{i:02d} tcp {sim.tcp}\n")
        return sims, files

    def compare_parameters(self, files, title):
        """verify --sensors when kalvoro3ctl has it (against each sensor's own file,
        read by get first), else get --sensors."""
        one, many = files
        sets = os.path.join(self.bench.work, "sets")
        if self.verify:
            self.timed([self.ctl, "get", "--sensors", many, "--out", sets], "sensors-get")
            pattern = os.path.join(sets, "{name}.ini")
            self.compare(f"verify {title}", [self.ctl, "verify", pattern, "--sensors", one],
                         [self.ctl, "verify", pattern, "--sensors", many])
        else:
            self.compare(f"get {title} (no verify yet)",
                         [self.ctl, "get", "--sensors", one, "--out", sets],
                         [self.ctl, "get", "--sensors", many, "--out", sets])

    def run(self):
        self.verify = self.has_command("verify")
        for baud_index, rate in ((4, "115200"), (0, "9600")):
            sims, files = self.start_sims(baud_index)
            try:
                if baud_index == 4:
                    self.compare(f"info {rate} Bd", [self.ctl, "info", "--sensors", files[0]],
                                 [self.ctl, "info", "--sensors", files[1]])
                self.compare_parameters(files, f"{rate} Bd")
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
        table.append((f"kalvoro3ctl {title}, 16 vs 1 sensor, s", f"{many:.3f}", f"{one:.3f}",
                      f"{ratio:.2f} ({low:.2f}-{high:.2f})", f"<= {RATIO_TARGET}",
                      "PASS" if ok else "SHORT"))
        if not ok:
            short.append(table[-1][0])
    print_table(("Figure", "16 sensors", "1 sensor", "Ratio", "Target", "Result"), table)
    print(f"{SENSORS} simulators with TCP replies paced at the baud rate named; each command "
          f"timed as a whole process, on one sensor and on {SENSORS} in turn; ratio = "
          f"{SENSORS} / 1, the median of {PAIRS} pairs (lowest-highest beside it), on "
          f"{os.cpu_count()} CPUs, shared with the {SENSORS} simulators. Every sensor runs on a "
          f"thread of one kalvoro3ctl.")
    return short
