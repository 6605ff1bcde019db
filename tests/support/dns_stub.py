#!/usr/bin/env python3
"""A DNS server on 127.0.0.1:53 for tests run under private-resolver.sh.

Usage: dns_stub.py nxdomain|silent|ipv6 [LIFETIME_SECONDS]
  nxdomain: answers every query at once with "no such name"
  silent:   reads queries and never answers (a resolver that hangs)
  ipv6:     names under ipv6.test have the address ::1 and no IPv4 address;
            names under dual.test have 127.0.0.1 and ::1; names under
            slow6.test have no IPv4 address and their IPv6 query is never
            answered; names under two.test have two IPv4 addresses,
            127.0.0.2 then 127.0.0.1, and no IPv6 address; every other name
            does not exist
Ends by itself after LIFETIME_SECONDS (default 60)."""
import socket
import sys
import time

TYPE_A, TYPE_AAAA = 1, 28
IPV4_LOOPBACK = bytes([127, 0, 0, 1])
IPV6_LOOPBACK = bytes(15) + b"\x01"


def question(query):
    """The queried name (lower case, no final dot), its type, and where the
    question section ends."""
    labels, at = [], 12
    while at < len(query) and query[at] != 0:
        length = query[at]
        labels.append(query[at + 1:at + 1 + length].decode("ascii", "replace").lower())
        at += 1 + length
    end = at + 5
    qtype = int.from_bytes(query[at + 1:at + 3], "big") if end <= len(query) else 0
    return ".".join(labels), qtype, end


def reply(query, rcode, addresses, qtype, end):
    """The answer to `query`: its id and question, `rcode`, and one record of
    `qtype` for each address."""
    flags = (0x8180 | rcode).to_bytes(2, "big")  # response, recursion desired/available
    header = query[:2] + flags + b"\x00\x01" + len(addresses).to_bytes(2, "big") + b"\x00\x00\x00\x00"
    records = b"".join(b"\xc0\x0c" + qtype.to_bytes(2, "big") + b"\x00\x01" + (60).to_bytes(4, "big")
                       + len(a).to_bytes(2, "big") + a for a in addresses)
    return header + query[12:end] + records


def ipv6_answer(query):
    """None for a query left unanswered."""
    name, qtype, end = question(query)
    known = {"ipv6.test": {TYPE_AAAA: [IPV6_LOOPBACK]},
             "dual.test": {TYPE_A: [IPV4_LOOPBACK], TYPE_AAAA: [IPV6_LOOPBACK]},
             "slow6.test": {TYPE_AAAA: None},
             "two.test": {TYPE_A: [bytes([127, 0, 0, 2]), IPV4_LOOPBACK]}}
    for zone, records in known.items():
        if name == zone or name.endswith("." + zone):
            if qtype in records and records[qtype] is None:
                return None
            return reply(query, 0, records.get(qtype, []), qtype, end)
    return reply(query, 3, [], qtype, end)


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
    if len(query) < 12:
        continue
    if mode == "nxdomain":
        # Same id and question; flags: response, recursion desired/available, NXDOMAIN.
        reply_bytes = query[:2] + b"\x81\x83" + query[4:6] + b"\x00\x00\x00\x00\x00\x00" + query[12:]
        server.sendto(reply_bytes, peer)
    elif mode == "ipv6":
        answer = ipv6_answer(query)
        if answer is not None:
            server.sendto(answer, peer)
