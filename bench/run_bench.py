#!/usr/bin/env python3
"""Live-measurement and recording speed and cost of kalvoro3-scope and kalvoro3ctl.

Runs the programs against kalvoro3-sim on this machine, one measurement after
the other, and prints every figure next to the baseline it is compared with
and its target. It is a report: the exit code is 0 whether the figures reach
their targets or not (non-zero only when the bench itself cannot run).

Frame rates are counted from the simulator's order log (one line per request,
flushed each time): the order-8 lines over a window after a warm-up.
CPU time comes from /proc/PID/stat (utime + stime in clock ticks), peak
memory from VmHWM in /proc/PID/status.

Called by ./scripts/bench, which builds first; every process started here is
stopped before the script returns, and its id is written to --pid-file so that
the calling shell can stop it as well should this script be killed.
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import sensors_bench
import modbus_bench
import mqtt_bench
import live_bench

WIRE_BYTES_PER_S = 115200 / 10  # 8N1: ten bit times per byte
EXCHANGE_BYTES = 8 + 8 + 28     # request header, reply header, 28 data bytes
WIRE_EXCHANGES_PER_S = WIRE_BYTES_PER_S / EXCHANGE_BYTES
# The simulator's pty paces only the 36 reply bytes: its limit for any client.
REPLY_EXCHANGES_PER_S = WIRE_BYTES_PER_S / (EXCHANGE_BYTES - 8)
CLK_TCK = os.sysconf("SC_CLK_TCK")
# The data panel's pages (view: the 2D view of the simulator's calculation
# mode, 3d: the 3D view in calculation mode 2), the signal graphs, the
# mean-value teach panel during GO and the graph teach panel recording.
PAINT_PAGES = ("rgb", "int", "view", "3d", "graph", "mean", "teach")
# The graph teach panel records instead of GO: no --go for it.
PAINT_START = {"teach": ()}
# Painting figures: the median of this many runs of each page, taken in turns.
# One run's CPU can sit a third above or below the next one's on a virtual or
# busy machine (the scheduler moves the program between cores at most of its
# wake-ups, and each run settles into its own pattern).
PAINT_RUNS = 3
PAINT_TARGET = 0.05  # CPU s/s at most, and at most twice the no-painting floor
TRIGGER_RATE_MAX = 1000  # the simulator's highest --trigger-rate, frames/s
TRIGGER_RUN = 8          # the simulator's TRIGGER word runs 8 frames high, 8 low
RECORD_WAIT_TARGET = 0.02  # CPU s/s of a counted recording at 0.25 s
GRAPH_TEACH_POINTS = 60000  # the graph teach panel's full store
GRAPH_TEACH_RATIO = 0.7     # points/s at least this part of the GO frame rate
GRAPH_TEACH_STALL_MS = 33   # two frames at 60 Hz
GRAPH_TEACH_TIMEOUT = 600   # seconds for GO plus the whole recording
SOAK_FAULT_EVERY = 3000     # --soak: one fault in this many GO frames
SOAK_FAULT = "close"        # the server drops the connection mid-frame: a full reconnect
SOAK_GROWTH_TARGET = 1.0    # MB of resident memory per hour at most
SOAK_STUCK_S = 15           # no new frame for this long is a stuck state
REVIEW_LINES = 1000000      # lines of the record file read into the review panel
REVIEW_LOAD_MS = 2000       # reading, summary, index and first paint, at most
REVIEW_PAINT_MS = 16        # one zoom, pan or cursor step painted, at most
REVIEW_MEMORY_RATIO = 3.0   # peak memory growth / file size, at most
REVIEW_TIMEOUT = 300        # seconds for writing the file and the whole scenario
QUALITY_LINES = 10000000    # a shift at the triggered rate, about 600 MB
QUALITY_CTL_S = 2.0         # kalvoro3ctl review --spc over the whole file, at most
QUALITY_CTL_MB = 64         # its peak RSS at most: flat, whatever the file's size
QUALITY_TAB_MS = 3000       # the review panel's QUALITY tab shown after the load, at most
QUALITY_RUNS = 3            # kalvoro3ctl runs; the median is reported
QUALITY_TIMEOUT = 900       # seconds for writing the file and the panel's scenario
SCOPE = "kalvoro3-scope"
# kalvoro3-scope's bench driver: the same shell from the same command line,
# plus the bench's scenarios (--bench-page, --bench-no-paint,
# --bench-graph-teach N, --bench-soak, --bench-review FILE).
SCOPE_BENCH = "kalvoro3-bench-scope"
WHOLE_COUNT = 20000  # frames of kalvoro3ctl measure timed as a whole process
WHOLE_PAIRS = 5      # timed pairs (ping-pong, then kalvoro3ctl), after one untimed pair
WHOLE_RATIO = 0.7    # ping-pong time / kalvoro3ctl time at least


class BenchError(Exception):
    pass


class Processes:
    """Every child process, so that all of them are stopped on the way out."""

    def __init__(self, pid_file):
        self.children = []
        self.pid_file = pid_file

    def start(self, args, **kwargs):
        child = subprocess.Popen(args, **kwargs)
        self.children.append(child)
        self._write_pids()
        return child

    def stop(self, child, timeout=5.0):
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(timeout)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        for stream in (child.stdin, child.stdout, child.stderr):
            if stream:
                stream.close()
        if child in self.children:
            self.children.remove(child)
        self._write_pids()

    def stop_all(self):
        for child in list(self.children):
            self.stop(child, timeout=2.0)

    def _write_pids(self):
        if not self.pid_file:
            return
        with open(self.pid_file, "w") as f:
            for child in self.children:
                f.write(f"{child.pid}\n")


def read_line(stream, deadline):
    """One line from a child's stdout, or None once the deadline passes."""
    line = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        byte = os.read(stream.fileno(), 1)
        if not byte:
            break
        if byte == b"\n":
            return line.decode(errors="replace")
        line += byte
    return None


