#!/usr/bin/env python3
"""Opening a 20 000-entry playlist: this player against mpv (and VLC when its rc
interface is there), under Xvfb.

The playlist is an extended M3U of 20 000 HTTP entries on 127.0.0.1 (names of
10 to 60 characters, some Chinese, a group title on each); nothing is played.
Rows, medians of `--runs` runs after one warm-up run each:
  livetv --playlist FILE     from exec to the first page of the list on screen:
                             the first change of the screen (startup.py's
                             watcher) and the trace line "page-drawn";
  livetv (built-in)          the same start with the 27 built-in channels, for comparison;
  livetv --channels          from exec to the end of the listing of all 20 000 channels;
  mpv                        from exec of `mpv --idle --input-ipc-server` to the moment
                             its playlist-count reads 20 000 after `loadlist FILE append`
                             (the list loaded; mpv shows no list of its own);
  cvlc -I rc                 from exec with the file to the moment its `playlist`
                             command lists the last entry (VLC expands a playlist file
                             only when it plays it, so it is also trying the entries).

Run through bench/playlist_open.sh, which builds what it needs.
"""
import argparse
import json
import os
import random
import shutil
import socket
import statistics
import subprocess
import tempfile
import time

from channel_switch import AS_NOBODY, Display, read_trace
from startup import Run

ENTRIES = 20000


def make_playlist(path):
    rng = random.Random(15)
    words = ["News", "Sport", "Movies", "Kids", "Music", "新闻", "体育", "电影", "少儿", "音乐", "Live", "HD"]
    with open(path, "w", encoding="utf-8") as out:
        out.write("#EXTM3U\n")
        for i in range(1, ENTRIES + 1):
            name = " ".join(rng.choice(words) for _ in range(rng.randint(2, 8))) + f" {i}"
            group = rng.choice(words)
            out.write(f'#EXTINF:-1 tvg-name="{name}" group-title="{group}",{name}\n')
            out.write(f"http://127.0.0.1:9/live/{i}/index.m3u8\n")


def ours(args, display, playlist, config, runs):
    firsts, drawn = [], []
    for i in range(runs + 1):
        trace = tempfile.mktemp(prefix="bench-trace-")
        command = [args.livetv] + (["--playlist", playlist] if playlist else ["--builtin"])
        env = dict(display.env, LIVETV_TRACE=trace, XDG_CONFIG_HOME=config)
        run = Run(args, display, command, env, args.hold)
        page = next((stamp - run.start for stamp, event in read_trace(trace) if event == "page-drawn"), None)
        os.unlink(trace)
        if i:
            firsts.append(run.first)
            drawn.append(page)
    return firsts, drawn


def listing(args, playlist, config, runs):
    times = []
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config)
    for i in range(runs + 1):
        start = time.monotonic()
        out = subprocess.run([args.livetv, "--playlist", playlist, "--channels"], env=env, capture_output=True,
                             check=True).stdout
        elapsed = time.monotonic() - start
        assert out.count(b"\n") == ENTRIES, "the listing is not complete"
        if i:
            times.append(elapsed)
    return times


def mpv(playlist, runs):
    times = []
    for i in range(runs + 1):
        folder = tempfile.mkdtemp(prefix="bench-mpv-")
        ipc = os.path.join(folder, "ipc")
        start = time.monotonic()
        process = subprocess.Popen(["mpv", "--no-config", "--idle=yes", "--vo=null", "--ao=null",
                                    f"--input-ipc-server={ipc}", "--really-quiet"])
        try:
            while not os.path.exists(ipc):
                time.sleep(0.001)
            sock = socket.socket(socket.AF_UNIX)
            while True:
                try:
                    sock.connect(ipc)
                    break
                except (FileNotFoundError, ConnectionRefusedError):
                    time.sleep(0.001)
            reader = sock.makefile("r")

            def ask(command, request_id):
                sock.sendall((json.dumps({"command": command, "request_id": request_id}) + "\n").encode())
                for line in reader:
                    message = json.loads(line)
                    if message.get("request_id") == request_id:
                        return message

            ask(["loadlist", playlist, "append"], 1)
            n = 2
            while (ask(["get_property", "playlist-count"], n).get("data") or 0) < ENTRIES:
                n += 1
                time.sleep(0.001)
            elapsed = time.monotonic() - start
            sock.close()
        finally:
            process.terminate()
            process.wait()
            shutil.rmtree(folder, ignore_errors=True)
        if i:
            times.append(elapsed)
    return times


