#!/usr/bin/env python3
"""Playback cost of HD live television: livetv against mpv --vo=x11 and cvlc
(its X11 output), the same streams full screen, one player after the other in
one run, under Xvfb (software drawing, no GPU).

Streams: 720p25, 1080p25 and 1080p50 H.264 with AAC as live HLS (2 s
segments, a sliding window of six, served from segments encoded beforehand so
that no encoder runs beside the players), and the MMS-over-HTTP test clip of
the other benchmarks (320x240 WMV2, served by VLC). Screens: 1920x1080 and
1280x720 (--sizes).

For each screen, stream and player: the player starts the stream with the
picture filling the screen (livetv: its channel list, the name clicked; mpv:
`loadfile` over its IPC socket into a window the screen's size; cvlc: `add` on
its rc interface, zoomed to fill the screen); from the first picture on
screen it plays --seconds more. Then:
  CPU s      user + system seconds of the process from its start;
  peak MB    its peak resident memory (VmHWM);
  on screen  frames a second that reached the screen: the screen's top-left
             quarter (480x270 on 1920x1080) read 50 times a second (ffmpeg
             x11grab), counting the reads that differ from the one before,
             over the played time less its first second (every frame of the
             streams differs from the one before everywhere);
  dropped / late  the player's own counts: mpv's frame-drop-count and
             vo-delayed-frame-count, for livetv through its engine's trace
             ("frames-dropped N", "frames-late N"), for mpv over IPC; cvlc
             has the screen read only.
mpv gets --audio-fallback-to-null=yes and cvlc --aout=adummy: without a sound
device all three decode the sound and play it to a silent output, as livetv
does.

What the memory goes to (unless --no-parts): livetv's resident memory with
its channel list shown and nothing played, its peak with one 1080p25 channel
playing, and with the next channel prerolled beside it (the Down key: the
window shows the second channel and prerolls the third); mpv's peak on such
a channel.

Channel starts (--starts N, 0 for none): livetv with the four streams as its
playlist, the first clicked and then the Down key N - 1 times (the window
prerolls the next channel while keys come in a row, as a user changing
channels gets); mpv with the same four as its playlist, `playlist-next` over
IPC. Each start waits for its picture, then 1 s. Resident memory (VmRSS) after
the first start, after every 20th, and after the last channel is stopped and
the player has been idle for 10 s. --players picks the players of every table.

Run through bench/playback_cost.sh, which builds what it needs and encodes
the streams once.
"""
import argparse
import http.server
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from channel_switch import Cvlc, Display, MpvIpc, StreamServer, poll, read_trace  # noqa: E402
from hls_switch import ScreenClock  # noqa: E402
from soak import click_first_name, trace_has, usage, wait_for  # noqa: E402

HD_STREAMS = {"720p25": (1280, 720), "1080p25": (1920, 1080), "1080p50": (1920, 1080)}
MMS = "mms"  # the MMS test clip
MMS_SIZE = (320, 240)
SEGMENT_SECONDS = 2
WINDOW = 6         # segments a live playlist lists
SETTLE = 1.0       # seconds after the first picture that the screen count leaves out
ZAP_HOLD = 1.0     # seconds each channel start is watched before the next
IDLE_SECONDS = 10  # after the last start, stopped
PARTS_SECONDS = 10  # each state of the memory parts is held this long


# ---- the streams ----

