"""The Modbus figures of the bench: kalvoro3ctl serve --sensors on 64
simulators that pace their TCP replies at 115200 baud (as 64 sensors behind
serial servers), read by a client on 127.0.0.1 that polls all 18 input
registers of every unit 10 times a second over one connection, as a PLC does.

B1: CPU s/s of the serve process (whole process, /proc/PID/stat) while the
client polls, next to the same without a client in the same run; with GO as
fast as each sensor answers, then with serve --interval 100.
B2: the poll's answer time, request sent to whole reply read: the median and
the longest over the window.
"""
import os
import socket
import statistics
import struct
import subprocess
import time

SENSORS = 64
POLL_HZ = 10
REGISTERS = 18
PACED = ["--port", "0", "--pace-tcp"]
ANSWER_MEDIAN_MS = 5.0   # at most
ANSWER_LONGEST_MS = 50.0  # at most: half a poll period
READY_TIMEOUT = 60.0
INTERVALS = (0, 100)  # serve --interval: GO at full speed, then at a PLC's pace


class Poller:
    """One Modbus TCP connection reading input registers 0-17 of a unit."""

    def __init__(self, port, error):
        self.error = error
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5.0)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.tid = 0

    def read(self, unit):
        """(registers, seconds from the request to the whole reply)."""
        self.tid = (self.tid + 1) & 0xFFFF
        request = struct.pack(">HHHBBHH", self.tid, 0, 6, unit, 4, 0, REGISTERS)
        t0 = time.perf_counter()
        self.sock.sendall(request)
        want = 9 + 2 * REGISTERS
        reply = b""
        while len(reply) < want:
            chunk = self.sock.recv(want - len(reply))
            if not chunk:
                raise self.error("the server closed the connection")
            reply += chunk
            if len(reply) >= 9 and reply[7] & 0x80:
                raise self.error(f"unit {unit}: exception {reply[8]:#04x}")
        elapsed = time.perf_counter() - t0
        tid, _, _, got_unit, function, count = struct.unpack(">HHHBBB", reply[:9])
        if tid != self.tid or got_unit != unit or function != 4 or count != 2 * REGISTERS:
            raise self.error(f"unit {unit}: unexpected reply {reply[:9].hex()}")
        return struct.unpack(f">{REGISTERS}H", reply[9:]), elapsed

    def close(self):
        self.sock.close()


def frames_taken(poller):
    """The frames all units have taken (registers 15-16 of each)."""
    total = 0
    for unit in range(1, SENSORS + 1):
        registers = poller.read(unit)[0]
        total += (registers[15] << 16) | registers[16]
    return total


def serve_port(child, error, deadline):
    """The port of the 'Modbus TCP on 127.0.0.1:PORT' line serve prints first."""
    line = b""
    while time.monotonic() < deadline:
        byte = child.stdout.read(1)
        if not byte:
            break
        if byte == b"\n":
            text = line.decode(errors="replace")
            if text.startswith("Modbus TCP on "):
                return int(text.rsplit(":", 1)[1])
            line = b""
        else:
            line += byte
    raise error("kalvoro3ctl serve named no port")