def vlc(playlist, runs):
    times = []
    readable = tempfile.mkdtemp(prefix="bench-vlc-")
    os.chmod(readable, 0o777)
    copy = os.path.join(readable, "list.m3u")
    shutil.copy(playlist, copy)
    os.chmod(copy, 0o644)
    last = f" {ENTRIES}\r\n".encode()  # the last entry's name ends with its number
    for i in range(runs + 1):
        start = time.monotonic()
        # VLC expands a playlist file only when it plays it: it starts at the top
        # (entries on a refused port, passed one after another).
        process = subprocess.Popen(AS_NOBODY + ["cvlc", "-I", "rc", "--rc-fake-tty", "--no-video", "--no-audio", copy],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, HOME=readable))
        os.set_blocking(process.stdout.fileno(), False)
        elapsed = None
        try:
            deadline = start + 60
            while elapsed is None and time.monotonic() < deadline:
                process.stdin.write(b"playlist\n")
                process.stdin.flush()
                answer = b""
                while b"End of playlist" not in answer and time.monotonic() < deadline:
                    try:
                        answer += os.read(process.stdout.fileno(), 1 << 24)
                    except BlockingIOError:
                        time.sleep(0.005)
                if last in answer:
                    elapsed = time.monotonic() - start
        finally:
            process.kill()
            process.wait()
        if i and elapsed is not None:
            times.append(elapsed)
    shutil.rmtree(readable, ignore_errors=True)
    return times


def row(name, values):
    got = [v * 1000 for v in values if v is not None]
    if not got:
        print(f"{name:52} n/a")
        return
    print(f"{name:52} {statistics.median(got):8.0f} {min(got):8.0f} {max(got):8.0f}  ({len(got)} runs)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--screen-changes", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hold", type=float, default=3.0, help="seconds each start is left running")
    parser.add_argument("--size", default="1024x768")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="bench-playlist-")
    config = os.path.join(work, "config")  # never the user's remembered playlist
    playlist = os.path.join(work, "channels.m3u")
    make_playlist(playlist)
    print(f"playlist: {ENTRIES} entries, {os.path.getsize(playlist) / 1e6:.1f} MB; {args.runs} runs each "
          f"after a warm-up run", flush=True)
    width, height = map(int, args.size.split("x"))
    display = Display(width, height)
    try:
        first, drawn = ours(args, display, playlist, config, args.runs)
        builtin_first, builtin_drawn = ours(args, display, None, config, args.runs)
    finally:
        display.close()
    channels = listing(args, playlist, config, args.runs)
    peer_mpv = mpv(playlist, args.runs) if shutil.which("mpv") else []
    peer_vlc = vlc(playlist, args.runs) if shutil.which("cvlc") else []
    shutil.rmtree(work, ignore_errors=True)

    print(f"\nms from exec, at {args.size}                              {'median':>8} {'min':>8} {'max':>8}")
    row("livetv --playlist: first page on screen", first)
    row("livetv --playlist: trace page-drawn", drawn)
    row("livetv built-in (27 channels): first page on screen", builtin_first)
    row("livetv --playlist --channels: all 20 000 printed", channels)
    row("mpv --idle, loadlist: playlist-count 20 000", peer_mpv)
    row("cvlc -I rc: its playlist lists the last entry", peer_vlc)


if __name__ == "__main__":
    main()
