#!/usr/bin/env python3
"""Instant change for HLS: this player's engine against mpv and VLC opening the
same live HLS address, on loopback and under an emulated real network.

The stream is the tests' live HLS source (ffmpeg writing a sliding window of
2 s segments in real time, H.264 with a key frame at each segment's start,
served over HTTP by bench/media_server). For each start it measures, on a
virtual screen read 50 times a second (ffmpeg x11grab + showinfo, wall-clock
frame times), the time from handing over the address to the first frame of a
moving picture:
  - livetv, cold: the address set with nothing prepared;
  - livetv, rested: the address set after the pointer rested on its name for
    3 s (the window prerolls it after its dwell time), i.e. click -> picture;
  - mpv: `loadfile` over its IPC socket; cvlc: `add` on its rc interface;
and, as the floor of a cold start, a plain client's (curl's) fetch of the live
playlist and of the segment a player starts with, on one connection. The cold
starts of livetv, mpv and cvlc are measured again on the master playlist of
the stream's three variants.

Networks: "loopback" (127.0.0.1) and "netem": two network namespaces of the
benchmark's own joined by a veth pair, 40 ms of delay each way and 20 Mbit/s
(tc netem), the server in one, Xvfb and the players in the other.

Run through bench/hls_switch.sh, which builds what it needs.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from channel_switch import Cvlc, Display, MpvIpc, channel_list_dwell, poll, starts_in_trace  # noqa: E402

HLS_LIVE = "hls/v0/index.m3u8"  # as the tests name it (tests/support/media_http_server.h)
HLS_MASTER = "hls/master.m3u8"  # its three variants
LIT_MEAN = 40   # grey mean of the watched area above which it shows a picture
REST = 3.0      # the pointer's rest before the click, seconds
HOLD = 1.5      # seconds each start is watched before it is stopped
DELAY_MS, RATE = 40, "20mbit"  # the emulated network, each way
SERVER_ADDRESS, CLIENT_ADDRESS = "10.233.0.1", "10.233.0.2"


# ---- the screen ----

class ScreenClock:
    """Every frame of the screen's top-left quarter (where each player shows
    the picture), 50 a second: wall-clock time, grey mean and checksum."""

    FRAME = re.compile(rb"pts:\s*(\d+).*checksum:([0-9A-F]+).*mean:\[(\d+)")

    def __init__(self, display):
        self.frames = []
        self.lock = threading.Lock()
        crop = f"crop={display.width // 4}:{display.height // 4}:{display.width // 8}:{display.height // 8}"
        self.process = subprocess.Popen(
            ["ffmpeg", "-nostdin", "-loglevel", "info", "-f", "x11grab", "-framerate", "50", "-video_size",
             f"{display.width}x{display.height}", "-i", display.name, "-vf", f"{crop},format=gray,showinfo",
             "-copyts", "-f", "null", "-"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        for line in self.process.stderr:
            found = self.FRAME.search(line)
            if found:
                with self.lock:
                    # x11grab stamps each frame with the wall clock, in microseconds
                    self.frames.append((int(found.group(1)) / 1e6, found.group(2), int(found.group(3))))

    def moving_after(self, since):
        """The time of the first lit frame after `since` that a different lit frame follows within 0.5 s."""
        with self.lock:
            frames = [f for f in self.frames if f[0] >= since]
        for i, (at, checksum, mean) in enumerate(frames):
            if mean < LIT_MEAN:
                continue
            if any(c != checksum and m >= LIT_MEAN for t, c, m in frames[i + 1:] if t - at <= 0.5):
                return at
        return None

    def wait_moving(self, since, timeout):
        return poll(lambda: self.moving_after(since), timeout, 0.05)

    def wait_dark(self, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            now = time.time()
            time.sleep(0.3)
            with self.lock:
                recent = [m for t, _, m in self.frames if t >= now]
            if recent and max(recent) < LIT_MEAN:
                return
        raise RuntimeError("the screen did not go dark between starts")

    def close(self):
        self.process.terminate()
        self.process.wait()


# ---- the players (in the client's network) ----

def plain_fetch(url, count):
    """Seconds a plain client (curl, one connection) takes to fetch the live
    playlist and the segment a player starts with (the third from the end)."""
    times = []
    base = url.rsplit("/", 1)[0]
    for _ in range(count):
        listing = subprocess.run(["curl", "-s", url], capture_output=True, text=True, timeout=20).stdout
        segments = [line for line in listing.splitlines() if line and not line.startswith("#")]
        if not segments:
            times.append(None)
            continue
        first = segments[-3] if len(segments) >= 3 else segments[0]
        out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-o", "/dev/null", "-w", "%{time_total}\n", url,
                              f"{base}/{first}"], capture_output=True, text=True, timeout=20).stdout.split()
        times.append(sum(float(t) for t in out) if len(out) == 2 else None)
        time.sleep(0.5)
    return times


def our_starts(args, display, screen, url, count, rest):
    """Seconds from setting the address (the click) to the picture painted
    (the trace's picture-shown) and to a moving picture on screen."""
    trace = tempfile.mktemp(prefix="bench-trace-")
    extra = ["--dwell", str(rest)] if rest else []
    to_wall = time.time() - time.monotonic()  # the trace's clock is CLOCK_MONOTONIC
    process = subprocess.run([args.engine_play, "--size", f"{display.width}x{display.height}", "--hold", str(HOLD)] +
                             extra + [url] * count, env=dict(display.env, LIVETV_TRACE=trace),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=count * 40)
    painted, on_screen, served = starts_in_trace(trace, screen.moving_after, to_wall)
    os.unlink(trace)
    if process.returncode != 0:
        print(f"  (engine_play: {count - len(painted)} starts failed)", file=sys.stderr)
    return painted, on_screen, served


def mpv_starts(display, screen, url, count):
    mpv = MpvIpc(display, ["--vo=x11", "--osc=no", "--cache=auto"])
    on_screen = []
    for _ in range(count):
        screen.wait_dark()
        start = time.time()
        mpv.send(["loadfile", url])
        seen = screen.wait_moving(start, 30)
        on_screen.append(seen - start if seen else None)
        time.sleep(HOLD)
        mpv.send(["stop"])
    mpv.close()
    return on_screen


def vlc_starts(display, screen, url, count):
    vlc = Cvlc(display)
    on_screen = []
    for _ in range(count):
        screen.wait_dark()
        start = time.time()
        vlc.send(f"add {url}")
        seen = screen.wait_moving(start, 30)
        on_screen.append(seen - start if seen else None)
        time.sleep(HOLD)
        vlc.send("stop")
    vlc.close()
    return on_screen


def client(args):
    """Every measurement against one address; prints them as JSON."""
    width, height = map(int, args.size.split("x"))
    display = Display(width, height, black=True)
    screen = ScreenClock(display)
    results = {}
    try:
        time.sleep(1)
        master = args.url.replace(HLS_LIVE, HLS_MASTER)
        results["plain"] = plain_fetch(args.url, args.starts)
        results["cold"] = our_starts(args, display, screen, args.url, args.starts, 0)
        results["rested"] = our_starts(args, display, screen, args.url, args.starts, REST)
        results["master"] = our_starts(args, display, screen, master, args.starts, 0)
        if not args.skip_peers:
            results["mpv"] = mpv_starts(display, screen, args.url, args.starts)
            results["vlc"] = vlc_starts(display, screen, args.url, args.starts)
            results["mpv master"] = mpv_starts(display, screen, master, args.starts)
            results["vlc master"] = vlc_starts(display, screen, master, args.starts)
    finally:
        screen.close()
        display.close()
    print(json.dumps(results))


# ---- the networks ----

def run(command, **kwargs):
    subprocess.run(command, check=True, **kwargs)


class Namespaces:
    """Two network namespaces of this run and a veth pair between them, 40 ms
    and 20 Mbit/s each way: netem on both ends; on a kernel without netem,
    tbf for the rate and a relay in the server's namespace for the delay."""

    def __init__(self):
        tag = os.getpid()
        self.server, self.client = f"livetv-bench-s{tag}", f"livetv-bench-c{tag}"
        self.relay = None
        run(["ip", "netns", "add", self.server])
        run(["ip", "netns", "add", self.client])
        run(["ip", "link", "add", "veths", "netns", self.server, "type", "veth", "peer", "name", "vethc", "netns",
             self.client])
        self.netem = True
        for space, device, address in ((self.server, "veths", SERVER_ADDRESS), (self.client, "vethc", CLIENT_ADDRESS)):
            run(["ip", "-n", space, "addr", "add", f"{address}/30", "dev", device])
            run(["ip", "-n", space, "link", "set", device, "up"])
            run(["ip", "-n", space, "link", "set", "lo", "up"])
            shape = ["ip", "netns", "exec", space, "tc", "qdisc", "add", "dev", device, "root"]
            if self.netem and subprocess.run(shape + ["netem", "delay", f"{DELAY_MS}ms", "rate", RATE],
                                             stderr=subprocess.DEVNULL).returncode != 0:
                self.netem = False
            if not self.netem:
                run(["ip", "netns", "exec", space, "tc", "qdisc", "replace", "dev", device, "root", "tbf", "rate", RATE,
                     "burst", "32kbit", "latency", "400ms"])

    def inside(self, space):
        return ["ip", "netns", "exec", space]

    def expose(self, port):
        """The port of the server's namespace at which the client reaches 127.0.0.1:port there."""
        if self.netem:
            return port
        relay_port = port + 1 if port < 65535 else port - 1
        self.relay = subprocess.Popen(self.inside(self.server) + [
            sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "delay_relay.py"), "--listen",
            f"{SERVER_ADDRESS}:{relay_port}", "--target", f"127.0.0.1:{port}", "--delay-ms", str(DELAY_MS)])
        time.sleep(0.5)
        return relay_port

    def close(self):
        if self.relay:
            self.relay.terminate()
            self.relay.wait()
        for space in (self.server, self.client):
            subprocess.run(["ip", "netns", "del", space], stderr=subprocess.DEVNULL)


