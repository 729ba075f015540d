#!/usr/bin/env python3
"""Channel starts and playback cost: this player's engine against the mpv and
VLC command lines, on a local MMS-over-HTTP stream under Xvfb.

For every start it measures the time from handing over the address to the
first clean picture on screen (a frame after the stream's first key frame, no
grey smear), and, as the floor no player can beat, when the first complete key
frame of a fresh connection arrives at a plain client. Then it plays 30 s with
this engine and with mpv at the same window size and reads CPU seconds and
peak memory. Prints a table with ratios against this engine.

Instant channel change: the same starts again after the pointer has rested on
the channel's name for 0.5 s, 1 s and 3 s (--dwells): the window asks for a
preroll once the rest reaches its dwell time, the click ends the rest.

Starts while the background channel check is under way: the same starts
again, each after half a second of checks (four connections to a server that
never answers), which end before the address is set, as a click on a name
ends them.

Run through bench/channel_switch.sh, which builds what it needs.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import tempfile
import threading
import time

ROOT = os.geteuid() == 0
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if ROOT else []
REQUEST = ("GET /{path} HTTP/1.0\r\nUser-Agent: NSPlayer/7.10.0.3059\r\nPragma: xPlayStrm=1\r\n"
           "Host: 127.0.0.1\r\n\r\n")
VIDEO_TYPE = bytes.fromhex("C0EF19BC4D5BCF11A8FD00805F5C442B")       # ASF video media GUID
STREAM_PROPERTIES = bytes.fromhex("9107DCB7B7A9CF118EE600C00C205365")  # ASF stream properties object


KEY_FRAME_CYCLE = 2.0  # seconds between the test stream's key frames


def channel_list_dwell():
    """The window's dwell time (ms) before it asks for a preroll, as the source gives it."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "channel_list", "preroll_dwell.h")
    with open(header) as source:
        return int(re.search(r"PrerollDwellMs = (\d+)", source.read()).group(1))


def random_phase():
    """Waits so that the next start falls anywhere in the key-frame cycle."""
    time.sleep(random.uniform(0, KEY_FRAME_CYCLE))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# ---- the stream and its plain client ----

def read_exactly(sock, n, buffer):
    while len(buffer) < n:
        chunk = sock.recv(65536)
        if not chunk:
            raise EOFError
        buffer += chunk
    data, rest = buffer[:n], buffer[n:]
    return data, rest


def video_stream_number(header):
    at = header.find(STREAM_PROPERTIES)
    while at >= 0:
        if header[at + 24:at + 40] == VIDEO_TYPE:
            return struct.unpack_from("<H", header, at + 72)[0] & 0x7F
        at = header.find(STREAM_PROPERTIES, at + 1)
    return None


def sized(data, at, kind):
    """Reads a field whose size an ASF length-type code gives (0, 1, 2 or 4 bytes)."""
    size = (0, 1, 2, 4)[kind]
    value = int.from_bytes(data[at:at + size], "little") if size else 0
    return value, at + size


def video_payloads(packet, video):
    """The video stream's payloads in an ASF data packet: (object number, offset, object size, data)."""
    at = 0
    if packet[0] & 0x80:
        at = 1 + (packet[0] & 0x0F)
    length_flags, property_flags = packet[at], packet[at + 1]
    at += 2
    _, at = sized(packet, at, (length_flags >> 5) & 3)
    _, at = sized(packet, at, (length_flags >> 1) & 3)
    _, at = sized(packet, at, (length_flags >> 3) & 3)
    at += 6  # send time, duration
    multiple = length_flags & 1
    count, length_kind = 1, 0
    if multiple:
        count, length_kind = packet[at] & 0x3F, packet[at] >> 6
        at += 1
    for _ in range(count):
        stream = packet[at] & 0x7F
        at += 1
        number, at = sized(packet, at, (property_flags >> 4) & 3)
        offset, at = sized(packet, at, (property_flags >> 2) & 3)
        replicated, at = sized(packet, at, property_flags & 3)
        object_size = struct.unpack_from("<I", packet, at)[0] if replicated >= 8 else 0
        at += replicated
        if multiple:
            size, at = sized(packet, at, length_kind)
        else:
            size = len(packet) - at
        if stream == video:
            yield number, offset, object_size, packet[at:at + size]
        at += size


