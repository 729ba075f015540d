#!/usr/bin/env python3
"""Changing channel with a key, again and again: livetv's channel keys against
mpv's and VLC's own next/previous playlist entry, on the same four channels
under Xvfb.

The four channels are four neighbours of the catalogue on four servers (10 on
A, 11 on C, 12 on D, 13 on E), each a VLC serving its own clip: the test clip
with its left third painted in the channel's colour. A watcher grabs a small
part of that third 100 times a second; a change is done when the screen shows
the new channel's colour, a clean picture of it (frames decoded before the
stream's first key frame are grey smears). Each round presses next three times
(10 to 13) and previous three times (back to 10), a random 2.5 to 4.5 s apart
so that presses fall anywhere in the 2 s key-frame cycle. The first press of
each direction is a cold change for livetv too; the presses after it in the
same direction are the ones its preroll serves. For comparison: when a plain
client's fresh connection has its first complete key frame, the limit for a
cold change.

livetv gets its presses from xdotool (Down / Up, as a user's); mpv gets
playlist-next / playlist-prev over its IPC socket, VLC next / prev on its rc
interface. Run through bench/channel_keys.sh, which builds what it needs.
"""
import argparse
import bisect
import os
import random
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from channel_switch import Cvlc, Display, MpvIpc, StreamServer, first_key_frame, read_trace  # noqa: E402

# Catalogue entry, server letter, path and colour of each channel, in catalogue order.
CHANNELS = [(10, "A", "zb25", (255, 0, 0)), (11, "C", "gztv_english", (0, 255, 0)),
            (12, "D", "hubeitiyu", (0, 0, 255)), (13, "E", "fjtv1", (255, 255, 0))]
PRESSES = [1, 1, 1, -1, -1, -1]  # a round: to 13 and back
TARGET_MS = 150


def make_clip(folder, colour):
    """The test clip with its left third in `colour`, made once per build tree."""
    name = "keys-%02x%02x%02x.asf" % colour
    clip = os.path.join(folder, name)
    if not os.path.exists(clip):
        os.makedirs(folder, exist_ok=True)
        box = "drawbox=x=0:y=0:w=106:h=240:t=fill:color=0x%02x%02x%02x" % colour
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"testsrc=size=320x240:rate=25,noise=alls=12:allf=t,{box}", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100", "-t", "600", "-c:v", "wmv2", "-b:v", "336k",
                        "-maxrate", "336k", "-bufsize", "336k", "-g", "50", "-c:a", "wmav2", "-b:a", "64k", "-ac",
                        "2", "-ar", "44100", "-f", "asf", clip + ".part"], check=True)
        os.rename(clip + ".part", clip)
    os.chmod(folder, 0o755)
    os.chmod(clip, 0o644)
    return clip


class Servers:
    """One VLC per channel, each on its own port."""

    def __init__(self, clips):
        self.servers = [StreamServer(clip, [path]) for clip, (_, _, path, _) in zip(clips, CHANNELS)]

    def url(self, i, scheme="mms"):
        return self.servers[i].url(CHANNELS[i][2], scheme)

    def options(self):
        return [arg for i, s in enumerate(self.servers) for arg in ("--server", f"{CHANNELS[i][1]}=127.0.0.1:{s.port}")]

    def close(self):
        for s in self.servers:
            s.close()


class ColourWatch:
    """Which channel's colour the screen shows, 100 times a second."""

    X, Y, SIZE = 24, 104, 32  # inside the painted third at 320x240 and scaled up

    def __init__(self, display):
        self.times, self.channels = [], []  # each frame's time and the channel it shows (None: none)
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "100", "-video_size",
             f"{self.SIZE}x{self.SIZE}", "-i", f"{display.name}+{self.X},{self.Y}", "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt",
             "rgb24", "-"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    @staticmethod
    def channel(frame):
        n = len(frame) // 3
        mean = [sum(frame[c::3]) / n for c in range(3)]
        spread = max(max(frame[c::3]) - min(frame[c::3]) for c in range(3))
        for i, (_, _, _, colour) in enumerate(CHANNELS):
            if spread < 90 and all(abs(m - c) < 60 for m, c in zip(mean, colour)):
                return i
        return None

    def run(self):
        size = self.SIZE * self.SIZE * 3
        while True:
            frame = self.process.stdout.read(size)
            if len(frame) < size:
                return
            now = time.monotonic()
            with self.lock:
                self.times.append(now)
                self.channels.append(self.channel(frame))

    def wait_for(self, channel, since, timeout=15):
        """The time of the first frame from `since` on that shows `channel`; None when none did in time."""
        deadline = time.monotonic() + timeout
        at = None
        while time.monotonic() < deadline:
            with self.lock:
                if at is None:
                    at = bisect.bisect_left(self.times, since)
                while at < len(self.times):
                    if self.channels[at] == channel:
                        return self.times[at]
                    at += 1
            time.sleep(0.01)
        return None

    def close(self):
        self.process.terminate()
        self.process.wait()


def zap(rounds, press, watch, start_at):
    """Presses next/previous `rounds` times through PRESSES; seconds from each press to the
    new channel's clean picture, split into the first press of a direction and the ones after it,
    and when the presses after the first were made."""
    first, in_row, in_row_at = [], [], []
    at, direction = 0, 0
    if watch.wait_for(0, start_at, 30) is None:
        raise RuntimeError("the first channel did not show")
    for _ in range(rounds):
        for step in PRESSES:
            time.sleep(random.uniform(2.5, 4.5))
            at = (at + step) % len(CHANNELS)
            pressed = time.monotonic()
            press(step)
            shown = watch.wait_for(at, pressed)
            (in_row if step == direction else first).append(shown - pressed if shown is not None else None)
            if step == direction:
                in_row_at.append(pressed)
            direction = step
    return first, in_row, in_row_at


