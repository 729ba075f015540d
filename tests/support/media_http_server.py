#!/usr/bin/env python3
"""An HTTP server for test streams on a loopback socket it is handed.

Serves the files under --root (whole or by a byte range: progressive HTTP, and
the playlists and segments that a live HLS writer keeps replacing there), and
each --file NAME=FILE at /NAME likewise, and
at each --live-ts NAME=FILE an endless MPEG-TS response: FILE played in a loop
at its own pace by ffmpeg, every client joining the one broadcast wherever it
is (as a live channel is joined). Each request is served on its own thread.

The test steers it through --control DIR: a file DIR/refuse lists paths (one a
line, as requested, without the leading slash) that are answered with 404 from
then on. Every request is written to standard error as "GET PATH STATUS".

  media_http_server.py --fd N --root DIR --control DIR [--file NAME=FILE]... [--live-ts NAME=FILE]...
"""
import argparse
import http.server
import os
import queue
import shutil
import socket
import subprocess
import sys
import threading
import urllib.parse

PACKET = 188  # an MPEG-TS packet: clients join on a packet boundary
CHUNK = PACKET * 16
BACKLOG_CHUNKS = 512  # a client that falls this far behind is dropped


class Broadcast:
    """One live MPEG-TS stream, read from ffmpeg and copied to every client."""

    def __init__(self, clip):
        self.clients = set()
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-stream_loop", "-1", "-i", clip, "-c", "copy",
             "-f", "mpegts", "-"], stdout=subprocess.PIPE)
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        while True:
            chunk = self.process.stdout.read(CHUNK)
            if not chunk:
                break
            with self.lock:
                for client in list(self.clients):
                    try:
                        client.put_nowait(chunk)
                    except queue.Full:
                        self.clients.discard(client)
                        client.put(None)
        with self.lock:
            for client in self.clients:
                client.put(None)
            self.clients.clear()

    def join(self):
        client = queue.Queue(BACKLOG_CHUNKS)
        with self.lock:
            self.clients.add(client)
        return client

    def leave(self, client):
        with self.lock:
            self.clients.discard(client)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestMedia/1"

    def log_message(self, *args):
        pass  # each request is written once, by log_request

    def log_request(self, code="-", size="-"):
        sys.stderr.write(f"{self.command} {self.path} {int(code) if str(code).isdigit() else code}\n")
        sys.stderr.flush()

    def refused(self, path):
        try:
            with open(os.path.join(self.server.control, "refuse")) as listing:
                return path in (line.strip() for line in listing)
        except OSError:
            return False

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def serve(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/")
        if self.refused(path):
            self.send_error(404)
            return
        if path in self.server.broadcasts:
            self.stream(self.server.broadcasts[path], body)
            return
        # Only the files named and those under the root: no "..", no absolute paths, no links out.
        root = os.path.realpath(self.server.root)
        full = self.server.files.get(path) or os.path.realpath(os.path.join(root, path))
        if (path not in self.server.files and not full.startswith(root + os.sep)) or not os.path.isfile(full):
            self.send_error(404)
            return
        try:
            source = open(full, "rb")
        except OSError:
            self.send_error(404)  # a segment the writer has just deleted
            return
        with source:
            size = os.fstat(source.fileno()).st_size
            first, last = 0, size - 1
            ranged = self.byte_range(size)
            if ranged == "bad":
                self.send_response(416)
                self.send_header("Content-Range", f"bytes */{size}")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if ranged:
                first, last = ranged
                self.send_response(206)
                self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
            else:
                self.send_response(200)
            self.send_header("Content-Type", content_type(path))
            self.send_header("Content-Length", str(last - first + 1))
            self.send_header("Accept-Ranges", "bytes")
            if path.endswith(".m3u8"):
                self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if body:
                source.seek(first)
                try:
                    copy_exactly(source, self.wfile, last - first + 1)
                except (BrokenPipeError, ConnectionResetError):
                    self.close_connection = True

    def byte_range(self, size):
        """(first, last) of a "Range: bytes=A-B" request, None for the whole file, "bad" when unsatisfiable."""
        header = self.headers.get("Range", "")
        if not header.startswith("bytes=") or "," in header:
            return None
        start, _, end = header[6:].strip().partition("-")
        try:
            if start:
                first = int(start)
                last = min(int(end), size - 1) if end else size - 1
            else:
                first, last = max(size - int(end), 0), size - 1
        except ValueError:
            return None
        return (first, last) if first <= last < size else "bad"

    def stream(self, broadcast, body):
        self.send_response(200)
        self.send_header("Content-Type", "video/mp2t")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if not body:
            return
        client = broadcast.join()
        try:
            while (chunk := client.get()) is not None:
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            broadcast.leave(client)


def content_type(path):
    for ending, kind in ((".m3u8", "application/vnd.apple.mpegurl"), (".ts", "video/mp2t"), (".mp4", "video/mp4")):
        if path.endswith(ending):
            return kind
    return "application/octet-stream"


def copy_exactly(source, target, count):
    while count > 0:
        data = source.read(min(count, 65536))
        if not data:
            break
        target.write(data)
        count -= len(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)  # a client that went away is no error


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fd", type=int, required=True, help="a TCP socket bound to the address to serve")
    parser.add_argument("--root", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--file", action="append", default=[], metavar="NAME=FILE")
    parser.add_argument("--live-ts", action="append", default=[], metavar="NAME=FILE")
    args = parser.parse_args()
    if not shutil.which("ffmpeg") and args.live_ts:
        sys.exit("needs ffmpeg")

    server = Server(("127.0.0.1", 0), Handler, bind_and_activate=False)
    server.socket.close()
    server.socket = socket.socket(fileno=args.fd)
    server.server_address = server.socket.getsockname()
    server.server_activate()
    server.root, server.control = args.root, args.control
    server.files = dict(entry.partition("=")[::2] for entry in args.file)
    server.broadcasts = {}
    for entry in args.live_ts:
        name, _, clip = entry.partition("=")
        server.broadcasts[name] = Broadcast(clip)
    server.serve_forever()


if __name__ == "__main__":
    main()