def first_key_frame(port, path, timeout=15):
    """Seconds from connecting to the end of the first key frame, as a plain client sees it."""
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as sock:
        sock.sendall(REQUEST.format(path=path).encode())
        buffer = b""
        while b"\r\n\r\n" not in buffer:
            buffer += sock.recv(65536)
        buffer = buffer.split(b"\r\n\r\n", 1)[1]
        video, key_object = None, None
        while time.monotonic() - start < timeout:
            head, buffer = read_exactly(sock, 4, buffer)
            kind, length = head[1:2], struct.unpack_from("<H", head, 2)[0]
            body, buffer = read_exactly(sock, length, buffer)
            if kind == b"H":
                video = video_stream_number(body[8:])
            elif kind == b"D" and video is not None:
                for number, offset, object_size, data in video_payloads(body[8:], video):
                    # The server flags every payload as a key frame; the picture's own
                    # header tells: a WMV2 frame whose first bit is 0 is intra-coded.
                    if offset == 0 and data and not data[0] & 0x80:
                        key_object = number
                    if number == key_object and offset + len(data) >= object_size:
                        return time.monotonic() - start
    return None


class StreamServer:
    def __init__(self, clip, paths):
        self.port = free_port()
        self.home = tempfile.mkdtemp(prefix="bench-vlc-")
        os.chmod(self.home, 0o777)
        outputs = ",".join(f"dst=std{{access=mmsh,mux=asfh,dst=127.0.0.1:{self.port}/{p}}}" for p in paths)
        self.process = subprocess.Popen(
            AS_NOBODY + ["cvlc", "--no-audio", "--no-video", clip, "--sout", f"#duplicate{{{outputs}}}"],
            env=dict(os.environ, HOME=self.home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                if first_key_frame(self.port, paths[0], timeout=3) is not None:
                    return
            except OSError:
                time.sleep(0.2)
        raise RuntimeError("the stream server did not start")

    def url(self, path, scheme="mms"):
        return f"{scheme}://127.0.0.1:{self.port}/{path}"

    def close(self):
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


# ---- the screen ----

def read_trace(path):
    """The player's trace (LIVETV_TRACE) as (seconds of the monotonic clock, event)
    pairs in order; none when there is no trace."""
    try:
        with open(path) as lines:
            return [(float(stamp) / 1000, event.strip()) for stamp, event in
                    (line.split(" ", 1) for line in lines if " " in line)]
    except OSError:
        return []


def starts_in_trace(trace, seen_after, offset=0.0):
    """For each address set in the trace: seconds to its picture painted (the
    trace's picture-shown) and to `seen_after(time set)` on the screen's clock
    (the trace's plus `offset`); and how many starts a preroll served."""
    painted, on_screen, served, set_at = [], [], 0, None
    for stamp, event in read_trace(trace):
        stamp += offset
        if event.startswith("url "):
            set_at = stamp
        elif event == "start served-by-preroll":
            served += 1
        elif event == "picture-shown" and set_at is not None:
            painted.append(stamp - set_at)
            seen = seen_after(set_at)
            on_screen.append(seen - set_at if seen is not None else None)
            set_at = None
    return painted, on_screen, served


def poll(find, timeout, period):
    """Calls find() every `period` seconds until it gives something other than
    None, and returns that; None when `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(period)
    return None


class Display:
    """A virtual screen (Xvfb) of its own; with `black`, an empty screen stays
    black (-br), so that only a picture lights it."""

    def __init__(self, width, height, black=False):
        self.width, self.height = width, height
        for number in range(90, 250):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
                break
        self.name = f":{number}"
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"] +
                                        (["-br"] if black else []),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: True if os.path.exists(f"/tmp/.X11-unix/X{number}") else None, 10, 0.05)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)

    def close(self):
        self.process.terminate()
        self.process.wait()


class ScreenWatch:
    """Grabs the screen 25 times a second and notes when it shows a clean picture."""

    WIDTH, HEIGHT = 128, 96  # every 8th pixel of 1024x768

    def __init__(self, display):
        self.frame_bytes = self.WIDTH * self.HEIGHT * 3
        self.clean_at = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", "25", "-video_size",
             f"{display.width}x{display.height}", "-i", display.name, "-vf",
             f"scale={self.WIDTH}:{self.HEIGHT}:flags=neighbor", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    @staticmethod
    def clean(frame):
        # The test picture is colour bars; frames decoded before a key frame are grey smears.
        lit = grey = 0
        for at in range(0, len(frame), 3):
            r, g, b = frame[at], frame[at + 1], frame[at + 2]
            top = max(r, g, b)
            if top > 40:
                lit += 1
                if top - min(r, g, b) < 30 and 90 < r < 170:
                    grey += 1
        return lit > 400 and grey < lit * 0.05

    def run(self):
        while True:
            frame = self.process.stdout.read(self.frame_bytes)
            if len(frame) < self.frame_bytes:
                return
            now = time.monotonic()
            if self.clean(frame):
                with self.lock:
                    self.clean_at.append(now)

    def first_clean_after(self, since):
        with self.lock:
            return next((t for t in self.clean_at if t >= since), None)

    def wait_clean_after(self, since, timeout):
        return poll(lambda: self.first_clean_after(since), timeout, 0.02)

    def wait_dark(self, timeout=5):
        """Until a frame shows no clean picture (the last start has gone)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            mark = time.monotonic()
            time.sleep(0.2)
            with self.lock:
                if not any(t >= mark for t in self.clean_at):
                    return
        raise RuntimeError("the screen did not go dark between starts")

    def close(self):
        self.process.terminate()
        self.process.wait()


# ---- the players ----

class SilentServer:
    """Accepts connections on 127.0.0.1 and never answers them."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0), backlog=64)
        self.port = self.listener.getsockname()[1]
        self.held = []
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                self.held.append(self.listener.accept()[0])
            except OSError:
                return

    def close(self):
        self.listener.close()
        for connection in self.held:
            connection.close()


def our_starts(args, display, screen, server, count, dwell=None, checks=None):
    """Seconds from setting the address (the click) to the first clean picture,
    painted (trace) and on screen, and how many starts a preroll served. With
    `dwell`, each click ends a pointer's rest of that many seconds on the name;
    with `checks` (a SilentServer), channel checks run before each click; the
    longest their end took is printed."""
    trace = tempfile.mktemp(prefix="bench-trace-")
    urls = [server.url(("zb11", "zb12")[i % 2]) for i in range(count)]
    rest = ["--dwell", str(dwell)] if dwell is not None else []
    if checks:
        rest += ["--checks", f"127.0.0.1:{checks.port}"]
    process = subprocess.run([args.engine_play, "--size", f"{display.width}x{display.height}", "--hold", "1.5"] + rest +
                             urls, env=dict(display.env, LIVETV_TRACE=trace), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=count * 40, text=True)
    if process.returncode != 0:
        raise RuntimeError("engine_play failed")
    if checks:
        print(f"  ({process.stdout.strip()})", flush=True)
    found = starts_in_trace(trace, screen.first_clean_after)
    os.unlink(trace)
    return found


class MpvIpc:
    def __init__(self, display, extra):
        self.socket_path = tempfile.mktemp(prefix="bench-mpv-")
        self.process = subprocess.Popen(
            ["mpv", "--no-config", "--idle=yes", "--force-window=yes", f"--geometry={display.width}x{display.height}+0+0",
             "--no-border", "--really-quiet", f"--input-ipc-server={self.socket_path}"] + extra,
            env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.socket_path) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect(self.socket_path)
        self.buffer = b""
        self.send(["observe_property", 1, "video-frame-info/picture-type"])

    def send(self, command):
        self.sock.sendall(json.dumps({"command": command}).encode() + b"\n")

    def wait_key_frame(self, timeout):
        self.sock.settimeout(0.2)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                message = json.loads(line)
                if message.get("event") == "property-change" and message.get("data") == "I":
                    return time.monotonic()
            try:
                self.buffer += self.sock.recv(65536)
            except socket.timeout:
                pass
        return None

    def close(self):
        self.send(["quit"])
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:  # stuck in a stream's start
            self.process.kill()
            self.process.wait()
        os.unlink(self.socket_path)


def mpv_starts(display, screen, server, count):
    mpv = MpvIpc(display, ["--vo=x11"])
    keyed, on_screen = [], []
    for i in range(count):
        screen.wait_dark()
        random_phase()
        start = time.monotonic()
        mpv.send(["loadfile", server.url(("zb11", "zb12")[i % 2])])
        key = mpv.wait_key_frame(30)
        seen = screen.wait_clean_after(start, 30)
        keyed.append(key - start if key else None)
        on_screen.append(seen - start if seen else None)
        time.sleep(1.5)
        mpv.send(["stop"])
    mpv.close()
    return keyed, on_screen


class Cvlc:
    """cvlc with its rc interface on the screen's top-left corner, as nobody when
    run as root, with a home folder of its own; `extra`: more arguments."""

    def __init__(self, display, extra=()):
        self.home = tempfile.mkdtemp(prefix="bench-vlc-")
        os.chmod(self.home, 0o777)
        self.process = subprocess.Popen(
            AS_NOBODY + ["cvlc", "-I", "rc", "--rc-fake-tty", "--vout=xcb_x11", "--no-video-title-show", "--video-x=0",
                         "--video-y=0"] + list(extra),
            env=dict(display.env, HOME=self.home), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(1)

    def send(self, line):
        self.process.stdin.write(f"{line}\n".encode())
        self.process.stdin.flush()

    def close(self):
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def vlc_starts(display, screen, server, count):
    vlc = Cvlc(display)
    on_screen = []
    for i in range(count):
        screen.wait_dark()
        random_phase()
        start = time.monotonic()
        # mmsh:// is VLC's name for the HTTP variant; with mms:// it tries MMS over TCP and UDP first.
        vlc.send(f"add {server.url(('zb11', 'zb12')[i % 2], 'mmsh')}")
        seen = screen.wait_clean_after(start, 30)
        on_screen.append(seen - start if seen else None)
        time.sleep(1.5)
        vlc.send("stop")
    vlc.close()
    return on_screen


def playback_cost(command, env, seconds):
    """CPU seconds and peak resident memory (MB) of a player left running for `seconds`."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    process.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(process.pid, 0)
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


# ---- the table ----

def summary(values):
    got = [v for v in values if v is not None]
    if not got:
        return "n/a", None
    return f"{statistics.median(got):6.2f} {statistics.mean(got):6.2f} {min(got):6.2f} {max(got):6.2f}  ({len(got)}/{len(values)})", statistics.median(got)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine-play", required=True)
    parser.add_argument("--clip", required=True)
    parser.add_argument("--starts", type=int, default=8)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--dwells", default="0.5,1,3",
                        help="pointer rests before the click, seconds, comma-separated (instant channel change)")
    parser.add_argument("--skip-peers", action="store_true", help="only this engine: no mpv, cvlc or playback cost")
    args = parser.parse_args()
    width, height = map(int, args.size.split("x"))
    dwells = [float(d) for d in args.dwells.split(",") if d]

    display = Display(width, height)
    server = StreamServer(args.clip, ["zb11", "zb12"])
    screen = ScreenWatch(display)
    try:
        print(f"{args.starts} channel starts each, stream 127.0.0.1 (key frame every 2 s), screen {args.size}", flush=True)
        plain = []
        for i in range(args.starts):
            random_phase()
            plain.append(first_key_frame(server.port, ("zb11", "zb12")[i % 2]))
        ours_traced, ours_screen, _ = our_starts(args, display, screen, server, args.starts)
        silent = SilentServer()
        try:
            checked_traced, checked_screen, _ = our_starts(args, display, screen, server, args.starts, checks=silent)
        finally:
            silent.close()
        rested = [(dwell, our_starts(args, display, screen, server, args.starts, dwell)) for dwell in dwells]
        if not args.skip_peers:
            mpv_keyed, mpv_screen = mpv_starts(display, screen, server, args.starts)
            vlc_screen = vlc_starts(display, screen, server, args.starts)
        screen.close()
        if not args.skip_peers:
            ours_cost = playback_cost([args.engine_play, "--size", args.size, "--hold", str(args.seconds * 2),
                                       server.url("zb11")], display.env, args.seconds)
            mpv_cost = playback_cost(["mpv", "--no-config", "--vo=x11", f"--geometry={width}x{height}+0+0",
                                      "--no-border", "--really-quiet", server.url("zb11")], display.env, args.seconds)
    finally:
        server.close()
        display.close()

    rows = [
        ("first key frame complete, plain client", plain),
        ("livetv engine: url -> clean picture painted (trace)", ours_traced),
        ("livetv engine: url -> clean picture on screen", ours_screen),
        ("livetv, checks under way until the click: painted", checked_traced),
        ("livetv, checks under way until the click: on screen", checked_screen),
    ]
    for dwell, (traced, on_screen, _) in rested:
        rows += [(f"livetv, {dwell:g} s rest: click -> painted (trace)", traced),
                 (f"livetv, {dwell:g} s rest: click -> on screen", on_screen)]
    if not args.skip_peers:
        rows += [
            ("mpv: loadfile -> key frame on its VO (IPC)", mpv_keyed),
            ("mpv: loadfile -> clean picture on screen", mpv_screen),
            ("cvlc: add -> clean picture on screen", vlc_screen),
        ]
    print(f"\n{'seconds to first clean picture':52} {'median':>6} {'mean':>6} {'min':>6} {'max':>6}  (ok/runs)   x ours")
    ours_median = statistics.median([v for v in ours_screen if v is not None] or [float("nan")])
    for name, values in rows:
        text, median = summary(values)
        ratio = f"{median / ours_median:5.2f}" if median is not None and ours_median == ours_median else ""
        print(f"{name:52} {text}   {ratio}")
    print(f"\ninstant channel change (a preroll after {channel_list_dwell()} ms of rest; target: painted within 0.1 s)")
    for dwell, (traced, _, served) in rested:
        fast = sum(1 for v in traced if v is not None and v <= 0.1)
        print(f"  {dwell:g} s rest: {served}/{args.starts} starts served by a preroll, {fast}/{args.starts} painted within 0.1 s")
    if args.skip_peers:
        return
    print(f"\n{args.seconds} s of playback at {args.size} (connect included) {'CPU s':>8} {'peak MB':>8}   CPU x ours")
    print(f"{'livetv engine (software frames, Qt scaling)':52} {ours_cost[0]:8.2f} {ours_cost[1]:8.1f}")
    print(f"{'mpv --vo=x11 (software scaling)':52} {mpv_cost[0]:8.2f} {mpv_cost[1]:8.1f}   {mpv_cost[0] / ours_cost[0]:5.2f}")


if __name__ == "__main__":
    main()
