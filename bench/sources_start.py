#!/usr/bin/env python3
"""A click on a channel of several sources whose first source is dead, with
the real player under Xvfb on a 5 000-entry playlist in which a third of the
channels have three sources, the first dead (a refused port, or a server
answering 404) and the other two live (a local MMS-over-HTTP stream).

The player runs with --no-check, so that the dead source is not known before
the click: the click starts it, it fails, and the window starts the next
source. From the player's trace: the first address set (the click) to the
second (the dead source's failure time, the window's 150 ms status tick
included), the second to the picture painted (the live source's cold start),
and from the click to the first clean picture on screen. For comparison, a
click on a channel of one live source (the cold start alone), and a click
once the background check has marked the page (the dead source is passed
over: the cold start alone again).

Run through bench/sources_start.sh, which builds what it needs.
"""
import argparse
import http.server
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from channel_keys import make_clip  # noqa: E402
from channel_switch import Display, ScreenWatch, StreamServer, free_port, poll, read_trace  # noqa: E402

ENTRIES = 5000
CHANNELS = 3000  # a third with three sources: 1000 * 3 + 2000 = 5000 entries
PATIENCE = 30


class NotFound(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_error(404)

    def log_message(self, *args):
        pass


def playlist(path, live, dead):
    """Channel k (from 0) has three sources when k is a multiple of 3, else
    one; the first source of those is `dead(k)`. The second and third sources
    come at the end of the file, as lists that gather mirrors have them."""
    names, later = [], []
    for k in range(CHANNELS):
        if k % 3 == 0:
            names.append((f"频道{k} [源1]", dead(k)))
            later += [(f"频道{k} (源2)", live), (f"频道{k}", live)]
        else:
            names.append((f"频道{k}", live))
    with open(path, "w") as out:
        out.write("#EXTM3U\n")
        for name, address in names + later:
            out.write(f"#EXTINF:-1,{name}\n{address}\n")
    assert len(names) + len(later) == ENTRIES


class Player:
    """livetv on the display with a playlist; clicks by xdotool."""

    def __init__(self, args, display, playlist_path, checks):
        self.display = display
        self.trace = tempfile.mktemp(prefix="bench-trace-")
        self.config = tempfile.mkdtemp(prefix="bench-config-")
        self.cache = tempfile.mkdtemp(prefix="bench-cache-")
        env = dict(display.env, LIVETV_TRACE=self.trace, XDG_CONFIG_HOME=self.config, XDG_CACHE_HOME=self.cache)
        self.process = subprocess.Popen([args.livetv] + ([] if checks else ["--no-check"]) +
                                        ["--playlist", playlist_path], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        if poll(lambda: True if any(e == "page-drawn" for _, e in read_trace(self.trace)) else None, 30, 0.1) is None:
            raise RuntimeError("the player did not draw its list")
        # The list's canvas: the panel is 3/4 of the screen, centred; the canvas 100 and 800 twips into it.
        self.canvas = (display.width // 8 + 7, display.height // 8 + 53)
        self.columns = int((display.width * 3 / 4 * 15 - 200) // 3000)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + [str(a) for a in arguments], env=self.display.env, check=True)

    def click_channel(self, position):
        column, row = (position - 1) % self.columns, (position - 1) // self.columns
        x = self.canvas[0] + (500 + column * 3000 + 300) // 15
        y = self.canvas[1] + (500 + row * 580 + 200) // 15
        self.xdotool("mousemove", x, y)
        time.sleep(0.1)
        self.xdotool("click", 1)

    def show_list(self):
        """The list button, once the pointer's moves have brought the toolbar."""
        for step in range(6):
            self.xdotool("mousemove", self.display.width // 2 + step * 5, self.display.height - 40)
            time.sleep(0.05)
        self.xdotool("mousemove", 20, 20)
        time.sleep(0.2)
        self.xdotool("click", 1)
        time.sleep(1.5)

    def close(self):
        self.process.terminate()
        self.process.wait()
        os.unlink(self.trace)


def start(player, screen, position):
    """Clicks the channel at `position`; (failure, cold start, click -> painted,
    click -> on screen) in seconds, failure None when only one address was set."""
    clicked = time.monotonic()
    player.click_channel(position)

    def painted():
        events = [(t, e) for t, e in read_trace(player.trace) if t >= clicked]
        urls = [t for t, e in events if e.startswith("url ")]
        shown = [t for t, e in events if e == "picture-shown" and urls and t > urls[-1]]
        return (urls, shown[0]) if shown else None

    found = poll(painted, PATIENCE, 0.05)
    if found is None:
        raise RuntimeError(f"no picture after clicking position {position}")
    urls, shown = found
    seen = screen.wait_clean_after(urls[0], PATIENCE)
    failure = urls[1] - urls[0] if len(urls) > 1 else None
    return failure, shown - urls[-1], shown - urls[0], (seen - urls[0]) if seen else None


def summary(values):
    got = [v for v in values if v is not None]
    if not got:
        return "n/a"
    return f"{statistics.median(got):6.2f} {min(got):6.2f} {max(got):6.2f}  ({len(got)})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--livetv", required=True)
    parser.add_argument("--media", required=True)
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--size", default="1024x768")
    args = parser.parse_args()
    width, height = map(int, args.size.split("x"))

    clip = make_clip(args.media, (255, 0, 0))
    display = Display(width, height)
    server = StreamServer(clip, ["zb11"])
    screen = ScreenWatch(display)
    not_found = http.server.ThreadingHTTPServer(("127.0.0.1", 0), NotFound)
    threading.Thread(target=not_found.serve_forever, daemon=True).start()
    refused = free_port()
    folder = tempfile.mkdtemp(prefix="bench-sources-")
    live = server.url("zb11")
    # Positions of channels with three sources on the first page: 1, 4, 7, ...; of one source: 2, 3, 5, ...
    grouped = [1 + 3 * i for i in range(args.starts)]
    single = [2 + 3 * i for i in range(args.starts)]
    rows = {}
    try:
        kinds = [("refused port", lambda k: f"http://127.0.0.1:{refused}/{k}"),
                 ("HTTP 404", lambda k: f"http://127.0.0.1:{not_found.server_port}/{k}")]
        for kind, dead in kinds:
            path = os.path.join(folder, "list.m3u")
            playlist(path, live, dead)
            player = Player(args, display, path, checks=False)
            try:
                results = []
                for position in grouped:
                    results.append(start(player, screen, position))
                    player.show_list()
                rows[kind] = results
                if kind == kinds[0][0]:
                    singles = []
                    for position in single:
                        singles.append(start(player, screen, position))
                        player.show_list()
                    rows["one live source"] = singles
            finally:
                player.close()
        # With checks: the page is checked before the clicks; each click plays the live source at once.
        playlist(os.path.join(folder, "list.m3u"), live, kinds[0][1])
        player = Player(args, display, os.path.join(folder, "list.m3u"), checks=True)
        try:
            time.sleep(8)  # the first page checked
            checked = []
            for position in grouped:
                checked.append(start(player, screen, position))
                player.show_list()
            rows["refused port, page checked first"] = checked
        finally:
            player.close()
    finally:
        not_found.shutdown()
        screen.close()
        server.close()
        display.close()

    print(f"{ENTRIES} entries, {CHANNELS} channels (a third with three sources, the first dead), "
          f"stream 127.0.0.1 (key frame every 2 s), screen {args.size}")
    lines = []
    for kind, results in rows.items():
        failure, cold, painted, seen = zip(*results)
        if any(f is not None for f in failure):
            lines.append((f"{kind}: dead source, url -> next url", failure))
        lines += [(f"{kind}: live source, url -> painted", cold), (f"{kind}: click -> painted", painted),
                  (f"{kind}: click -> on screen", seen)]
    width = max(len(name) for name, _ in lines)
    print(f"\n{'seconds':{width}} {'median':>6} {'min':>6} {'max':>6}  (n)")
    for name, values in lines:
        print(f"{name:{width}} {summary(values)}")


if __name__ == "__main__":
    main()