class Simulator:
    def __init__(self, procs, bin_dir, work, name, extra, log_orders=True):
        self.procs = procs
        self.log = os.path.join(work, f"{name}-orders.log")
        # The order log costs the simulator a write for every request.
        logging = ["--log-orders", self.log] if log_orders else []
        args = [os.path.join(bin_dir, "kalvoro3-sim")] + logging + ["--exit-on-stdin-eof"] + extra
        self.child = procs.start(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=open(os.path.join(work, f"{name}-sim.err"), "wb"))
        self.tcp = None
        self.pty = None
        deadline = time.monotonic() + 10.0
        while True:
            line = read_line(self.child.stdout, deadline)
            if line is None:
                raise BenchError(f"simulator ({name}) did not report ready")
            if line.startswith("tcp "):
                self.tcp = line[4:].strip()
            elif line.startswith("pty "):
                self.pty = line[4:].strip()
            elif line.strip() == "ready":
                break

    def stop(self):
        self.procs.stop(self.child)

    def count_orders(self, order):
        prefix = f"{order} ".encode()
        try:
            with open(self.log, "rb") as f:
                return sum(1 for line in f if line.startswith(prefix))
        except FileNotFoundError:
            return 0

    def wait_for_order(self, order, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.count_orders(order) > 0:
                return True
            time.sleep(0.05)
        return False


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # fields[0] is the state (field 3); utime and stime are fields 14 and 15.
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def vm_hwm_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise BenchError("no VmHWM in /proc status")


def vm_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise BenchError("no VmRSS in /proc status")


def soak_counts(path):
    """The last 'soak frames F faults N reconnects R failed-connects C' line."""
    last = None
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("soak "):
                last = line
    if last is None:
        return None
    fields = last.split()[1:]
    return {name: int(value) for name, value in zip(fields[0::2], fields[1::2])}


def slope_per_hour(samples):
    """Least-squares slope of (seconds, MB) samples, in MB per hour."""
    if len(samples) < 2:
        return None
    n = len(samples)
    mt = sum(t for t, _ in samples) / n
    mm = sum(m for _, m in samples) / n
    var = sum((t - mt) ** 2 for t, _ in samples)
    return sum((t - mt) * (m - mm) for t, m in samples) / var * 3600 if var else None


def window(sim, child, warmup, seconds):
    """Order-8 rate and CPU per wall second of child over one window."""
    time.sleep(warmup)
    if child.poll() is not None:
        raise BenchError(f"process ended during the warm-up (exit {child.returncode})")
    t0 = time.monotonic()
    n0 = sim.count_orders(8)
    c0 = cpu_seconds(child.pid)
    time.sleep(seconds)
    t1 = time.monotonic()
    c1 = cpu_seconds(child.pid)
    n1 = sim.count_orders(8)
    if child.poll() is not None:
        raise BenchError(f"process ended during the window (exit {child.returncode})")
    return (n1 - n0) / (t1 - t0), (c1 - c0) / (t1 - t0)


def tail(path, lines=8):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def record_lines(path):
    """The data lines of a record file (the header's lines do not start with a digit)."""
    try:
        with open(path, "rb") as f:
            return [line for line in f.read().split(b"\r\n") if line[:1].isdigit()]
    except FileNotFoundError:
        return []


def broken_trigger_runs(lines):
    """Runs of the TRIGGER column other than 8 long, the first and last left out:
    each one is a frame lost between the simulator and the file."""
    runs = []
    last = None
    for line in lines:
        value = line.split(b"\t")[11]
        if value == last:
            runs[-1] += 1
        else:
            runs.append(1)
        last = value
    return sum(1 for run in runs[1:-1] if run != TRIGGER_RUN)


class Bench:
    def __init__(self, args, procs, work):
        self.args = args
        self.procs = procs
        self.work = work
        self.bin = args.bin_dir
        self.results = {}
        self.notes = []

    def sim(self, name, extra, log_orders=True):
        return Simulator(self.procs, self.bin, self.work, name, extra, log_orders)

    def run_pingpong(self, what, link_args):
        """One window of kalvoro3-bench-pingpong: (exchanges/s, CPU s/s)."""
        out = subprocess.run(
            [os.path.join(self.bin, "kalvoro3-bench-pingpong")] + link_args +
            ["--warmup", str(self.args.warmup), "--seconds", str(self.args.seconds)],
            capture_output=True, text=True, timeout=self.args.warmup + self.args.seconds + 30)
        if out.returncode != 0:
            raise BenchError(f"ping-pong {what} failed: {out.stderr.strip()}")
        fields = out.stdout.split()
        values = dict(zip(fields[0::2], fields[1::2]))
        return float(values["rate"]), float(values["cpu"])

    def pingpong(self, mode):
        sim = self.sim(f"pingpong-{mode}", ["--port", "0"])
        try:
            host, port = sim.tcp.rsplit(":", 1)
            return self.run_pingpong(mode, ["--host", host, "--port", port, "--mode", mode])
        finally:
            sim.stop()

    def timed_run(self, args, name):
        """Wall seconds of one run of args from start to exit, output to /dev/null."""
        err = os.path.join(self.work, f"{name}.err")
        t0 = time.monotonic()
        out = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=open(err, "wb"), timeout=120)
        seconds = time.monotonic() - t0
        if out.returncode != 0:
            raise BenchError(f"{os.path.basename(args[0])} ended with {out.returncode}\n" +
                             tail(err))
        return seconds

    def measure_ctl_whole(self, count=WHOLE_COUNT, pairs=WHOLE_PAIRS):
        """kalvoro3ctl measure --count N and the blocking ping-pong of N exchanges,
        each timed as a whole process (start to exit, output to /dev/null) in turn
        against one simulator that keeps no order log: the pair's ratio, as
        one would time the command by hand. The steady-state window of figure 2
        leaves out start-up and exit and has the simulator log every order."""
        sim = self.sim("whole", ["--port", "0"], log_orders=False)
        try:
            host, port = sim.tcp.rsplit(":", 1)
            pingpong = [os.path.join(self.bin, "kalvoro3-bench-pingpong"), "--host", host,
                        "--port", port, "--mode", "raw", "--exchanges", str(count)]
            ctl = [os.path.join(self.bin, "kalvoro3ctl"), "measure", "--tcp", sim.tcp,
                   "--count", str(count)]
            times = {"pingpong": [], "ctl": []}
            for run in range(pairs + 1):  # the first pair warms up and is not counted
                for name, args in (("pingpong", pingpong), ("ctl", ctl)):
                    seconds = self.timed_run(args, f"whole-{name}")
                    if run > 0:
                        times[name].append(seconds)
            ratios = [p / c for p, c in zip(times["pingpong"], times["ctl"])]
            self.results["whole_count"] = count
            self.results["whole_pingpong_s"] = statistics.median(times["pingpong"])
            self.results["whole_ctl_s"] = statistics.median(times["ctl"])
            self.results["whole_ratio"] = statistics.median(ratios)
            self.results["whole_ratio_range"] = (min(ratios), max(ratios))
        finally:
            sim.stop()

    def scope(self, name, link_args, sim, platform="offscreen", display=None, extra=(),
              start=("--go",), program=SCOPE):
        settings = os.path.join(self.work, f"{name}-settings")
        os.makedirs(settings, exist_ok=True)
        env = dict(os.environ, QT_QPA_PLATFORM=platform)
        if display:
            env["DISPLAY"] = display
        err = os.path.join(self.work, f"{name}-scope.log")
        child = self.procs.start(
            [os.path.join(self.bin, program)] + link_args +
            ["--settings-dir", settings] + list(start) + list(extra),
            stdin=subprocess.DEVNULL, stdout=open(err, "wb"), stderr=subprocess.STDOUT, env=env)
        return child, err

    def scope_pty_window(self, name, platform="offscreen", display=None, extra=(),
                         program=SCOPE, start=("--go",), before=None):
        """GO (or what start asks for) over the pty at 115200 baud: (frames/s, CPU s/s).
        before(sim), when given, runs on the same simulator first."""
        sim = self.sim(name, ["--no-tcp", "--pty", "--baud", "4"])
        child = None
        try:
            if before:
                before(sim)
            child, log = self.scope(name, ["--serial", sim.pty, "--baud", "4"], sim, platform,
                                    display, extra, start=start, program=program)
            if not sim.wait_for_order(8, 20.0):
                raise BenchError(f"{program} never reached GO over the pty ({name})\n" +
                                 tail(log))
            return window(sim, child, self.args.warmup, self.args.seconds)
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def start_xvfb(self):
        """A virtual X server for the xcb figures; None when Xvfb is missing."""
        if not shutil.which("Xvfb"):
            return None, None
        for number in range(151, 200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            server = self.procs.start(["Xvfb", f":{number}", "-screen", "0", "1024x768x24",
                                       "-nolisten", "tcp"], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 10.0
            while time.monotonic() < deadline and server.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    return server, f":{number}"
                time.sleep(0.05)
            self.procs.stop(server)
        return None, None

    def paint_pages(self):
        return [p for p in PAINT_PAGES if not self.args.pages or p in self.args.pages.split(",")]

    def measure_painting(self):
        """CPU of GO at serial speed for each data-panel page, painted and not."""
        server, display = self.start_xvfb()
        platforms = [("offscreen", None)] + ([("xcb", display)] if display else [])
        pages = [(page, ["--bench-page", page]) for page in self.paint_pages()]
        pages.append(("floor", ["--bench-page", "rgb", "--bench-no-paint"]))
        runs = {}
        try:
            for run in range(PAINT_RUNS):
                for platform, disp in platforms:
                    for page, extra in pages:
                        _, cpu = self.scope_pty_window(f"paint-{platform}-{page}-{run}", platform,
                                                       disp, extra, program=SCOPE_BENCH,
                                                       start=PAINT_START.get(page, ("--go",)))
                        runs.setdefault(f"paint_{platform}_{page}", []).append(cpu)
            for key, values in runs.items():
                self.results[key] = statistics.median(values)
                self.results[key + "_range"] = (min(values), max(values))
        finally:
            if server:
                self.procs.stop(server)
        if not display:
            self.notes.append("painting under xcb: not measured (no Xvfb)")

    def measure_scope_tcp(self):
        sim = self.sim("scope-tcp", ["--port", "0"])
        child = None
        try:
            child, log = self.scope("scope-tcp", ["--tcp", sim.tcp], sim)
            if not sim.wait_for_order(8, 20.0):
                raise BenchError("kalvoro3-scope never reached GO over TCP\n" + tail(log))
            rate, cpu = window(sim, child, self.args.warmup, self.args.seconds)
            self.results["scope_tcp_rate"] = rate
            self.results["scope_go_cpu"] = cpu
            self.results["scope_go_hwm"] = vm_hwm_mb(child.pid)
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_ctl_tcp(self):
        sim = self.sim("ctl-tcp", ["--port", "0"])
        child = None
        try:
            child = self.procs.start(
                [os.path.join(self.bin, "kalvoro3ctl"), "measure", "--tcp", sim.tcp, "--count",
                 "0"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.work, "ctl-tcp.err"), "wb"))
            if not sim.wait_for_order(8, 20.0):
                raise BenchError("kalvoro3ctl measure sent no order 8\n" +
                                 tail(os.path.join(self.work, "ctl-tcp.err")))
            rate, cpu = window(sim, child, self.args.warmup, self.args.seconds)
            self.results["ctl_tcp_rate"] = rate
            self.results["ctl_cpu"] = cpu
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_scope_pty(self):
        # The raw client first, on the same pty of the same simulator: what
        # the simulator answers when no program of ours is in the loop.
        def raw_client(sim):
            self.results["raw_pty_rate"], self.results["raw_pty_cpu"] = self.run_pingpong(
                "on the pty", ["--pty", sim.pty])

        rate, cpu = self.scope_pty_window("scope-pty", before=raw_client)
        self.results["scope_pty_rate"] = rate
        self.results["scope_pty_cpu"] = cpu

    def measure_scope_waiting(self):
        """CPU while the start-up connect waits 3.0 s for a silent sensor."""
        sim = self.sim("scope-silent", ["--port", "0", "--fault", "silence"])
        child = None
        try:
            child, log = self.scope("scope-silent", ["--tcp", sim.tcp], sim)
            # The connect request (order 7) is logged when it arrives; the
            # 3.0-second wait for its answer starts then.
            if not sim.wait_for_order(7, 20.0):
                raise BenchError("kalvoro3-scope sent no connect request\n" + tail(log))
            time.sleep(0.25)
            t0 = time.monotonic()
            c0 = cpu_seconds(child.pid)
            time.sleep(2.25)
            t1 = time.monotonic()
            c1 = cpu_seconds(child.pid)
            self.results["scope_wait_cpu"] = (c1 - c0) / (t1 - t0)
            self.results["scope_wait_window"] = t1 - t0
            self.results["scope_wait_hwm"] = vm_hwm_mb(child.pid)
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_record_scope_tcp(self):
        """CPU of kalvoro3-scope during a counted recording at 0.25 s over TCP."""
        sim = self.sim("record-scope", ["--port", "0"])
        child = None
        out = os.path.join(self.work, "record-scope.dat")
        try:
            child, log = self.scope("record-scope", ["--tcp", sim.tcp], sim,
                                    start=["--record", f"65535:0.25:{out}"])
            if not sim.wait_for_order(8, 20.0):
                raise BenchError("kalvoro3-scope --record sent no order 8\n" + tail(log))
            # A longer window: at four frames a second the rate needs it.
            rate, cpu = window(sim, child, self.args.warmup, max(self.args.seconds, 8.0))
            self.results["record_scope_rate"] = rate
            self.results["record_scope_cpu"] = cpu
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_record_triggered(self, route, rate=TRIGGER_RATE_MAX, name=None):
        """kalvoro3ctl record --triggered at the given trigger rate (by default the
        simulator's highest): frames recorded per second, frames lost, CPU per second."""
        name = name or f"record-trig-{route}"
        extra = ["--trigger-rate", str(rate)]
        extra += ["--port", "0"] if route == "tcp" else ["--no-tcp", "--pty", "--baud", "4"]
        sim = self.sim(name, extra)
        out = os.path.join(self.work, f"{name}.dat")
        err = os.path.join(self.work, f"{name}.err")
        link = ["--tcp", sim.tcp] if route == "tcp" else ["--serial", sim.pty, "--baud", "4"]
        child = None
        try:
            child = self.procs.start(
                [os.path.join(self.bin, "kalvoro3ctl"), "record", "--triggered", "--out", out] +
                link, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=open(err, "wb"))
            if not sim.wait_for_order(30, 20.0):
                raise BenchError("kalvoro3ctl record sent no order 30\n" + tail(err))
            time.sleep(self.args.warmup)
            t0, n0, c0 = time.monotonic(), len(record_lines(out)), cpu_seconds(child.pid)
            time.sleep(self.args.seconds)
            t1, n1, c1 = time.monotonic(), len(record_lines(out)), cpu_seconds(child.pid)
            child.send_signal(signal.SIGINT)
            code = child.wait(10.0)
            if code != 0:
                raise BenchError(f"kalvoro3ctl record ended with {code}\n" + tail(err))
            lines = record_lines(out)
            self.results[f"{name}_rate"] = (n1 - n0) / (t1 - t0)
            self.results[f"{name}_cpu"] = (c1 - c0) / (t1 - t0)
            self.results[f"{name}_broken"] = broken_trigger_runs(lines)
            self.results[f"{name}_frames"] = len(lines)
            self.results[f"{name}_stopped"] = sim.count_orders(30) == 2
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_graph_teach(self, points=GRAPH_TEACH_POINTS):
        """The graph teach panel recording against the simulator over TCP, shown
        offscreen (kalvoro3-bench-scope --bench-graph-teach: a few seconds of GO
        first for the frame rate of the same link, then the recording; the
        driver prints its figures)."""
        sim = self.sim("graph-teach", ["--port", "0"])
        child = None
        try:
            child, log = self.scope("graph-teach", ["--tcp", sim.tcp], sim,
                                    start=["--bench-graph-teach", str(points)],
                                    program=SCOPE_BENCH)
            code = child.wait(GRAPH_TEACH_TIMEOUT)
            if code != 0:
                raise BenchError(f"{SCOPE_BENCH} --bench-graph-teach ended with {code}\n" +
                                 tail(log))
            with open(log) as f:
                figures = dict(line.split()[:2] for line in f if len(line.split()) == 2)
            for name in ("go_rate", "point_rate", "points", "stall_ms", "stall_full_ms",
                         "follow_ms", "follow_paint_ms"):
                self.results[f"graph_teach_{name}"] = float(figures[name])
        except subprocess.TimeoutExpired:
            raise BenchError(f"{SCOPE_BENCH} --bench-graph-teach did not end within "
                             f"{GRAPH_TEACH_TIMEOUT} s")
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_review(self):
        """A record file of REVIEW_LINES lines (written by the recorder's writer in
        kalvoro3-bench-scope) read into the review panel of the shown window,
        offscreen and under Xvfb, then zoom, pan and cursor steps painted one by
        one; the driver prints its figures (kalvoro3-bench-scope --bench-review)."""
        path = os.path.join(self.work, "review.dat")
        server, display = self.start_xvfb()
        platforms = [("offscreen", None)] + ([("xcb", display)] if display else [])
        try:
            for platform, disp in platforms:
                extra = ["--bench-review", path]
                if not os.path.exists(path):
                    extra += ["--bench-review-lines", str(REVIEW_LINES)]
                # No sensor: the start-up connect is refused at once.
                child, log = self.scope(f"review-{platform}", ["--tcp", "127.0.0.1:9"], None,
                                        platform, disp, start=extra, program=SCOPE_BENCH)
                try:
                    code = child.wait(REVIEW_TIMEOUT)
                except subprocess.TimeoutExpired:
                    self.procs.stop(child)
                    raise BenchError(f"{SCOPE_BENCH} --bench-review did not end within "
                                     f"{REVIEW_TIMEOUT} s")
                if code != 0:
                    raise BenchError(f"{SCOPE_BENCH} --bench-review ended with {code}\n" +
                                     tail(log))
                with open(log) as f:
                    for line in f:
                        words = line.split()
                        if len(words) >= 2 and words[0].startswith("review_"):
                            self.results[f"{words[0]}_{platform}"] = [float(w) for w in words[1:]]
                if f"review_load_ms_{platform}" not in self.results:
                    raise BenchError(f"{SCOPE_BENCH} --bench-review printed no figures\n" +
                                     tail(log))
        finally:
            if server:
                self.procs.stop(server)
        if not display:
            self.notes.append("review under xcb: not measured (no Xvfb)")

    def measure_quality(self):
        """The colour quality statistics of a QUALITY_LINES-line record file:
        kalvoro3-bench-scope writes it with the recorder's writer and the teach
        table of its five colours as a parameter file, reads it into the review
        panel and shows the QUALITY tab (offscreen); then kalvoro3ctl review
        --spc (and plain review) run over it QUALITY_RUNS times each, timed as
        whole processes, with their peak RSS from wait4's rusage."""
        path = os.path.join(self.work, "quality.dat")
        teach = os.path.join(self.work, "quality.ini")
        extra = ["--bench-quality", path, "--bench-quality-teach", teach,
                 "--bench-review-lines", str(QUALITY_LINES)]
        child, log = self.scope("quality", ["--tcp", "127.0.0.1:9"], None, start=extra,
                                program=SCOPE_BENCH)
        try:
            code = child.wait(QUALITY_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.procs.stop(child)
            raise BenchError(f"{SCOPE_BENCH} --bench-quality did not end within "
                             f"{QUALITY_TIMEOUT} s")
        if code != 0:
            raise BenchError(f"{SCOPE_BENCH} --bench-quality ended with {code}\n" + tail(log))
        with open(log) as f:
            for line in f:
                words = line.split()
                if len(words) == 2 and words[0].startswith("quality_"):
                    self.results[words[0]] = float(words[1])
        if "quality_tab_ms" not in self.results:
            raise BenchError(f"{SCOPE_BENCH} --bench-quality printed no figures\n" + tail(log))
        self.results["quality_file_mb"] = os.path.getsize(path) / 1048576
        ctl = os.path.join(self.bin, "kalvoro3ctl")
        for key, args in (("spc", ["--spc", "--teach", teach, "--json"]), ("plain", ["--json"])):
            times, peaks = [], []
            for _ in range(QUALITY_RUNS):
                t0 = time.monotonic()
                run = self.procs.start([ctl, "review", path] + args, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                _, status, usage = os.wait4(run.pid, 0)
                times.append(time.monotonic() - t0)
                run.returncode = os.waitstatus_to_exitcode(status)
                self.procs.stop(run)
                if run.returncode != 0:
                    raise BenchError(f"kalvoro3ctl review {' '.join(args)} ended with "
                                     f"{run.returncode}")
                peaks.append(usage.ru_maxrss / 1024)
            self.results[f"quality_ctl_{key}_s"] = statistics.median(times)
            self.results[f"quality_ctl_{key}_range"] = (min(times), max(times))
            self.results[f"quality_ctl_{key}_mb"] = max(peaks)

    def measure_soak(self, minutes):
        """GO over TCP for MINUTES with a fault every SOAK_FAULT_EVERY frames;
        kalvoro3-bench-scope --bench-soak connects again and restarts GO after each.
        Resident memory (VmRSS) is sampled once a second; the growth per hour
        is the least-squares slope over the second half of the run: the first
        half fills what is bounded by design (the status box keeps its last
        2000 lines, which takes a few hundred faults)."""
        sim = self.sim("soak", ["--port", "0", "--fault", SOAK_FAULT, "--fault-order", "8",
                                "--fault-after", str(SOAK_FAULT_EVERY - 1),
                                "--fault-every", str(SOAK_FAULT_EVERY)])
        child = None
        try:
            child, log = self.scope("soak", ["--tcp", sim.tcp], sim, start=["--bench-soak"],
                                    program=SCOPE_BENCH)
            if not sim.wait_for_order(8, 20.0):
                raise BenchError(f"{SCOPE_BENCH} never reached GO over TCP\n" + tail(log))
            t0 = time.monotonic()
            samples, counts = [], None
            last_frames, last_change, longest_still = -1, t0, 0.0
            while time.monotonic() - t0 < minutes * 60:
                time.sleep(1.0)
                if child.poll() is not None:
                    raise BenchError(f"{SCOPE_BENCH} ended during the soak (exit "
                                     f"{child.returncode})\n" + tail(log))
                now = time.monotonic()
                samples.append((now - t0, vm_rss_mb(child.pid)))
                counts = soak_counts(log) or counts
                if counts and counts["frames"] != last_frames:
                    last_frames, last_change = counts["frames"], now
                longest_still = max(longest_still, now - last_change)
            steady = [(t, m) for t, m in samples if t >= minutes * 30]
            self.results.update({
                "soak_minutes": (samples[-1][0] if samples else 0) / 60,
                "soak_frames": counts["frames"] if counts else None,
                "soak_faults": counts["faults"] if counts else None,
                "soak_reconnects": counts["reconnects"] if counts else None,
                "soak_failed_connects": counts["failed-connects"] if counts else None,
                "soak_rss_first": samples[0][1] if samples else None,
                "soak_rss_peak": max(m for _, m in samples) if samples else None,
                "soak_rss_final": samples[-1][1] if samples else None,
                "soak_hwm": vm_hwm_mb(child.pid),
                "soak_growth": slope_per_hour(steady),
                "soak_still_s": longest_still,
            })
        finally:
            if child:
                self.procs.stop(child)
            sim.stop()

    def measure_sensors(self):
        """kalvoro3ctl COMMAND --sensors on 16 paced simulators against one."""
        sensors = sensors_bench.SensorsBench(self, BenchError)
        try:
            sensors.run()
        finally:
            self.results["sensors_rows"] = sensors.rows

    def measure_mqtt(self):
        mqtt_bench.measure(self, window, BenchError, tail)

    def measure_modbus(self):
        modbus_bench.measure(self, cpu_seconds, BenchError, tail)
    def measure_live(self):
        live_bench.measure(self, BenchError, tail, SCOPE_BENCH)

    def run(self):
        steps = [
            ("Qt event-loop ping-pong over TCP", lambda: self.results.update(
                zip(("qt_rate", "qt_cpu"), self.pingpong("qt")))),
            ("raw blocking ping-pong over TCP", lambda: self.results.update(
                zip(("raw_rate", "raw_cpu"), self.pingpong("raw")))),
            ("kalvoro3-scope GO over TCP", self.measure_scope_tcp),
            # A second baseline right before the next TCP figure: on shared
            # cores the loopback rate drifts over half a minute.
            ("raw blocking ping-pong over TCP, again", lambda: self.results.update(
                zip(("raw_rate2", "raw_cpu2"), self.pingpong("raw")))),
            ("kalvoro3ctl measure over TCP", self.measure_ctl_tcp),
            (f"kalvoro3ctl measure --count {WHOLE_COUNT} as a whole process over TCP",
             self.measure_ctl_whole),
            ("kalvoro3-scope GO over the pty at 115200 baud", self.measure_scope_pty),
            ("kalvoro3-scope waiting on a silent sensor", self.measure_scope_waiting),
            ("kalvoro3-bench-scope painting at serial speed, page by page", self.measure_painting),
            ("kalvoro3-scope counted recording at 0.25 s over TCP", self.measure_record_scope_tcp),
            ("kalvoro3ctl record --triggered over TCP", lambda: self.measure_record_triggered("tcp")),
            ("kalvoro3ctl record --triggered over the pty at 115200 baud",
             lambda: self.measure_record_triggered("pty")),
            # One frame in about 17 minutes: a sensor that does not trigger.
            ("kalvoro3ctl record --triggered waiting on a sensor that does not trigger",
             lambda: self.measure_record_triggered("tcp", 0.001, "record-trig-silent")),
            ("kalvoro3-bench-scope graph teach recording over TCP", self.measure_graph_teach),
            ("kalvoro3ctl --sensors on 16 simulators at 115200 baud", self.measure_sensors),
            (f"kalvoro3-bench-scope review of a {REVIEW_LINES}-line record file",
             self.measure_review),
            ("kalvoro3ctl measure --mqtt against measure alone", self.measure_mqtt),
            (f"kalvoro3ctl serve --sensors on {modbus_bench.SENSORS} simulators, polled "
             f"{modbus_bench.POLL_HZ} times a second", self.measure_modbus),
            ("kalvoro3-bench-scope GO at serial speed with the live statistics on and off",
             self.measure_live),
            (f"colour quality statistics of a {QUALITY_LINES}-line record file",
             self.measure_quality),
        ]
        for title, step in steps:
            print(f"  measuring: {title} ...", flush=True)
            try:
                step()
            except (BenchError, OSError, subprocess.SubprocessError, KeyError, ValueError) as e:
                self.notes.append(f"{title}: not measured: {e}")
                print(f"    not measured: {e}", flush=True)


def fmt(value, digits=1, unit=""):
    if value is None:
        return "-"
    return f"{value:.{digits}f}{unit}"


def print_table(header, rows):
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]

    def line(row):
        return "  ".join(str(cell).ljust(widths[i]) for i, cell in enumerate(row)).rstrip()

    print()
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for row in rows:
        print(line(row))


def spread(low_high):
    return "-" if low_high is None else f"{low_high[0]:.3f}-{low_high[1]:.3f}"


def painting_report(r):
    """The CPU table of GO at serial speed by page; returns the rows that fall short."""
    platforms = [p for p in ("offscreen", "xcb") if f"paint_{p}_floor" in r]
    if not platforms:
        return ["6 painting at serial speed"]
    rows, short = [], []
    for page in [p for p in PAINT_PAGES if f"paint_{platforms[0]}_{p}" in r]:
        row = [f"6 {'graph teach recording' if page == 'teach' else 'GO'} over the pty, "
               f"page {page}"]
        for p in platforms:
            cpu, floor = r.get(f"paint_{p}_{page}"), r[f"paint_{p}_floor"]
            ok = cpu is not None and cpu <= PAINT_TARGET and cpu <= 2 * max(floor, 1 / CLK_TCK)
            row += [fmt(cpu, 3), spread(r.get(f"paint_{p}_{page}_range")),
                    "PASS" if ok else "SHORT"]
            if not ok:
                short.append(f"{row[0]} ({p})")
        rows.append(tuple(row))
    floor_row = ["6 no painting (floor)"]
    for p in platforms:
        floor_row += [fmt(r[f"paint_{p}_floor"], 3), spread(r.get(f"paint_{p}_floor_range")), "-"]
    rows.append(tuple(floor_row))
    header = ["CPU s/s, 115200 baud pty"]
    for p in platforms:
        header += [p, "runs", "Result"]
    print_table(tuple(header), rows)
    print(f"Median of {PAINT_RUNS} runs (lowest-highest beside it). Target: at most "
          f"{PAINT_TARGET} CPU s/s on every page and at most twice the floor (painting "
          f"switched off with {SCOPE_BENCH} --bench-no-paint).")
    return short


def record_report(r):
    """The recorder's table; returns the rows that fall short."""
    rows, short = [], []
    x = r.get("record_scope_cpu")
    ok = None if x is None else x <= RECORD_WAIT_TARGET
    rows.append(("7a scope CPU s/s, counted recording at 0.25 s (TCP)", fmt(x, 3),
                 f"{fmt(r.get('record_scope_rate'), 2)} frames/s", f"<= {RECORD_WAIT_TARGET}",
                 "NOT MEASURED" if ok is None else "PASS" if ok else "SHORT"))
    # A pty frame is 36 bytes paced at 11520 bytes/s.
    for route, label, sent in (("tcp", "TCP", TRIGGER_RATE_MAX),
                               ("pty", "pty 115200", min(TRIGGER_RATE_MAX, REPLY_EXCHANGES_PER_S))):
        key = f"record-trig-{route}"
        rate, cpu, broken = r.get(f"{key}_rate"), r.get(f"{key}_cpu"), r.get(f"{key}_broken")
        ok = None if broken is None else broken == 0 and r.get(f"{key}_stopped", False)
        rows.append((f"7b ctl triggered frames/s, {label}", fmt(rate), f"{sent:.0f}/s at most sent",
                     "none lost", "NOT MEASURED" if ok is None else
                     "PASS" if ok else f"SHORT ({broken} broken runs)"))
        rows.append((f"7c ctl triggered CPU s/s, {label}", fmt(cpu, 3), "-", "info", "-"))
    x = r.get("record-trig-silent_cpu")
    ok = None if x is None else x <= RECORD_WAIT_TARGET
    rows.append(("7d ctl triggered CPU s/s, no trigger (TCP)", fmt(x, 3), "-",
                 f"<= {RECORD_WAIT_TARGET}", "NOT MEASURED" if ok is None else
                 "PASS" if ok else "SHORT"))
    for row in rows:
        if row[4].startswith(("SHORT", "NOT")):
            short.append(row[0])
    print_table(("Recorder figure", "Measured", "Baseline", "Target", "Result"), rows)
    print(f"Frames lost: the simulator's TRIGGER word runs {TRIGGER_RUN} frames high, "
          f"{TRIGGER_RUN} low; a run of another length in the record file is a frame lost on the "
          f"way (the simulator itself skips a frame when its output backlog is full, which is not "
          f"a loss). 'sent' is the trigger rate ({TRIGGER_RATE_MAX}/s, the simulator's highest) "
          f"or, on the pty, the 115200-baud wire limit of 36-byte frames. Every line is opened and "
          f"closed on its own. Result PASS also needs order 30 seen twice (start and stop).")
    return short


def graph_teach_report(r):
    """The graph teach panel's table; returns the rows that fall short."""
    go, rate = r.get("graph_teach_go_rate"), r.get("graph_teach_point_rate")
    q = rate / go if rate is not None and go else None
    frame_ms = 1000.0 / 60
    rows = [
        ("8a graph teach points/s, TCP (60000 points)", fmt(rate), f"{fmt(go)} GO frames/s",
         f">= {GRAPH_TEACH_RATIO} x GO ({fmt(q, 2)})",
         "NOT MEASURED" if q is None else "PASS" if q >= GRAPH_TEACH_RATIO else "SHORT"),
    ]
    for key, label in (("stall_ms", "first 90 %"), ("stall_full_ms", "last 10 %, ~60000 plotted")):
        x = r.get(f"graph_teach_{key}")
        rows.append((f"8b longest event-loop stall, ms ({label})", fmt(x), "5-ms timer",
                     f"<= {GRAPH_TEACH_STALL_MS}", "NOT MEASURED" if x is None else
                     "PASS" if x <= GRAPH_TEACH_STALL_MS else "SHORT"))
    for key, label in (("follow_ms", "search and cursors"), ("follow_paint_ms", "with the repaint")):
        x = r.get(f"graph_teach_{key}")
        rows.append((f"8c cursor follow over 60000 points, ms ({label})", fmt(x, 3), "-",
                     f"< {frame_ms:.1f}", "NOT MEASURED" if x is None else
                     "PASS" if x < frame_ms else "SHORT"))
    print_table(("Graph teach figure", "Measured", "Baseline", "Target", "Result"), rows)
    print(f"Recorded {fmt(r.get('graph_teach_points'), 0)} points with the panel shown offscreen; "
          f"the GO rate is measured by the same program on the same link just before. The stall "
          f"is the lateness of a 5-ms timer. Cursor follow: the mean of a search that matches "
          f"nothing (every entry compared) and one that matches the newest point.")
    return [row[0] for row in rows if row[4].startswith(("SHORT", "NOT"))]


def review_report(r):
    """The review panel's table; returns the rows that fall short."""
    platforms = [p for p in ("offscreen", "xcb") if f"review_load_ms_{p}" in r]
    if not platforms:
        print("\nReview of a record file: not measured.")
        return ["9 review of a record file"]
    rows = []
    for p in platforms:
        def one(key):
            value = r.get(f"review_{key}_{p}")
            return None if value is None else value[0]
        lines, size = one("lines"), one("file_mb")
        load = one("load_ms")
        rows.append((f"9a load {fmt(lines, 0)} lines, {fmt(size)} MB, ms ({p})", fmt(load, 0),
                     f"<= {REVIEW_LOAD_MS}", "PASS" if load <= REVIEW_LOAD_MS else "SHORT"))
        for key, label in (("zoom", "zoom step"), ("pan", "pan step"), ("cursor", "cursor move"),
                           ("2d", "colour plane zoom step")):
            value = r.get(f"review_{key}_ms_{p}")
            if value is None:
                rows.append((f"9b {label} painted, ms ({p})", "-", "-", "NOT MEASURED"))
                continue
            median, longest = value
            target = REVIEW_PAINT_MS if key != "2d" else None
            rows.append((f"9b {label} painted, ms median/max ({p})",
                         f"{fmt(median, 2)} / {fmt(longest, 2)}",
                         f"<= {target}" if target else "-",
                         "-" if target is None else "PASS" if longest <= target else "SHORT"))
        before, peak = one("rss_before_mb"), one("hwm_mb")
        growth = peak - before if peak is not None and before is not None else None
        ratio = growth / size if growth is not None and size else None
        rows.append((f"9c peak RSS {fmt(peak)} MB, {fmt(before)} MB before: growth / file ({p})",
                     fmt(ratio, 2), f"<= {REVIEW_MEMORY_RATIO}",
                     "NOT MEASURED" if ratio is None else
                     "PASS" if ratio <= REVIEW_MEMORY_RATIO else "SHORT"))
    print_table(("Review figure", "Measured", "Target", "Result"), rows)
    print("The record file is written by the recorder's own writer (four lines a second, five "
          "colours, a line in twenty without colour, two header blocks). Load: reading, "
          "statistics, index and the first paint of the shown window. Each step is painted at "
          "once (repaint) and timed from the call to the end of the paint.")
    return [row[0] for row in rows if row[3].startswith(("SHORT", "NOT"))]


def quality_report(r):
    """The quality statistics' table; returns the rows that fall short."""
    if "quality_tab_ms" not in r:
        print("\nColour quality statistics: not measured.")
        return ["10 colour quality statistics"]
    lines, size = r.get("quality_lines"), r.get("quality_file_mb")
    rows = []
    spc_s, spc_mb = r.get("quality_ctl_spc_s"), r.get("quality_ctl_spc_mb")
    rows.append((f"10a kalvoro3ctl review --spc, {fmt(lines, 0)} lines, {fmt(size)} MB, s",
                 fmt(spc_s, 2), spread(r.get("quality_ctl_spc_range")), f"<= {QUALITY_CTL_S}",
                 "NOT MEASURED" if spc_s is None else "PASS" if spc_s <= QUALITY_CTL_S
                 else "SHORT"))
    rows.append(("10b its peak RSS, MB", fmt(spc_mb), "-", f"<= {QUALITY_CTL_MB}",
                 "NOT MEASURED" if spc_mb is None else "PASS" if spc_mb <= QUALITY_CTL_MB
                 else "SHORT"))
    rows.append(("10c kalvoro3ctl review (no --spc), s / peak RSS MB",
                 f"{fmt(r.get('quality_ctl_plain_s'), 2)} / {fmt(r.get('quality_ctl_plain_mb'))}",
                 spread(r.get("quality_ctl_plain_range")), "info", "-"))
    rows.append(("10d review panel load (offscreen), ms", fmt(r.get("quality_load_ms"), 0), "-",
                 "info", "-"))
    tab = r.get("quality_tab_ms")
    rows.append(("10e its QUALITY tab shown after the load, ms", fmt(tab, 0), "-",
                 f"<= {QUALITY_TAB_MS}", "PASS" if tab <= QUALITY_TAB_MS else "SHORT"))
    rows.append(("10f the panel's peak RSS, MB", fmt(r.get("quality_hwm_mb")), "-", "info", "-"))
    print_table(("Quality figure", "Measured", "runs", "Target", "Result"), rows)
    print(f"The record file is the review bench's (five colours, a line in twenty without "
          f"colour), its teach table the five centres with CTO 60 and ITO 50. kalvoro3ctl: the "
          f"median of {QUALITY_RUNS} whole-process runs (lowest-highest beside it). The tab: from "
          f"choosing it to its statistics worked out and its table and charts painted.")
    return [row[0] for row in rows if row[4].startswith(("SHORT", "NOT"))]


def soak_report(r):
    """The soak run's table."""
    growth, still = r.get("soak_growth"), r.get("soak_still_s")
    count = lambda key: "-" if r.get(key) is None else str(r[key])
    rows = [
        ("GO frames", count("soak_frames"), "-", "-"),
        (f"faults injected ({SOAK_FAULT}, one in {SOAK_FAULT_EVERY} frames)",
         count("soak_faults"), "-", "-"),
        ("reconnects (failed tries)",
         f"{count('soak_reconnects')} ({count('soak_failed_connects')})",
         "= faults", "PASS" if r.get("soak_reconnects") is not None and
         abs(r["soak_reconnects"] - r["soak_faults"]) <= 1 else "SHORT"),
        ("resident memory MB: first / peak / final", f"{fmt(r.get('soak_rss_first'))} / "
         f"{fmt(r.get('soak_rss_peak'))} / {fmt(r.get('soak_rss_final'))}", "-", "-"),
        ("peak memory VmHWM, MB", fmt(r.get("soak_hwm")), "-", "-"),
        ("resident memory growth, MB/h", fmt(growth, 2), f"< {SOAK_GROWTH_TARGET}",
         "NOT MEASURED" if growth is None else "PASS" if growth < SOAK_GROWTH_TARGET else "SHORT"),
        ("longest time without a new frame, s", fmt(still), f"< {SOAK_STUCK_S} (not stuck)",
         "NOT MEASURED" if still is None else "PASS" if still < SOAK_STUCK_S else "STUCK"),
    ]
    print(f"Soak: {fmt(r.get('soak_minutes'))} minutes of GO over TCP")
    print_table(("Soak figure", "Measured", "Target", "Result"), rows)


def whole_row(r):
    x, base, q = r.get("whole_ctl_s"), r.get("whole_pingpong_s"), r.get("whole_ratio")
    ranged = f" ({spread(r.get('whole_ratio_range'))})" if q is not None else ""
    ok = None if q is None else q >= WHOLE_RATIO
    return (f"2b kalvoro3ctl measure --count {WHOLE_COUNT}, whole process, s", fmt(x, 3),
            f"{fmt(base, 3)} raw", fmt(q, 2) + ranged, f">= {WHOLE_RATIO}",
            "NOT MEASURED" if ok is None else "PASS" if ok else "SHORT")


def pty_rows(r):
    """Figure 3 and its two baselines: the wire and a raw client on the same pty."""
    def ratio(a, b):
        return a / b if a is not None and b else None

    def verdict(q, target):
        return "NOT MEASURED" if q is None else "PASS" if q >= target else "SHORT"

    x = r.get("scope_pty_rate")
    raw_pty = r.get("raw_pty_rate")
    q_wire = ratio(x, WIRE_EXCHANGES_PER_S)
    q_replies = ratio(raw_pty, REPLY_EXCHANGES_PER_S)
    return [
        ("3 scope GO frames/s, pty 115200 baud", fmt(x), f"{WIRE_EXCHANGES_PER_S:.1f} wire",
         fmt(q_wire, 3), ">= 0.97", verdict(q_wire, 0.97)),
        ("3 the same against a raw client on that pty", fmt(x), f"{fmt(raw_pty)} raw pty",
         fmt(ratio(x, raw_pty), 3), "info", "-"),
        ("3r raw client exchanges/s on that pty", fmt(raw_pty),
         f"{REPLY_EXCHANGES_PER_S:.1f} replies", fmt(q_replies, 3), ">= 0.9",
         verdict(q_replies, 0.9)),
    ]


def pty_report(bench):
    """Figure 3 alone (--pty)."""
    r = bench.results
    print_table(("Figure", "Measured", "Baseline", "Ratio", "Target", "Result"), pty_rows(r))
    print()
    extra = []
    if "raw_pty_cpu" in r:
        extra.append(f"raw pty client CPU s/s {r['raw_pty_cpu']:.3f}")
    if "scope_pty_cpu" in r:
        extra.append(f"scope CPU s/s during GO over the pty {r['scope_pty_cpu']:.3f}")
    if extra:
        print("Also measured: " + "; ".join(extra) + ".")
    for note in bench.notes:
        print("NOTE: " + note)


def whole_report(bench):
    """Figure 2b alone (--whole)."""
    print_table(("Figure", "Measured", "Baseline", "Ratio", "Target", "Result"),
                [whole_row(bench.results)])
    print(f"Both timed from start to exit, output to /dev/null, in turn against one simulator "
          f"without an order log: the ping-pong of {WHOLE_COUNT} exchanges (--exchanges) and the "
          f"command; ratio = ping-pong time / command time, the median of {WHOLE_PAIRS} pairs "
          f"(lowest-highest beside it).")
    with open("/proc/loadavg") as f:
        print(f"Load average at the end: {' '.join(f.read().split()[:3])} on {os.cpu_count()} CPUs.")
    for note in bench.notes:
        print("NOTE: " + note)


def report(bench):
    r = bench.results
    rows = []  # figure, measured, baseline, ratio, target, verdict

    def ratio(a, b):
        return a / b if a is not None and b else None

    def verdict(ok):
        if ok is None:
            return "NOT MEASURED"
        return "PASS" if ok else "SHORT"

    raw = r.get("raw_rate")
    qt = r.get("qt_rate")
    rows.append(("Qt local-event-loop ping-pong, exchanges/s", fmt(qt), f"{fmt(raw)} raw",
                 fmt(ratio(qt, raw), 2), "info (~0.83)", "-"))

    x = r.get("scope_tcp_rate")
    q = ratio(x, raw)
    rows.append(("1 scope GO frames/s, TCP loopback", fmt(x), f"{fmt(raw)} raw", fmt(q, 2),
                 ">= 0.5", verdict(None if q is None else q >= 0.5)))

    x = r.get("ctl_tcp_rate")
    raw2 = r.get("raw_rate2")
    q = ratio(x, raw2)
    rows.append(("2 kalvoro3ctl measure frames/s, TCP", fmt(x), f"{fmt(raw2)} raw", fmt(q, 2),
                 ">= 0.7", verdict(None if q is None else q >= 0.7)))

    rows.append(whole_row(r))

    rows += pty_rows(r)

    x = r.get("scope_wait_cpu")
    rows.append(("4a scope CPU s/s, waiting on silent sensor", fmt(x, 3), "-", "-", "<= 0.02",
                 verdict(None if x is None else x <= 0.02)))

    x = r.get("scope_go_cpu")
    base = r.get("qt_cpu")
    rows.append(("4b scope CPU s/s, GO at full speed (TCP)", fmt(x, 3), f"{fmt(base, 3)} Qt p-p",
                 fmt(ratio(x, base), 2), "info", "-"))

    x = r.get("scope_go_hwm")
    base = r.get("scope_wait_hwm")
    rows.append(("5 scope peak RSS (VmHWM) during GO, MB", fmt(x), f"{fmt(base)} no GO",
                 fmt(ratio(x, base), 2), "<= 150 MB", verdict(None if x is None else x <= 150)))

    short = [row[0] for row in rows if row[5] in ("SHORT", "NOT MEASURED")]
    print_table(("Figure", "Measured", "Baseline", "Ratio", "Target", "Result"), rows)
    print()
    print("Baselines: 'raw' = blocking POSIX-socket ping-pong of the same 8-byte request and "
          "36-byte reply against the same simulator, measured just before figures 1 and 2; "
          f"for 2b the same ping-pong of {WHOLE_COUNT} exchanges (--exchanges) timed as a whole "
          f"process in turn with the command, ratio = ping-pong time / command time, the median "
          f"of {WHOLE_PAIRS} pairs (lowest-highest beside it); 'wire' = 11520 bytes/s / 44 "
          "bytes per exchange; 'raw pty' = the same blocking ping-pong on the simulator's pty "
          "just before figure 3, on the same simulator (figure 3 over it is the program's part "
          "of the rate, the raw client's rate the simulator's); 'replies' = 11520 bytes/s / 36 "
          "reply bytes; 'Qt p-p' = CPU s/s of the Qt local-event-loop ping-pong client; "
          "'no GO' = VmHWM of kalvoro3-scope after start-up without GO.")
    extra = []
    if "raw_cpu" in r:
        extra.append(f"raw ping-pong client CPU s/s {r['raw_cpu']:.3f}")
    if "raw_rate" in r and "raw_rate2" in r:
        extra.append(f"raw ping-pong drift between its two runs "
                     f"{(r['raw_rate2'] / r['raw_rate'] - 1) * 100:+.1f} %")
    if "ctl_cpu" in r:
        extra.append(f"kalvoro3ctl measure CPU s/s {r['ctl_cpu']:.3f}")
    if "raw_pty_cpu" in r:
        extra.append(f"raw pty client CPU s/s {r['raw_pty_cpu']:.3f}")
    if "scope_pty_cpu" in r:
        extra.append(f"scope CPU s/s during GO over the pty {r['scope_pty_cpu']:.3f}")
    if "scope_wait_window" in r:
        extra.append(f"waiting CPU sampled over {r['scope_wait_window']:.2f} s of the 3.0 s "
                     f"connect time-out (one tick = {1 / CLK_TCK / r['scope_wait_window']:.4f} "
                     f"s/s)")
    if extra:
        print("Also measured: " + "; ".join(extra) + ".")
    print(f"The simulator's pty paces only its 36 reply bytes at 115200 baud (limit "
          f"{REPLY_EXCHANGES_PER_S:.1f} exchanges/s); the 8 request bytes pass "
          f"unpaced, so a pty ratio above 1.0 against the {WIRE_EXCHANGES_PER_S:.1f}/s of a real "
          f"line is possible.")
    with open("/proc/loadavg") as f:
        print(f"Load average at the end: {' '.join(f.read().split()[:3])} "
              f"on {os.cpu_count()} CPUs (other work on the machine skews the rates).")
    for note in bench.notes:
        print("NOTE: " + note)
    short += painting_report(r)
    short += record_report(r)
    short += graph_teach_report(r)
    short += sensors_bench.report(r.get("sensors_rows", []), print_table)
    short += review_report(r)
    short += mqtt_bench.report(r, print_table, fmt)
    short += modbus_bench.report(r, print_table, fmt)
    short += live_bench.report(r, print_table, fmt)
    short += quality_report(r)

    print()
    if short:
        print("FALLS SHORT OR NOT MEASURED:")
        for name in short:
            print(f"  - {name}")
    else:
        print("All figures reach their targets.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin-dir", required=True, help="folder with the built programs")
    parser.add_argument("--warmup", type=float, default=1.0, help="seconds before each window")
    parser.add_argument("--seconds", type=float, default=5.0, help="length of each window")
    parser.add_argument("--pid-file", help="kept up to date with the ids of running children")
    parser.add_argument("--soak", type=float, metavar="MINUTES",
                        help="only the soak run: GO with a fault every few thousand frames")
    parser.add_argument("--painting", action="store_true",
                        help="only the painting table: CPU of GO at serial speed by page")
    parser.add_argument("--pages", metavar="LIST",
                        help=f"painting table: only these pages, comma-separated, from "
                             f"{','.join(PAINT_PAGES)} (the floor is always measured)")
    parser.add_argument("--review", action="store_true",
                        help=f"only the review of a {REVIEW_LINES}-line record file: load time, "
                             f"paint time of zoom, pan and cursor steps, peak memory")
    parser.add_argument("--quality", action="store_true",
                        help=f"only the colour quality statistics of a {QUALITY_LINES}-line "
                             f"record file: kalvoro3ctl review --spc and the review panel's "
                             f"QUALITY tab")
    parser.add_argument("--mqtt", action="store_true",
                        help="only kalvoro3ctl measure --mqtt against measure alone")
    parser.add_argument("--modbus", action="store_true",
                        help=f"only kalvoro3ctl serve --sensors on {modbus_bench.SENSORS} "
                             f"simulators polled {modbus_bench.POLL_HZ} times a second")
    parser.add_argument("--pty", action="store_true",
                        help="only figure 3: kalvoro3-scope GO over the pty at 115200 baud, "
                             "after the raw ping-pong on the same pty")
    parser.add_argument("--whole", action="store_true",
                        help=f"only kalvoro3ctl measure --count {WHOLE_COUNT} timed as a whole "
                             f"process against the ping-pong (figure 2b)")
    parser.add_argument("--live", action="store_true",
                        help="only the live statistics figure: kalvoro3-scope GO at serial "
                             "speed with the live statistics on and off, as whole processes")
    parser.add_argument("--sensors", action="store_true",
                        help="only kalvoro3ctl info and verify (or get) --sensors on 16 "
                             "simulators against one")
    args = parser.parse_args()

    if args.sensors:
        programs = ("kalvoro3-sim", "kalvoro3ctl")
    elif args.soak or args.painting or args.live:
        programs = ("kalvoro3-sim", SCOPE_BENCH)
    elif args.review:
        programs = (SCOPE_BENCH,)
    elif args.quality:
        programs = (SCOPE_BENCH, "kalvoro3ctl")
    elif args.whole:
        programs = ("kalvoro3-sim", "kalvoro3ctl", "kalvoro3-bench-pingpong")
    elif args.pty:
        programs = ("kalvoro3-sim", SCOPE, "kalvoro3-bench-pingpong")
    elif args.mqtt or args.modbus:
        programs = ("kalvoro3-sim", "kalvoro3ctl")
    else:
        programs = ("kalvoro3-sim", SCOPE, SCOPE_BENCH, "kalvoro3ctl", "kalvoro3-bench-pingpong")
    for program in programs:
        if not os.access(os.path.join(args.bin_dir, program), os.X_OK):
            print(f"missing program: {os.path.join(args.bin_dir, program)}", file=sys.stderr)
            return 1

    procs = Processes(args.pid_file)

    def on_signal(signum, _frame):
        raise SystemExit(128 + signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, on_signal)

    with tempfile.TemporaryDirectory(prefix="kalvoro3-bench-") as work:
        try:
            print(f"Live-measurement bench: {args.warmup:g} s warm-up, {args.seconds:g} s "
                  f"window per figure.", flush=True)
            bench = Bench(args, procs, work)
            if args.sensors:
                bench.measure_sensors()
            elif args.soak:
                bench.measure_soak(args.soak)
            elif args.painting:
                bench.measure_painting()
            elif args.live:
                bench.measure_live()
            elif args.review:
                bench.measure_review()
            elif args.quality:
                try:
                    bench.measure_quality()
                except (BenchError, OSError, subprocess.SubprocessError) as e:
                    bench.notes.append(f"quality: not measured: {e}")
            elif args.whole:
                bench.measure_ctl_whole()
            elif args.pty:
                try:
                    bench.measure_scope_pty()
                except (BenchError, OSError, subprocess.SubprocessError, KeyError, ValueError) as e:
                    bench.notes.append(f"figure 3: not measured: {e}")
            elif args.mqtt:
                try:
                    bench.measure_mqtt()
                except (BenchError, OSError, subprocess.SubprocessError) as e:
                    bench.notes.append(f"MQTT: not measured: {e}")
            elif args.modbus:
                try:
                    bench.measure_modbus()
                except (BenchError, OSError, subprocess.SubprocessError) as e:
                    bench.notes.append(f"Modbus: not measured: {e}")
            else:
                bench.run()
        finally:
            procs.stop_all()
        if args.sensors:
            sensors_bench.report(bench.results.get("sensors_rows", []), print_table)
        elif args.soak:
            soak_report(bench.results)
        elif args.painting:
            painting_report(bench.results)
        elif args.live:
            live_bench.report(bench.results, print_table, fmt)
        elif args.review:
            review_report(bench.results)
        elif args.quality:
            quality_report(bench.results)
            for note in bench.notes:
                print("NOTE: " + note)
        elif args.whole:
            whole_report(bench)
        elif args.pty:
            pty_report(bench)
        elif args.mqtt:
            mqtt_bench.report(bench.results, print_table, fmt)
            for note in bench.notes:
                print("NOTE: " + note)
        elif args.modbus:
            modbus_bench.report(bench.results, print_table, fmt)
            for note in bench.notes:
                print("NOTE: " + note)
        else:
            report(bench)
    return 0


if __name__ == "__main__":
    sys.exit(main())