def trace_times(trace, pressed):
    """From the player's trace (same clock): seconds from each press to the key handled (the
    address set) and to the new picture painted, and how many starts a preroll served."""
    events = read_trace(trace)
    handled, painted = [], []
    for at in pressed:
        url = next((t for t, e in events if t >= at and e.startswith("url ")), None)
        shown = next((t for t, e in events if url is not None and t >= url and e == "picture-shown"), None)
        handled.append(url - at if url is not None else None)
        painted.append(shown - at if shown is not None else None)
    return handled, painted, sum(1 for _, e in events if e == "start served-by-preroll")


def ours(args, display, servers, watch, rounds):
    trace = tempfile.mktemp(prefix="bench-keys-trace-")
    player = subprocess.Popen([args.livetv, "--builtin"] + servers.options(), env=dict(display.env, LIVETV_TRACE=trace),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)
        # Channel 10 on the first page: the list is three quarters of the screen in
        # its middle; its names are 200 x 38.7 pixels, 40 and 87 pixels inside it.
        columns = int((display.width * 3 / 4 * 15 - 200) // 3000)
        position = CHANNELS[0][0] - 1
        x = display.width // 8 + 40 + (position % columns) * 200 + 60
        y = display.height // 8 + 87 + int((position // columns) * 580 / 15) + 13
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=display.env, check=True)
        started = time.monotonic()
        keys = {1: "Down", -1: "Up"}
        first, in_row, in_row_at = zap(
            rounds, lambda step: subprocess.run(["xdotool", "key", keys[step]], env=display.env), watch, started)
    finally:
        player.terminate()
        player.wait(timeout=10)
    handled, painted, served = trace_times(trace, in_row_at)
    os.unlink(trace)
    return [("first press of a direction", first), ("presses after it, same direction", in_row),
            ("  of these, press -> key handled (trace)", handled),
            ("  of these, press -> picture painted (trace)", painted)], f"{served}/{len(first) + len(in_row)}"


def mpv(display, servers, watch, rounds, extra=()):
    player = MpvIpc(display, ["--vo=x11", *extra, "--"] + [servers.url(i) for i in range(len(CHANNELS))])
    player.send(["unobserve_property", 1])  # its key-frame events are not read here
    try:
        first, in_row, _ = zap(rounds, lambda step: player.send(["playlist-next" if step > 0 else "playlist-prev"]),
                               watch, time.monotonic() - 1)
        return [("first press of a direction", first), ("presses after it, same direction", in_row)], None
    finally:
        player.close()


def vlc(display, servers, watch, rounds):
    # mmsh:// is VLC's name for the HTTP variant; with mms:// it tries MMS over TCP and UDP first.
    player = Cvlc(display, ["--zoom=3.2"] + [servers.url(i, "mmsh") for i in range(len(CHANNELS))])

    def press(step):
        player.send("next" if step > 0 else "prev")

    try:
        first, in_row, _ = zap(rounds, press, watch, time.monotonic() - 1)
        return [("first press of a direction", first), ("presses after it, same direction", in_row)], None
    finally:
        player.close()


def summary(values):
    got = [v for v in values if v is not None]
    if not got:
        return "n/a"
    fast = sum(1 for v in got if v <= TARGET_MS / 1000)
    return (f"{statistics.median(got):6.2f} {max(got):6.2f}  {fast:2}/{len(values):<2} "
            f"{'' if len(got) == len(values) else f'({len(values) - len(got)} never)'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--media", required=True, help="folder for the clips")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of six presses for each player")
    parser.add_argument("--size", default="1024x768")
    args = parser.parse_args()
    width, height = map(int, args.size.split("x"))
    clips = [make_clip(args.media, colour) for *_, colour in CHANNELS]

    display = Display(width, height)
    watch = ColourWatch(display)
    rows, plain = [], []
    try:
        print(f"{args.rounds} rounds of six presses each, channels 10 to 13 and back, screen {args.size}",
              flush=True)
        players = [
            ("livetv (Down / Up keys)", lambda s: ours(args, display, s, watch, args.rounds)),
            ("mpv (playlist-next / -prev over IPC)", lambda s: mpv(display, s, watch, args.rounds)),
            ("mpv --prefetch-playlist=yes", lambda s: mpv(display, s, watch, args.rounds, ["--prefetch-playlist=yes"])),
            ("cvlc (next / prev on rc, mmsh://)", lambda s: vlc(display, s, watch, args.rounds)),
        ]
        for name, run in players:
            servers = Servers(clips)  # fresh servers: each run well within the clip
            try:
                if not plain:
                    for i in range(args.rounds * 4):
                        time.sleep(random.uniform(0, 2))
                        plain.append(first_key_frame(servers.servers[i % 4].port, CHANNELS[i % 4][2]))
                measured, served = run(servers)
            finally:
                servers.close()
            rows.append((name, measured, served))
            print(f"  {name}: done", flush=True)
    finally:
        watch.close()
        display.close()

    print(f"\nseconds from the press to the new channel's clean picture   median    max  <= {TARGET_MS} ms")
    for name, measured, served in rows:
        print(f"{name}")
        for label, values in measured:
            print(f"  {label:56} {summary(values)}")
        if served is not None:
            print(f"  {'changes served by the preroll (trace)':56} {served}")
    print(f"{'a plain client: fresh connection to first key frame':58} {summary(plain)}")


if __name__ == "__main__":
    main()
