#!/usr/bin/env python3
"""Start-up time: from exec to the first window content on screen, this player
against mpv and the VLC Qt interface, under Xvfb.

Each run starts a fresh process on an empty screen (painted a blue no player
shows) and watches the screen with screen_changes, which notes every change of
a 64 x 32 grid of points below the top tenth of the screen. From the moment
just before exec (time.monotonic, CLOCK_MONOTONIC, the clock of the trace and
of the watcher) it reads:
  first content  the first change of the screen: the window's first picture;
  complete       the last change before the run ends (the program is left
                 `--hold` seconds): the window as it stays.
For this player, the trace line "page-drawn" (LIVETV_TRACE) also gives the
moment the first paint of the channel list was flushed to the X server.

What each program shows: livetv its channel page, full screen; mpv
--idle --force-window its idle window (black, the logo and "Drop files or URLs
to play here."), sized to the screen; VLC its Qt main window at its own size
(menus, black video area with its cone, controls). Each program gets one
warm-up run first, not counted.

Run through bench/startup.sh, which builds what it needs.
"""
import argparse
import glob
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

from channel_switch import AS_NOBODY, Display, read_trace


def screen_log(path):
    """The watcher's lines: (time in s, sampled picture)."""
    changes = []
    with open(path) as lines:
        for line in lines:
            stamp, picture = line.split()
            changes.append((float(stamp) / 1000, picture))
    return changes


class Run:
    """One start of a program: first content and complete, in seconds from exec."""

    def __init__(self, args, display, command, env, hold, stop_group=False):
        log = tempfile.mktemp(prefix="bench-screen-")
        watcher = subprocess.Popen([args.screen_changes, log], env=display.env)
        deadline = time.monotonic() + 10
        while not (os.path.exists(log) and os.path.getsize(log) > 0) and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.05)
        start = time.monotonic()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=stop_group)
        time.sleep(hold)
        end = time.monotonic()
        if stop_group:
            os.killpg(process.pid, signal.SIGTERM)
        else:
            process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL) if stop_group else process.kill()
            process.wait()
        watcher.terminate()
        watcher.wait()
        changes = [(t - start, picture) for t, picture in screen_log(log) if start < t < end]
        os.unlink(log)
        self.start = start
        self.first = changes[0][0] if changes else None
        self.complete = changes[-1][0] if changes else None


def ours(args, display, runs):
    firsts, completes, drawn = [], [], []
    for i in range(runs + 1):
        trace = tempfile.mktemp(prefix="bench-trace-")
        run = Run(args, display, [args.livetv, "--builtin"], dict(display.env, LIVETV_TRACE=trace), args.hold)
        page = next((stamp - run.start for stamp, event in read_trace(trace) if event == "page-drawn"), None)
        os.unlink(trace)
        if i:
            firsts.append(run.first)
            completes.append(run.complete)
            drawn.append(page)
    return firsts, completes, drawn


def mpv(args, display, runs):
    command = ["mpv", "--no-config", "--idle=yes", "--force-window=yes", "--vo=x11",
               f"--geometry={display.width}x{display.height}+0+0", "--no-border", "--really-quiet"]
    results = [Run(args, display, command, display.env, args.hold) for _ in range(runs + 1)][1:]
    return [r.first for r in results], [r.complete for r in results]


def vlc(args, display, runs):
    # VLC refuses to run as root; it runs as nobody with a home of its own,
    # kept from run to run as a user's would be.
    home = tempfile.mkdtemp(prefix="bench-vlc-")
    os.chmod(home, 0o777)
    command = AS_NOBODY + ["vlc", "-I", "qt", "--no-qt-privacy-ask"]
    results = [Run(args, display, command, dict(display.env, HOME=home), args.hold, stop_group=True)
               for _ in range(runs + 1)][1:]
    shutil.rmtree(home, ignore_errors=True)
    return [r.first for r in results], [r.complete for r in results]


def summary(values):
    got = [v * 1000 for v in values if v is not None]
    if not got:
        return "n/a", None
    return (f"{statistics.median(got):7.0f} {statistics.mean(got):7.0f} {min(got):7.0f} {max(got):7.0f}"
            f"  ({len(got)}/{len(values)})", statistics.median(got))


def table(size, runs, rows):
    print(f"\nstart-up at {size}, {runs} runs each: ms from exec   {'median':>7} {'mean':>7} {'min':>7} {'max':>7}"
          f"  (ok/runs)  x ours")
    reference = {}
    for kind, name, values in rows:
        text, median = summary(values)
        if kind not in reference:
            reference[kind] = median
        ratio = f"{median / reference[kind]:6.2f}" if median and reference[kind] else ""
        print(f"{name:48} {text}  {ratio}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--screen-changes", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--hold", type=float, default=3.0, help="seconds each program is left running")
    parser.add_argument("--sizes", default="1024x768,1920x1080")
    args = parser.parse_args()
    have_vlc_qt = bool(glob.glob("/usr/lib/*/vlc/plugins/gui/libqt_plugin.so"))

    for size in args.sizes.split(","):
        width, height = map(int, size.split("x"))
        display = Display(width, height)
        try:
            print(f"start-up at {size}: livetv, mpv, vlc ({args.runs} runs each after one warm-up run)", flush=True)
            our_first, our_complete, our_drawn = ours(args, display, args.runs)
            mpv_first, mpv_complete = mpv(args, display, args.runs)
            vlc_first, vlc_complete = vlc(args, display, args.runs) if have_vlc_qt else ([], [])
        finally:
            display.close()
        if not have_vlc_qt:
            print("(no VLC Qt interface: install vlc-plugin-qt for the VLC rows)")
        table(size, args.runs, [
            ("first", "livetv: first content on screen", our_first),
            ("first", "livetv: trace page-drawn (paint flushed)", our_drawn),
            ("first", "mpv --idle --force-window: first content", mpv_first),
            ("first", "vlc (Qt interface): first content", vlc_first),
            ("complete", "livetv: channel page complete", our_complete),
            ("complete", "mpv: idle window complete (logo, text)", mpv_complete),
            ("complete", "vlc: main window complete (cone faded in)", vlc_complete),
        ])


if __name__ == "__main__":
    main()
