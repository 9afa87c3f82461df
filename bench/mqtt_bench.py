"""The MQTT figures of the bench: kalvoro3ctl measure --mqtt against a real
mosquitto broker on 127.0.0.1 (with a mosquitto_sub reading every frame),
next to kalvoro3ctl measure alone in the same run.

M1: frames per second at full loopback speed (the simulator over TCP), with
--mqtt (QoS 0) against without it; target at least 0.8 of it.
M2: CPU s/s of kalvoro3ctl at the real line rate of one sensor (the
simulator's pty at 115200 baud), with --mqtt against without it; target at
most 0.02 above it.
M3: frames per second at full loopback speed publishing over TLS (--cafile,
the broker's TLS listener with a certificate made here by openssl) against
plain publishing in the same run (M1's --mqtt windows, taken in turn with
these); target at least 0.7 of it.
"""
import os
import re
import socket
import subprocess
import time

RATE_RATIO = 0.8
CPU_EXTRA = 0.02
TLS_RATIO = 0.7
SUMMARY = re.compile(r"(\d+) frames published to \S+ \((\d+) of them delivered late\), (\d+) dropped")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificates(work, error):
    """A CA and the broker's certificate for the host name localhost, signed by it."""
    def run(*args):
        done = subprocess.run(["openssl", *args], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            raise error("openssl failed: " + done.stderr.decode(errors="replace"))
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    with open(os.path.join(work, "server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost\n")
    run("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
        "/CN=Bench CA")
    run("req", *key, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    return {name: os.path.join(work, name) for name in ("ca.pem", "server.pem", "server.key")}


class Broker:
    """mosquitto on a free loopback port, and a TLS listener beside it, with a
    subscriber to every frame."""

    def __init__(self, procs, work, error):
        self.procs = procs
        self.port = free_port()
        self.tls_port = free_port()
        self.certificates = make_certificates(work, error)
        c = self.certificates
        config = os.path.join(work, "mosquitto.conf")
        with open(config, "w") as f:
            f.write(f"listener {self.port} 127.0.0.1\nallow_anonymous true\n"
                    f"listener {self.tls_port} 127.0.0.1\ncafile {c['ca.pem']}\n"
                    f"certfile {c['server.pem']}\nkeyfile {c['server.key']}\n")
            # Started by root, mosquitto would become the user "mosquitto", who
            # may not read the certificates in the bench's folder.
            if os.geteuid() == 0:
                f.write("user root\n")
        log = open(os.path.join(work, "mosquitto.log"), "wb")
        self.broker = procs.start(["mosquitto", "-c", config], stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log)
        deadline = time.monotonic() + 10.0
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.broker.poll() is not None:
                    raise error("mosquitto did not start")
                time.sleep(0.05)
        self.subscriber = procs.start(
            ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(self.port), "-t", "kalvoro3/#"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @property
    def address(self):
        return ["--mqtt", f"127.0.0.1:{self.port}"]

    @property
    def tls_address(self):
        return ["--mqtt", f"localhost:{self.tls_port}", "--cafile", self.certificates["ca.pem"]]

    def stop(self):
        self.procs.stop(self.subscriber)
        self.procs.stop(self.broker)


def ctl_window(bench, window, error, tail, name, sim_extra, link, mqtt):
    """Frames/s, CPU s/s and the stderr of kalvoro3ctl measure over one window."""
    sim = bench.sim(name, sim_extra)
    child = None
    err = os.path.join(bench.work, f"{name}.err")
    try:
        args = [os.path.join(bench.bin, "kalvoro3ctl"), "measure", "--count", "0"] + link(sim)
        if mqtt:
            args += mqtt
        child = bench.procs.start(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=open(err, "wb"))
        if not sim.wait_for_order(8, 20.0):
            raise error(f"kalvoro3ctl measure sent no order 8\n{tail(err)}")
        rate, cpu = window(sim, child, bench.args.warmup, bench.args.seconds)
    finally:
        if child:
            bench.procs.stop(child)
        sim.stop()
    with open(err, errors="replace") as f:
        return rate, cpu, f.read()


def measure(bench, window, error, tail):
    """M1 and M2 into bench.results; plain and --mqtt windows taken in turn."""
    broker = Broker(bench.procs, bench.work, error)
    r = bench.results
    try:
        tcp = (["--port", "0"], lambda sim: ["--tcp", sim.tcp])
        pty = (["--no-tcp", "--pty", "--baud", "4"],
               lambda sim: ["--serial", sim.pty, "--baud", "4"])
        plain_rates, mqtt_rates, tls_rates = [], [], []

        def count(err, key):
            m = SUMMARY.search(err)
            if not m:
                raise error(f"no publishing summary from kalvoro3ctl:\n{err[-2000:]}")
            r.setdefault(f"{key}_published", 0)
            r.setdefault(f"{key}_dropped", 0)
            r[f"{key}_published"] += int(m.group(1))
            r[f"{key}_dropped"] += int(m.group(3))

        for turn in range(2):
            plain_rates.append(ctl_window(bench, window, error, tail, f"mqtt-plain-{turn}",
                                          *tcp, None)[0])
            rate, _, err = ctl_window(bench, window, error, tail, f"mqtt-tcp-{turn}", *tcp,
                                      broker.address)
            mqtt_rates.append(rate)
            count(err, "mqtt")
            rate, _, err = ctl_window(bench, window, error, tail, f"mqtt-tls-{turn}", *tcp,
                                      broker.tls_address)
            tls_rates.append(rate)
            count(err, "mqtt_tls")
        r["mqtt_plain_rate"] = sum(plain_rates) / len(plain_rates)
        r["mqtt_rate"] = sum(mqtt_rates) / len(mqtt_rates)
        r["mqtt_tls_rate"] = sum(tls_rates) / len(tls_rates)
        r["mqtt_plain_cpu"] = ctl_window(bench, window, error, tail, "mqtt-plain-pty", *pty,
                                         None)[1]
        r["mqtt_pty_rate"], r["mqtt_cpu"], _ = ctl_window(bench, window, error, tail,
                                                          "mqtt-pty", *pty, broker.address)
    finally:
        broker.stop()


def report(r, print_table, fmt):
    """The MQTT table; returns the figures that fall short."""
    rate, base = r.get("mqtt_rate"), r.get("mqtt_plain_rate")
    q = rate / base if rate is not None and base else None
    tls = r.get("mqtt_tls_rate")
    tls_q = tls / rate if tls is not None and rate else None
    cpu, base_cpu = r.get("mqtt_cpu"), r.get("mqtt_plain_cpu")
    extra = cpu - base_cpu if cpu is not None and base_cpu is not None else None

    def verdict(ok):
        return "NOT MEASURED" if ok is None else "PASS" if ok else "SHORT"

    rows = [
        ("M1 kalvoro3ctl measure --mqtt frames/s, TCP loopback", fmt(rate),
         f"{fmt(base)} plain", fmt(q, 2), f">= {RATE_RATIO}",
         verdict(None if q is None else q >= RATE_RATIO)),
        ("M2 kalvoro3ctl measure --mqtt CPU s/s, pty 115200 baud", fmt(cpu, 3),
         f"{fmt(base_cpu, 3)} plain", fmt(extra, 3) + " above", f"<= +{CPU_EXTRA}",
         verdict(None if extra is None else extra <= CPU_EXTRA)),
        ("M3 kalvoro3ctl measure --mqtt over TLS frames/s, TCP loopback", fmt(tls),
         f"{fmt(rate)} plain MQTT", fmt(tls_q, 2), f">= {TLS_RATIO}",
         verdict(None if tls_q is None else tls_q >= TLS_RATIO)),
    ]
    print_table(("MQTT figure", "Measured", "Baseline", "Ratio", "Target", "Result"), rows)
    print("'plain' = kalvoro3ctl measure without --mqtt in the same run (M1: the mean of two "
          "windows taken in turn with the two --mqtt windows). Broker: mosquitto on 127.0.0.1 "
          "with one mosquitto_sub reading every frame; QoS 0. M3: 'plain MQTT' = M1's --mqtt "
          "windows; TLS to the broker's TLS listener (localhost, a CA and certificate made by "
          "openssl for the run, --cafile).")
    for key, name in (("mqtt", "M1"), ("mqtt_tls", "M3")):
        if f"{key}_published" in r:
            print(f"{name} runs: {r[f'{key}_published']} frames published, "
                  f"{r[f'{key}_dropped']} dropped.")
    if "mqtt_pty_rate" in r:
        print(f"M2 frame rate with --mqtt over the pty: {r['mqtt_pty_rate']:.1f} frames/s.")
    return [row[0] for row in rows if row[5] != "PASS"]
