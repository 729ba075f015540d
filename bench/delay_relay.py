#!/usr/bin/env python3
"""A TCP relay that delays everything it passes by a fixed time each way, for
benchmarks on a kernel without netem (the rate limit stays with the kernel:
tc tbf). Listens on LISTEN (HOST:PORT) and connects each client to TARGET.

A connection costs a real one its handshake (one round trip before the first
request leaves): the client's first bytes wait one round trip more. Each
direction holds at most IN_FLIGHT bytes on their way, as a link holds its
bandwidth-delay product: a sender faster than the receiver reads is held
back by TCP, instead of filling the relay and the shared link.

  delay_relay.py --listen HOST:PORT --target HOST:PORT --delay-ms 40
"""
import argparse
import heapq
import socket
import threading
import time

IN_FLIGHT = 128 * 1024  # 20 Mbit/s for 50 ms


class DelayedPipe:
    """Copies one direction of a connection, each chunk leaving `delay` seconds after it came."""

    def __init__(self, source, target, delay, first_extra=0.0):
        self.source, self.target, self.delay, self.first_extra = source, target, delay, first_extra
        self.queue, self.ready = [], threading.Condition()
        self.serial = 0
        self.queued = 0  # bytes read and not yet written
        self.closed = False  # the target is gone
        threading.Thread(target=self.read, daemon=True).start()
        threading.Thread(target=self.write, daemon=True).start()

    def read(self):
        extra = self.first_extra
        while True:
            try:
                data = self.source.recv(65536)
            except OSError:
                data = b""
            with self.ready:
                self.serial += 1
                heapq.heappush(self.queue, (time.monotonic() + self.delay + extra, self.serial, data))
                self.queued += len(data)
                self.ready.notify_all()
                while self.queued >= IN_FLIGHT and not self.closed:
                    self.ready.wait()
                if self.closed:
                    return
            extra = 0.0
            if not data:
                return

    def write(self):
        while True:
            with self.ready:
                while not self.queue:
                    self.ready.wait()
                due, _, data = self.queue[0]
                wait = due - time.monotonic()
                if wait > 0:
                    self.ready.wait(wait)
                    continue
                heapq.heappop(self.queue)
            try:
                if data:
                    self.target.sendall(data)
                    with self.ready:
                        self.queued -= len(data)
                        self.ready.notify_all()
                else:
                    self.target.shutdown(socket.SHUT_WR)
                    return
            except OSError:
                # The reader has gone: the other end is closed too, as a
                # direct connection would be, so a server sending without
                # end stops instead of filling the link and this queue.
                with self.ready:
                    self.closed = True
                    self.ready.notify_all()
                try:
                    self.source.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return


def serve(client, target, delay):
    try:
        upstream = socket.create_connection(target)
    except OSError:
        client.close()
        return
    for connection in (client, upstream):
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    DelayedPipe(client, upstream, delay, first_extra=2 * delay)
    DelayedPipe(upstream, client, delay)


def address(text):
    host, _, port = text.rpartition(":")
    return host, int(port)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--listen", type=address, required=True)
    parser.add_argument("--target", type=address, required=True)
    parser.add_argument("--delay-ms", type=float, required=True)
    args = parser.parse_args()
    listener = socket.create_server(args.listen, backlog=64)
    while True:
        client, _ = listener.accept()
        serve(client, args.target, args.delay_ms / 1000)


if __name__ == "__main__":
    main()
