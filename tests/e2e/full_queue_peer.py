#!/usr/bin/env python3
"""A loopback peer whose accept queue is full, so a new connection just waits.
Prints its port, then holds the queue for the number of seconds given.

    full_queue_peer.py [SECONDS [ADDRESS [PORT]]]   (127.0.0.1 and any port unless given)"""
import select
import socket
import sys
import time

hold = float(sys.argv[1]) if len(sys.argv) > 1 else 30
address = sys.argv[2] if len(sys.argv) > 2 else "127.0.0.1"
server = socket.socket()
server.bind((address, int(sys.argv[3]) if len(sys.argv) > 3 else 0))
server.listen(0)
port = server.getsockname()[1]

clients = []
for _ in range(16):
    client = socket.socket()
    client.setblocking(False)
    try:
        client.connect((address, port))
    except BlockingIOError:
        pass
    clients.append(client)
    _, writable, _ = select.select([], [client], [], 0.3)
    if not writable:
        break  # this one is stuck: the queue is full
else:
    sys.exit("could not fill the accept queue")

print(port, flush=True)
time.sleep(hold)