def measure(args, network):
    spaces = Namespaces() if network == "netem" else None
    # With netem the server answers on its end of the pair; else on its own loopback, behind the relay.
    host = SERVER_ADDRESS if spaces and spaces.netem else "127.0.0.1"
    server = subprocess.Popen((spaces.inside(spaces.server) if spaces else []) +
                              [args.media_server, "--host", host, "--segments", "4"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline())
        if spaces:
            port = spaces.expose(port)
            host = SERVER_ADDRESS
        url = f"http://{host}:{port}/{HLS_LIVE}"
        command = (spaces.inside(spaces.client) if spaces else []) + [
            sys.executable, os.path.abspath(__file__), "--client", "--url", url, "--engine-play", args.engine_play,
            "--media-server", args.media_server, "--starts", str(args.starts), "--size", args.size]
        if args.skip_peers:
            command.append("--skip-peers")
        out = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout
        results = json.loads(out.strip().splitlines()[-1])
        results["shaping"] = "none" if not spaces else "netem" if spaces.netem else "tbf + delaying relay"
        return results
    finally:
        server.terminate()
        server.wait()
        if spaces:
            spaces.close()


# ---- the table ----

def median(values):
    got = [v for v in values if v is not None]
    return statistics.median(got) if got else None


def cell(values):
    got = [v for v in values if v is not None]
    if not got:
        return "n/a"
    return f"{statistics.median(got) * 1000:5.0f} ({min(got) * 1000:.0f}–{max(got) * 1000:.0f}) {len(got)}/{len(values)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine-play", required=True)
    parser.add_argument("--media-server", required=True)
    parser.add_argument("--starts", type=int, default=8)
    parser.add_argument("--size", default="640x480")
    parser.add_argument("--networks", default="loopback,netem")
    parser.add_argument("--skip-peers", action="store_true", help="only this engine and the plain client")
    parser.add_argument("--client", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--url", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.client:
        client(args)
        return

    networks = [n for n in args.networks.split(",") if n]
    results = {}
    for network in networks:
        print(f"measuring on {network} ...", file=sys.stderr, flush=True)
        results[network] = measure(args, network)

    print(f"\nms to a moving picture, median (min–max) ok/runs; {args.starts} starts each, live HLS "
          f"(2 s segments, 320x240 H.264), screen {args.size}; netem: 40 ms each way, 20 Mbit/s")
    print(f"{'':56}" + "".join(f"{n:>26}" for n in networks))
    rows = [
        ("plain client (curl): playlist + first segment", lambda r: r["plain"]),
        ("livetv cold: address -> picture painted (trace)", lambda r: r["cold"][0]),
        ("livetv cold: address -> moving picture on screen", lambda r: r["cold"][1]),
        (f"livetv rested {REST:g} s: click -> painted (trace)", lambda r: r["rested"][0]),
        (f"livetv rested {REST:g} s: click -> moving picture on screen", lambda r: r["rested"][1]),
    ]
    if not args.skip_peers:
        rows += [("mpv: loadfile -> moving picture on screen", lambda r: r["mpv"]),
                 ("cvlc: add -> moving picture on screen", lambda r: r["vlc"])]
    rows.append(("master playlist, livetv cold: -> moving picture", lambda r: r["master"][1]))
    if not args.skip_peers:
        rows += [("master playlist, mpv: -> moving picture", lambda r: r["mpv master"]),
                 ("master playlist, cvlc: -> moving picture", lambda r: r["vlc master"])]
    print(f"{'network shaping':56}" + "".join(f"{results[n].get('shaping', ''):>26}" for n in networks))
    for name, pick in rows:
        print(f"{name:56}" + "".join(f"{cell(pick(results[n])):>26}" for n in networks))
    print(f"\ngoals (preroll after {channel_list_dwell()} ms of rest): rested within 100 ms; "
          "cold within the plain client's fetch + 150 ms")
    for network in networks:
        r = results[network]
        fetch, cold, rested = median(r["plain"]), median(r["cold"][1]), median(r["rested"][1])
        served = r["rested"][2]
        line = f"  {network}: {served}/{args.starts} rested starts served by the preroll"
        if rested is not None:
            line += f"; rested {rested * 1000:.0f} ms ({'met' if rested <= 0.1 else 'missed'})"
        if fetch is not None and cold is not None:
            line += (f"; cold {cold * 1000:.0f} ms against {fetch * 1000:.0f} + 150 ms "
                     f"({'met' if cold <= fetch + 0.15 else 'missed'})")
        print(line)


if __name__ == "__main__":
    main()