def serve_windows(bench, cpu_seconds, error, tail, sensors, interval, name):
    """Serve the sensors (a pause of interval ms between frames): CPU s/s
    without a client, then CPU s/s and the answer times while polled."""
    child = None
    poller = None
    err = os.path.join(bench.work, f"{name}.err")
    try:
        child = bench.procs.start(
            [os.path.join(bench.bin, "kalvoro3ctl"), "serve", "--modbus", "127.0.0.1:0",
             "--sensors", sensors, "--interval", str(interval)], stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=open(err, "wb"))
        port = serve_port(child, error, time.monotonic() + 20.0)
        poller = Poller(port, error)
        deadline = time.monotonic() + READY_TIMEOUT
        waiting = set(range(1, SENSORS + 1))
        while waiting:
            if time.monotonic() > deadline or child.poll() is not None:
                raise error(f"{len(waiting)} units not live\n{tail(err)}")
            waiting = {u for u in waiting if poller.read(u)[0][14] != 0}
            time.sleep(0.05)

        time.sleep(bench.args.warmup)
        f0 = frames_taken(poller)
        t0, c0 = time.monotonic(), cpu_seconds(child.pid)
        time.sleep(bench.args.seconds)
        t1, c1 = time.monotonic(), cpu_seconds(child.pid)
        idle = (c1 - c0) / (t1 - t0)
        idle_rate = (frames_taken(poller) - f0) / (t1 - t0)

        answers = []
        not_live = 0
        rounds = 0
        f0 = frames_taken(poller)
        t0, c0 = time.monotonic(), cpu_seconds(child.pid)
        next_round = t0
        while time.monotonic() - t0 < bench.args.seconds:
            for unit in range(1, SENSORS + 1):
                registers, elapsed = poller.read(unit)
                answers.append(elapsed)
                not_live += registers[14] != 0
            rounds += 1
            next_round += 1.0 / POLL_HZ
            pause = next_round - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        t1, c1 = time.monotonic(), cpu_seconds(child.pid)
        rate = (frames_taken(poller) - f0) / (t1 - t0)
        if child.poll() is not None:
            raise error(f"serve ended during the window\n{tail(err)}")
        return {"idle_cpu": idle, "idle_rate": idle_rate, "rate": rate,
                "cpu": (c1 - c0) / (t1 - t0),
                "median_ms": statistics.median(answers) * 1000.0,
                "longest_ms": max(answers) * 1000.0, "requests": len(answers),
                "rounds_per_s": rounds / (t1 - t0), "not_live": not_live}
    finally:
        if poller:
            poller.close()
        if child:
            bench.procs.stop(child)


def measure(bench, cpu_seconds, error, tail):
    """B1 and B2 into bench.results: GO as fast as the sensors answer, then
    with a pause of 100 ms between frames (a PLC's pace)."""
    sims = []
    try:
        for i in range(SENSORS):
            sims.append(bench.sim(f"modbus-{i}", PACED, log_orders=False))
        sensors = os.path.join(bench.work, "modbus-sensors.txt")
        with open(sensors, "w") as f:
            for i, sim in enumerate(sims):
                f.write(f"s{i} tcp {sim.tcp}\n")
        for interval in INTERVALS:
            bench.results[f"modbus_{interval}"] = serve_windows(
                bench, cpu_seconds, error, tail, sensors, interval, f"modbus-serve-{interval}")
    finally:
        for sim in sims:
            sim.stop()


def report(r, print_table, fmt):
    """The Modbus table; returns the figures that fall short."""

    def verdict(value, limit):
        return "NOT MEASURED" if value is None else "PASS" if value <= limit else "SHORT"

    rows = []
    for interval in INTERVALS:
        m = r.get(f"modbus_{interval}", {})
        pace = "full speed" if interval == 0 else f"--interval {interval}"
        rows += [
            (f"B1 serve CPU s/s, polled ({pace})", fmt(m.get("cpu"), 3),
             f"{fmt(m.get('idle_cpu'), 3)} unpolled", "-", "-", "-"),
            (f"B2 answer time, median ms ({pace})", fmt(m.get("median_ms"), 2), "-", "-",
             f"<= {ANSWER_MEDIAN_MS}", verdict(m.get("median_ms"), ANSWER_MEDIAN_MS)),
            (f"B2 answer time, longest ms ({pace})", fmt(m.get("longest_ms"), 2), "-", "-",
             f"<= {ANSWER_LONGEST_MS}", verdict(m.get("longest_ms"), ANSWER_LONGEST_MS)),
        ]
    print_table(("Modbus figure", "Measured", "Baseline", "Ratio", "Target", "Result"), rows)
    print(f"kalvoro3ctl serve --sensors on {SENSORS} simulators pacing their TCP replies at "
          f"115200 baud; one client connection reads registers 0-17 of every unit "
          f"{POLL_HZ} times a second ('unpolled': the same serve with no client, same run); "
          f"full speed: GO as fast as each sensor answers, --interval 100: a pause of 100 ms "
          f"between two frames of a sensor.")
    for interval in INTERVALS:
        m = r.get(f"modbus_{interval}")
        if m:
            print(f"B1 (interval {interval}): {m['rate']:.0f} frames/s taken over the "
                  f"{SENSORS} sensors while polled, {m['idle_rate']:.0f} unpolled.")
            print(f"B2 (interval {interval}): {m['requests']} requests in "
                  f"{m['rounds_per_s']:.2f} rounds/s; answers of a unit not live: "
                  f"{m['not_live']}.")
    return [row[0] for row in rows if row[5] not in ("PASS", "-")]
