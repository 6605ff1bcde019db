#!/usr/bin/env python3
"""A loopback peer that keeps new connections waiting (its accept queue is
full) for HOLD seconds, then takes them: prints its port, then "taken" when it
starts accepting, then "notice HEX" for each connection that carries data.
Ends after SECONDS in all. Usage: late_accept_peer.py HOLD SECONDS"""
import select
import socket
import sys
import time

hold, total = float(sys.argv[1]), float(sys.argv[2])
end = time.monotonic() + total
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(0)

fillers = []
for _ in range(16):
    client = socket.socket()
    client.setblocking(False)
    try:
        client.connect(server.getsockname())
    except BlockingIOError:
        pass
    fillers.append(client)
    if not select.select([], [client], [], 0.3)[1]:
        break  # this one is stuck: the queue is full
else:
    sys.exit("could not fill the accept queue")
print(server.getsockname()[1], flush=True)

time.sleep(hold)
for client in fillers:
    client.close()
print("taken", flush=True)
server.settimeout(0.2)
while time.monotonic() < end:
    try:
        conn, _ = server.accept()
    except socket.timeout:
        continue
    conn.settimeout(0.5)
    data = b""
    try:
        while True:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
    except socket.timeout:
        pass  # the tool keeps its connection open while its box is up
    if data:
        print("notice", data.hex(), flush=True)
    conn.close()
