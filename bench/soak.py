#!/usr/bin/env python3
"""Playback soak: the real program plays a local MMS-over-HTTP stream for some
minutes under Xvfb, with mpv on the same stream beside it, and every minute
the resident memory (VmRSS) and the CPU seconds used so far (user + system) of
both are printed. At the end it says whether memory grew after the warm-up:
the last minute against minute 2, more than --threshold MB counts as growth.

livetv starts as a user would: its channel list shows, the pointer moves onto
the first name and clicks it; the count starts once the trace reports the
first picture ("picture-shown"). mpv runs full screen (--vo=x11, software
scaling, as the channel-switch benchmark runs it). The two run at the same
time, each on its own Xvfb screen of the same size; the X servers' own work
is not counted in either.

Run through bench/soak.sh, which builds what it needs and makes the clip.
"""
import argparse
import os
import subprocess
import tempfile
import time

from channel_switch import Display, StreamServer, read_trace

TWIPS_PER_PIXEL = 15  # Qt on X11 at 96 DPI
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def usage(pid, memory="VmRSS"):
    """(resident MB, CPU seconds) of a running process, or None once it has gone;
    with memory="VmHWM" its peak resident MB so far."""
    try:
        with open(f"/proc/{pid}/status") as status:
            rss = next(int(line.split()[1]) for line in status if line.startswith(memory + ":"))
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return rss / 1024, (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    except (OSError, StopIteration):
        return None


def first_channel(livetv):
    """The path of the catalogue's first channel's address."""
    listing = subprocess.run([livetv, "--builtin", "--channels"], capture_output=True, text=True, check=True).stdout
    address = listing.splitlines()[0].split("\t")[2]
    return address.split("/", 3)[3]


def trace_has(trace, event):
    return any(e.startswith(event) for _, e in read_trace(trace))


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return False


def click_first_name(display, trace):
    """Clicks the first name of livetv's channel list once the trace says the list is drawn."""
    if not wait_for(lambda: trace_has(trace, "page-drawn"), 30):
        raise RuntimeError("livetv did not show its channel list")
    # The first name: the list panel is centred at three quarters of the
    # screen, its canvas 100 x 800 twips in, the first name's zone from
    # 500 x 500 twips, 3000 x 580 twips large.
    x = display.width // 8 + (100 + 2000) // TWIPS_PER_PIXEL
    y = display.height // 8 + (800 + 790) // TWIPS_PER_PIXEL
    xdotool = ["xdotool", "mousemove", str(x), str(y), "sleep", "0.3", "mousemove", str(x + 1), str(y),
               "sleep", "0.3", "click", "1"]
    subprocess.run(xdotool, env=display.env, check=True)


def start_ours(args, display, server, path, trace):
    """livetv on `display`, pointed at the server, with its first channel clicked."""
    servers = [a for letter in "ABCDEFGH" for a in ("--server", f"{letter}=127.0.0.1:{server.port}")]
    process = subprocess.Popen([args.livetv, "--builtin"] + servers, env=dict(display.env, LIVETV_TRACE=trace),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    click_first_name(display, trace)
    if not wait_for(lambda: trace_has(trace, "picture-shown"), 30):
        process.kill()
        raise RuntimeError(f"livetv did not play {server.url(path)}")
    return process


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--clip", required=True)
    parser.add_argument("--clip-seconds", type=int, required=True)
    parser.add_argument("--minutes", type=int, default=10)
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--threshold", type=float, default=4.0, help="MB of growth after warm-up that counts")
    parser.add_argument("--no-mpv", action="store_true")
    args = parser.parse_args()
    if args.minutes < 3:
        parser.error("--minutes: at least 3 (two of warm-up, then one to compare)")
    if args.minutes * 60 + 60 > args.clip_seconds:
        parser.error(f"--minutes: at most {args.clip_seconds // 60 - 1} with this clip")
    width, height = map(int, args.size.split("x"))

    path = first_channel(args.livetv)
    server = StreamServer(args.clip, [path])
    displays = [Display(width, height)]
    trace = tempfile.mktemp(prefix="bench-trace-")
    players = {}
    try:
        players["livetv"] = start_ours(args, displays[0], server, path, trace)
        if not args.no_mpv:
            displays.append(Display(width, height))
            players["mpv"] = subprocess.Popen(
                ["mpv", "--no-config", "--vo=x11", f"--geometry={width}x{height}+0+0", "--no-border",
                 "--really-quiet", server.url(path)], env=displays[1].env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.monotonic()
        print(f"soak: {args.minutes} min of {server.url(path)} at {args.size}; "
              f"resident MB / CPU s so far (CPU s in that minute)", flush=True)
        print(f"{'minute':>6}" + "".join(f" {name:>28}" for name in players), flush=True)
        samples = {name: [] for name in players}
        for minute in range(args.minutes + 1):
            time.sleep(max(0.0, start + 60 * minute - time.monotonic()))
            row = f"{minute:6}"
            for name, process in players.items():
                got = usage(process.pid) if process.poll() is None else None
                samples[name].append(got)
                if got is None:
                    row += f" {'(ended)':>28}"
                    continue
                before = samples[name][-2] if minute else None
                step = f"({got[1] - before[1]:5.2f})" if before else " " * 7
                row += f" {got[0]:9.1f} MB {got[1]:7.2f} s {step}"
            print(row, flush=True)
    finally:
        for process in players.values():
            process.terminate()
            process.wait()
        for display in displays:
            display.close()
        server.close()

    print(f"\nafter warm-up (minute 2 -> minute {args.minutes}), growth above {args.threshold} MB counts:")
    for name, values in samples.items():
        if any(v is None for v in values):
            print(f"{name:>8}: ended during the soak")
            continue
        grown = values[-1][0] - values[2][0]
        per_minute = grown / (args.minutes - 2)
        cpu = (values[-1][1] - values[1][1]) / (args.minutes - 1)
        verdict = "GREW" if grown > args.threshold else "no growth"
        print(f"{name:>8}: {values[2][0]:.1f} -> {values[-1][0]:.1f} MB ({grown:+.1f} MB, {per_minute:+.2f} MB/min)"
              f"  {verdict};  {cpu:.2f} CPU s per minute after the first")
    # What the engine reported after the first picture, but the status texts
    # (the bit rate changes with every key frame): a stall, a retry, a state
    # change shows here, at its time from the first picture.
    events, shown_at = [], None
    for stamp, event in read_trace(trace):
        if shown_at is not None and not event.startswith("status "):
            events.append(f"{stamp - shown_at:.1f} s {event[:60]}")
        if shown_at is None and event.startswith("picture-shown"):
            shown_at = stamp
    os.unlink(trace)
    print("livetv engine events after the first picture:" + ("".join(f"\n  {e}" for e in events[:20]) or " none"))
    if len(events) > 20:
        print(f"  … and {len(events) - 20} more")


if __name__ == "__main__":
    main()
