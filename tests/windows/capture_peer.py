#!/usr/bin/env python3
"""A notice service on 127.0.0.1 for one connection: writes its port to
PORT_FILE, then the bytes the connection sent, as hex, to OUTPUT once the
peer closes. Ends after SECONDS whatever happens.

    capture_peer.py PORT_FILE OUTPUT SECONDS
"""
import os
import socket
import sys
import time

port_file, output, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
deadline = time.monotonic() + seconds

server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(1)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
os.replace(port_file + ".tmp", port_file)


def left():
    return max(0.01, deadline - time.monotonic())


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
    with open(output, "w") as f:
        f.write(received.hex())
except socket.timeout:
    pass
