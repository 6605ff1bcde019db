#!/usr/bin/env python3
"""A notice service for the shell tests, on any address of this machine,
IPv4 or IPv6: writes its port to PORT_FILE, then takes connections one at a
time and appends the bytes each sent, as one line of hex, to LOG once the
peer closes. Ends after SECONDS whatever happens.

    notice_peer.py [--hold-queue HOLD] [--packet-end] ADDRESS PORT_FILE LOG SECONDS [PORT]

--hold-queue HOLD: for HOLD seconds first, keep the accept queue full, so
    that a new connection just waits (as at a server too busy to take it);
    then print "accepting" and take connections as above. A HOLD of SECONDS
    or more never takes one. SIGUSR1 ends the hold early, so that a test
    can let the connection through at the moment it chooses.
--packet-end: log a connection once the length in its header says that its
    packet is complete, without waiting for the end of the stream (the window
    keeps its connection open while its result box is up).

On the IPv6 any-address (::) it takes IPv4 connections too. Exits 77 when it
cannot listen on ADDRESS (a machine without IPv6, say)."""
import argparse
import os
import select
import signal
import socket
import sys
import time

parser = argparse.ArgumentParser(
    usage="notice_peer.py [--hold-queue HOLD] [--packet-end] ADDRESS PORT_FILE LOG SECONDS [PORT]")
parser.add_argument("--hold-queue", type=float, default=0)
parser.add_argument("--packet-end", action="store_true")
parser.add_argument("address")
parser.add_argument("port_file")
parser.add_argument("log")
parser.add_argument("seconds", type=float)
parser.add_argument("port", type=int, nargs="?", default=0)
args = parser.parse_args()
deadline = time.monotonic() + args.seconds

try:
    family, kind, proto, _, where = socket.getaddrinfo(
        args.address, args.port, type=socket.SOCK_STREAM, flags=socket.AI_NUMERICHOST)[0]
    server = socket.socket(family, kind, proto)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if family == socket.AF_INET6:
        server.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
    server.bind(where)
    # A queue as short as the system allows is soon full.
    server.listen(0 if args.hold_queue > 0 else 8)
except OSError as error:
    print(f"SKIP: cannot listen on {args.address}: {error}")
    sys.exit(77)


def fill_accept_queue():
    """Connects until one connection can no longer get through; the clients
    that hold the queue, or None when it never filled."""
    fillers = []
    for _ in range(16):
        client = socket.socket(family, kind, proto)
        client.setblocking(False)
        try:
            client.connect(server.getsockname())
        except BlockingIOError:
            pass
        fillers.append(client)
        if not select.select([], [client], [], 0.3)[1]:
            return fillers  # this one is stuck: the queue is full
    return None


hold_ended = False


def end_hold(signum, frame):
    global hold_ended
    hold_ended = True


signal.signal(signal.SIGUSR1, end_hold)
fillers = fill_accept_queue() if args.hold_queue > 0 else []
if fillers is None:
    sys.exit("could not fill the accept queue")
# The fillers' own connections wait in the queue too; they are nobody's notice.
filler_ends = {client.getsockname() for client in fillers}
with open(args.port_file + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
os.replace(args.port_file + ".tmp", args.port_file)


def left():
    return max(0.01, deadline - time.monotonic())


if fillers:
    hold_until = time.monotonic() + min(args.hold_queue, left())
    while not hold_ended and time.monotonic() < hold_until:
        time.sleep(max(0.0, min(0.05, hold_until - time.monotonic())))
    if time.monotonic() >= deadline:
        sys.exit(0)
    for client in fillers:
        client.close()
    print("accepting", flush=True)


def packet_complete(received):
    """Whether the header's length says the packet is all there (a length
    below the smallest packet is complete with the header)."""
    if len(received) < 4:
        return False
    length = received[0] | received[1] << 8
    return length < 5 or len(received) >= length


while time.monotonic() < deadline:
    try:
        server.settimeout(left())
        client, peer = server.accept()
        if peer in filler_ends:
            client.close()
            continue
        received = b""
        while time.monotonic() < deadline:
            client.settimeout(left())
            chunk = client.recv(65536)
            if not chunk:
                break
            received += chunk
            if args.packet_end and packet_complete(received):
                break
        client.close()
        with open(args.log, "a") as f:
            f.write(received.hex() + "\n")
    except OSError:  # the time-out included
        pass