class LiveReplay:
    """Serves the encoded HD streams as live HLS on 127.0.0.1.
    /SESSION/STREAM/index.m3u8 lists the six latest segments of a window that
    moves on in real time from the session's first request, looping through the
    clip with a discontinuity at each turn; /SESSION/STREAM/N.ts is segment N.
    A fresh session for each run gives every player the same start."""

    def __init__(self, media, names):
        self.segments = {}
        for name in names:
            folder = os.path.join(media, f"hd-{name}")
            with open(os.path.join(folder, "index.m3u8")) as index:
                files = [line.strip() for line in index if line.strip() and not line.startswith("#")]
            self.segments[name] = [open(os.path.join(folder, f), "rb").read() for f in files]
        self.started = {}
        self.lock = threading.Lock()
        replay = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def handle(self):
                try:
                    super().handle()
                except (ConnectionResetError, BrokenPipeError):
                    pass  # a player closing its connection mid-segment (a stop, a change of channel)

            def do_GET(self):
                body, kind = replay.answer(self.path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, session, stream):
        return f"http://127.0.0.1:{self.port}/{session}/{stream}/index.m3u8"

    def answer(self, path):
        parts = path.split("?")[0].strip("/").split("/")
        if len(parts) != 3 or parts[1] not in self.segments:
            return None, None
        session, stream, name = parts
        segments = self.segments[stream]
        if name == "index.m3u8":
            with self.lock:
                began = self.started.setdefault(session, time.monotonic())
            newest = WINDOW - 1 + int((time.monotonic() - began) // SEGMENT_SECONDS)
            first = newest - WINDOW + 1
            lines = ["#EXTM3U", "#EXT-X-VERSION:3", f"#EXT-X-TARGETDURATION:{SEGMENT_SECONDS}",
                     f"#EXT-X-MEDIA-SEQUENCE:{first}", f"#EXT-X-DISCONTINUITY-SEQUENCE:{first // len(segments)}"]
            for n in range(first, newest + 1):
                if n % len(segments) == 0 and n > first:
                    lines.append("#EXT-X-DISCONTINUITY")
                lines += [f"#EXTINF:{SEGMENT_SECONDS}.0,", f"{n}.ts"]
            return ("\n".join(lines) + "\n").encode(), "application/vnd.apple.mpegurl"
        if name.endswith(".ts") and name[:-3].isdigit():
            return segments[int(name[:-3]) % len(segments)], "video/mp2t"
        return None, None

    def close(self):
        self.server.shutdown()


# ---- the players ----

def wall_clock_offset():
    """What to add to a trace time (CLOCK_MONOTONIC) to get the screen's (wall clock)."""
    return time.time() - time.monotonic()


def last_count(trace, name):
    """The last value of a "NAME N" trace line, or 0 when none came."""
    values = [int(e.split()[1]) for _, e in read_trace(trace) if e.startswith(name + " ")]
    return values[-1] if values else 0


class Livetv:
    """The real program with a playlist of `urls`, its first name clicked unless `click` is false."""

    def __init__(self, args, display, urls, click=True):
        self.folder = tempfile.mkdtemp(prefix="bench-livetv-")
        self.trace = os.path.join(self.folder, "trace")
        playlist = os.path.join(self.folder, "channels.m3u")
        with open(playlist, "w") as out:
            out.write("#EXTM3U\n" + "".join(f"#EXTINF:-1,channel {i + 1}\n{u}\n" for i, u in enumerate(urls)))
        # A configuration folder of its own: the playlist is not remembered for the user.
        env = dict(display.env, LIVETV_TRACE=self.trace, XDG_CONFIG_HOME=self.folder)
        self.process = subprocess.Popen([args.livetv, "--playlist", playlist], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        self.display = display
        self.offset = wall_clock_offset()
        if click:
            click_first_name(display, self.trace)

    def pictures(self):
        """The trace's picture-shown times on the wall clock."""
        return [t + self.offset for t, e in read_trace(self.trace) if e == "picture-shown"]

    def first_picture(self, screen, since, timeout):
        return poll(lambda: next(iter(self.pictures()), None), timeout, 0.05)

    def counts(self):
        return last_count(self.trace, "frames-dropped"), last_count(self.trace, "frames-late")

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=self.display.env, check=True)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def mpv_property(ipc, name, timeout=5):
    """A property's value over mpv's IPC socket (events that come first are passed over)."""
    ipc.send(["get_property", name])
    ipc.sock.settimeout(0.2)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        while b"\n" in ipc.buffer:
            line, ipc.buffer = ipc.buffer.split(b"\n", 1)
            message = json.loads(line)
            if "error" in message:
                return message.get("data")
        try:
            ipc.buffer += ipc.sock.recv(65536)
        except socket.timeout:
            pass
    return None


class Mpv:
    """mpv --vo=x11 in a window the screen's size, playing `urls` as its playlist (in a
    loop, as the channel keys wrap)."""

    def __init__(self, args, display, urls):
        self.ipc = MpvIpc(display, ["--vo=x11", "--audio-fallback-to-null=yes", "--loop-playlist=inf", "--"] + urls)
        self.pid = self.ipc.process.pid

    def first_picture(self, screen, since, timeout):
        return screen.wait_moving(since, timeout)

    def counts(self):
        return tuple(mpv_property(self.ipc, name) or 0 for name in ("frame-drop-count", "vo-delayed-frame-count"))

    def close(self):
        self.ipc.close()


class Vlc:
    """cvlc with its X11 output, the picture zoomed to fill the screen."""

    def __init__(self, args, display, urls, size):
        zoom = min(display.width / size[0], display.height / size[1])
        self.vlc = Cvlc(display, [f"--zoom={zoom:.4f}", "--aout=adummy"])
        self.vlc.send(f"add {urls[0]}")
        self.pid = self.vlc.process.pid

    def first_picture(self, screen, since, timeout):
        return screen.wait_moving(since, timeout)

    def counts(self):
        return None

    def close(self):
        self.vlc.close()


# ---- playback cost ----

def frames_on_screen(screen, begin, end):
    """Reads of the screen between `begin` and `end` that differ from the one before, per second."""
    with screen.lock:
        frames = [f for f in screen.frames if begin <= f[0] <= end]
    changes = sum(1 for a, b in zip(frames, frames[1:]) if a[1] != b[1])
    return changes / (end - begin) if frames else None


def play(args, player_name, display, screen, urls, size):
    """One player on one stream: (CPU s, peak MB, frames on screen a second, (dropped, late) or None)."""
    print(f"  {player_name:7} {display.width}x{display.height} {urls[0]}  (load {os.getloadavg()[0]:.1f})",
          file=sys.stderr, flush=True)
    started = time.time()
    if player_name == "livetv":
        player = Livetv(args, display, urls)
    elif player_name == "mpv":
        player = Mpv(args, display, urls)
    else:
        player = Vlc(args, display, urls, size)
    try:
        shown = player.first_picture(screen, started, 30)
        if shown is None:
            print(f"  {player_name}: no picture", file=sys.stderr)
            return None
        time.sleep(max(0.0, shown + args.seconds - time.time()))
        peak, cpu = usage(player.pid, "VmHWM")
        counts = player.counts()
        # The screen read lags a little behind the wall clock.
        time.sleep(0.5)
        return cpu, peak, frames_on_screen(screen, shown + SETTLE, shown + args.seconds), counts
    finally:
        player.close()
        screen.wait_dark()


def cost_table(args, replay):
    results = {}
    run = 0
    for size in args.sizes:
        display = Display(*size, black=True)
        screen = ScreenClock(display)
        try:
            time.sleep(1)
            for stream in args.streams:
                for player in args.players:
                    for _ in range(args.runs):
                        run += 1
                        # VLC ends its broadcast with the clip: a server of its own for each run.
                        server = StreamServer(args.clip, ["zb11"]) if stream == MMS else None
                        try:
                            if server:
                                url = server.url("zb11", "mmsh" if player == "cvlc" else "mms")
                            else:
                                url = replay.url(f"run{run}", stream)
                            got = play(args, player, display, screen, [url], HD_STREAMS.get(stream, MMS_SIZE))
                        finally:
                            if server:
                                server.close()
                        results.setdefault((size, stream, player), []).append(got)
        finally:
            screen.close()
            display.close()
    return results


def figure(values, pick, form):
    got = [pick(v) for v in values if v is not None and pick(v) is not None]
    if not got:
        return "n/a", None
    middle = statistics.median(got)
    text = form.format(middle)
    if len(got) > 1:
        text += f" ({form.format(min(got))}–{form.format(max(got))})"
    return text, middle


def print_cost(args, results):
    print(f"\nplayback cost: {args.seconds} s from the first picture on screen, the picture filling the screen; "
          f"median (min–max) of {args.runs} run(s)")
    goals = []
    for size in args.sizes:
        print(f"\nscreen {size[0]}x{size[1]}")
        print(f"{'stream':8} {'player':7} {'CPU s':>18} {'peak MB':>20} {'on screen/s':>18} {'dropped':>9} "
              f"{'late':>6}  {'CPU x mpv':>9} {'peak x mpv':>10}")
        for stream in args.streams:
            medians, rows = {}, []
            for player in args.players:
                values = results.get((size, stream, player), [])
                cpu, medians[(player, "cpu")] = figure(values, lambda v: v[0], "{:.2f}")
                peak, medians[(player, "peak")] = figure(values, lambda v: v[1], "{:.1f}")
                shown, medians[(player, "shown")] = figure(values, lambda v: v[2], "{:.1f}")
                dropped, medians[(player, "dropped")] = figure(values, lambda v: v[3] and v[3][0], "{:.0f}")
                late, _ = figure(values, lambda v: v[3] and v[3][1], "{:.0f}")
                rows.append((player, cpu, peak, shown, dropped, late))
            for player, cpu, peak, shown, dropped, late in rows:
                ratios = ""
                if player != "mpv" and medians.get(("mpv", "cpu")) and medians[(player, "cpu")]:
                    ratios = (f"{medians[(player, 'cpu')] / medians[('mpv', 'cpu')]:9.2f} "
                              f"{medians[(player, 'peak')] / medians[('mpv', 'peak')]:10.2f}")
                print(f"{stream:8} {player:7} {cpu:>18} {peak:>20} {shown:>18} {dropped:>9} {late:>6}  {ratios}")
            ours_cpu, mpv_cpu = medians.get(("livetv", "cpu")), medians.get(("mpv", "cpu"))
            if ours_cpu and mpv_cpu:
                goals.append((f"CPU <= 0.85 x mpv, {stream} at {size[0]}x{size[1]}",
                              f"{ours_cpu / mpv_cpu:.2f}", ours_cpu <= 0.85 * mpv_cpu))
            ours_peak, mpv_peak = medians.get(("livetv", "peak")), medians.get(("mpv", "peak"))
            if ours_peak and mpv_peak:
                goals.append((f"peak <= 1.1 x mpv, {stream} at {size[0]}x{size[1]}",
                              f"{ours_peak / mpv_peak:.2f}", ours_peak <= 1.1 * mpv_peak))
            if stream == "1080p50" and size == (1920, 1080) and medians.get(("livetv", "shown")) is not None:
                goals.append(("1080p50 at 1920x1080: >= 45 frames a second on screen",
                              f"{medians[('livetv', 'shown')]:.1f}", medians[("livetv", "shown")] >= 45))
            if stream == "1080p25" and medians.get(("livetv", "dropped")) is not None:
                goals.append((f"1080p25 at {size[0]}x{size[1]}: none dropped",
                              f"{medians[('livetv', 'dropped')]:.0f}", medians[("livetv", "dropped")] == 0))
    print("\ngoals:")
    for name, value, met in goals:
        print(f"  {name:58} {value:>8}  {'met' if met else 'MISSED'}")


# ---- memory: what the parts cost ----

def memory_parts(args, replay):
    """livetv's resident MB with its list shown and nothing played, its peak with one
    1080p25 channel playing, and with the next one prerolled beside it (a Down key: the
    second channel shown, the window prerolls the third); mpv's peak on such a channel."""
    size = args.sizes[0]
    display = Display(*size, black=True)
    rows = []
    try:
        urls = [replay.url(f"parts{i}", "1080p25") for i in range(3)]
        player = Livetv(args, display, urls, click=False)
        try:
            if not wait_for(lambda: trace_has(player.trace, "page-drawn"), 30):
                raise RuntimeError("livetv did not show its channel list")
            time.sleep(3)
            rows.append(("livetv, its channel list shown, nothing played", usage(player.pid)[0]))
            click_first_name(display, player.trace)
            poll(lambda: player.pictures() or None, 30, 0.05)
            time.sleep(PARTS_SECONDS)
            rows.append(("livetv, one channel playing: peak", usage(player.pid, "VmHWM")[0]))
            player.key("Down")
            if not wait_for(lambda: trace_has(player.trace, "preroll-ready"), 30):
                print("  livetv: the next channel was not prerolled", file=sys.stderr)
            time.sleep(PARTS_SECONDS)
            rows.append(("livetv, one playing and the next prerolled: peak", usage(player.pid, "VmHWM")[0]))
        finally:
            player.close()
        if "mpv" in args.players:
            mpv = Mpv(args, display, urls[:1])
            try:
                time.sleep(PARTS_SECONDS + 2)
                rows.append(("mpv --vo=x11, one such channel playing: peak", usage(mpv.pid, "VmHWM")[0]))
            finally:
                mpv.close()
    finally:
        display.close()
    print(f"\nresident MB at {size[0]}x{size[1]}, 1080p25 channels, {PARTS_SECONDS} s each")
    for name, mb in rows:
        print(f"  {name:52} {mb:7.1f}")


# ---- memory over many channel starts ----

def zap_livetv(args, display, urls):
    player = Livetv(args, display, urls)
    memory = []
    try:
        for start in range(1, args.starts + 1):
            if start > 1:
                player.key("Down")
            if poll(lambda: len(player.pictures()) >= start or None, 20, 0.05) is None:
                print(f"  livetv: start {start} showed no picture", file=sys.stderr)
            time.sleep(ZAP_HOLD)
            if start == 1 or start % 20 == 0:
                memory.append((start, usage(player.pid)[0]))
        player.key("space")  # stops the channel
        time.sleep(IDLE_SECONDS)
        memory.append(("idle", usage(player.pid)[0]))
    finally:
        player.close()
    return memory


def zap_mpv(args, display, urls):
    player = Mpv(args, display, urls)
    memory = []
    try:
        for start in range(1, args.starts + 1):
            if start > 1:
                player.ipc.send(["playlist-next", "force"])
            if player.ipc.wait_key_frame(20) is None:
                print(f"  mpv: start {start} showed no picture", file=sys.stderr)
            time.sleep(ZAP_HOLD)
            if start == 1 or start % 20 == 0:
                memory.append((start, usage(player.pid)[0]))
        player.ipc.send(["stop"])
        time.sleep(IDLE_SECONDS)
        memory.append(("idle", usage(player.pid)[0]))
    finally:
        player.close()
    return memory


def zap_table(args, replay):
    size = args.sizes[0]
    display = Display(*size, black=True)
    columns = {}
    try:
        for name, zap in (("livetv", zap_livetv), ("mpv", zap_mpv)):
            if name not in args.players:
                continue
            print(f"  channel starts ({args.starts}), {name}", file=sys.stderr, flush=True)
            # VLC ends its broadcast with the clip (10 minutes): a server of its own for each player.
            server = StreamServer(args.clip, ["zb11"])
            try:
                columns[name] = zap(args, display, [replay.url("zap", s) for s in HD_STREAMS] + [server.url("zb11")])
            finally:
                server.close()
    finally:
        display.close()
    print(f"\nresident MB over {args.starts} channel starts (720p25, 1080p25, 1080p50, MMS in turn) "
          f"at {size[0]}x{size[1]}")
    print(f"{'after start':>12}" + "".join(f" {name:>9}" for name in columns))
    for row in zip(*columns.values()):
        label = row[0][0] if row[0][0] != "idle" else f"{IDLE_SECONDS} s idle"
        print(f"{label:>12}" + "".join(f" {mb:9.1f}" for _, mb in row))
    if "livetv" in columns:
        ours = columns["livetv"]
        first, last = ours[0][1], [mb for at, mb in ours if at != "idle"][-1]
        print(f"  livetv: last start {last - first:+.1f} MB against the first "
              f"({'met' if last - first <= 20 else 'MISSED'}: within 20 MB)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--clip", required=True)
    parser.add_argument("--media", required=True, help="the folder with the encoded hd-* streams")
    parser.add_argument("--seconds", type=float, default=25)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--sizes", default="1920x1080,1280x720")
    parser.add_argument("--streams", default="720p25,1080p25,1080p50,mms")
    parser.add_argument("--players", default="livetv,mpv,cvlc")
    parser.add_argument("--starts", type=int, default=200, help="channel starts for the memory table; 0: none")
    parser.add_argument("--no-parts", action="store_true", help="no table of what the parts of memory cost")
    args = parser.parse_args()
    args.sizes = [tuple(map(int, s.split("x"))) for s in args.sizes.split(",") if s]
    args.streams = [s for s in args.streams.split(",") if s]
    args.players = [p for p in args.players.split(",") if p]

    replay = LiveReplay(args.media, HD_STREAMS)
    try:
        results = cost_table(args, replay) if args.streams else {}
        if results:
            print_cost(args, results)
        if not args.no_parts:
            memory_parts(args, replay)
        if args.starts:
            zap_table(args, replay)
    finally:
        replay.close()


if __name__ == "__main__":
    main()
