#!/usr/bin/env python3
"""A notice service for the shell tests, on any address of this machine,
IPv4 or IPv6: writes its port to PORT_FILE, then takes connections one at a
time and appends the bytes each sent, as one line of hex, to LOG once the
peer closes. Ends after SECONDS whatever happens.

    notice_peer.py ADDRESS PORT_FILE LOG SECONDS [PORT]

On the IPv6 any-address (::) it takes IPv4 connections too. Exits 77 when it
cannot listen on ADDRESS (a machine without IPv6, say)."""
import os
import socket
import sys
import time

address, port_file, log, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
port = int(sys.argv[5]) if len(sys.argv) > 5 else 0
deadline = time.monotonic() + seconds

try:
    family, kind, proto, _, where = socket.getaddrinfo(
        address, port, type=socket.SOCK_STREAM, flags=socket.AI_NUMERICHOST)[0]
    server = socket.socket(family, kind, proto)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if family == socket.AF_INET6:
        server.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
    server.bind(where)
    server.listen(8)
except OSError as error:
    print(f"SKIP: cannot listen on {address}: {error}")
    sys.exit(77)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
os.replace(port_file + ".tmp", port_file)


def left():
    return max(0.01, deadline - time.monotonic())


while time.monotonic() < deadline:
    try:
        server.settimeout(left())
        client, _ = server.accept()
        received = b""
        while time.monotonic() < deadline:
            client.settimeout(left())
            chunk = client.recv(65536)
            if not chunk:
                break
            received += chunk
        client.close()
        with open(log, "a") as f:
            f.write(received.hex() + "\n")
    except OSError:  # the time-out included
        pass
