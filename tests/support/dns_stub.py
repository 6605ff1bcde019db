#!/usr/bin/env python3
"""A DNS server on 127.0.0.1:53 for tests run under private-resolver.sh.

Usage: dns_stub.py nxdomain|silent [LIFETIME_SECONDS]
  nxdomain: answers every query at once with "no such name"
  silent:   reads queries and never answers (a resolver that hangs)
Ends by itself after LIFETIME_SECONDS (default 60)."""
import socket
import sys
import time

mode = sys.argv[1]
lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 53))
print("ready", flush=True)
end = time.monotonic() + lifetime
while time.monotonic() < end:
    server.settimeout(max(0.1, end - time.monotonic()))
    try:
        query, peer = server.recvfrom(512)
    except socket.timeout:
        break
    if mode == "nxdomain" and len(query) >= 12:
        # Same id and question; flags: response, recursion desired/available, NXDOMAIN.
        reply = query[:2] + b"\x81\x83" + query[4:6] + b"\x00\x00\x00\x00\x00\x00" + query[12:]
        server.sendto(reply, peer)
