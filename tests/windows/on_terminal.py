#!/usr/bin/env python3
"""Runs a program with its standard error on a terminal (a pseudo-terminal
that this script reads, 400 columns wide so that no line wraps) and its
standard output on a pipe, as a script in a terminal window has it; under
wine the terminal becomes the program's console. Writes what the terminal showed, UTF-8 with the cursor's escape
sequences and carriage returns taken out, to TERMINAL_FILE, and the pipe's
bytes as they came to PIPE_FILE. Ends the program after SECONDS.

    on_terminal.py TERMINAL_FILE PIPE_FILE SECONDS PROGRAM [ARGS...]
Exit status: the program's (124 if it had to be ended).
"""
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time
import fcntl

terminal_file, pipe_file, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
command = sys.argv[4:]
deadline = time.monotonic() + seconds

main, secondary = pty.openpty()
fcntl.ioctl(secondary, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 400, 0, 0))
program = subprocess.Popen(command, stdin=secondary, stdout=subprocess.PIPE, stderr=secondary)
os.close(secondary)
shown, piped = b"", b""
streams = {main: "terminal", program.stdout.fileno(): "pipe"}
status = None
while streams and time.monotonic() < deadline:
    ready, _, _ = select.select(list(streams), [], [], 0.2)
    for fd in ready:
        try:
            data = os.read(fd, 65536)
        except OSError:  # the terminal is gone once every holder closed it
            data = b""
        if not data:
            del streams[fd]
        elif streams[fd] == "terminal":
            shown += data
        else:
            piped += data
    # wine's console process may keep the terminal open a moment after the
    # program ends; what the program wrote has been read by then.
    if status is None and program.poll() is not None:
        status = program.returncode
        deadline = min(deadline, time.monotonic() + 2)
if status is None:
    program.kill()
    program.wait()
    status = 124
os.close(main)

# wine's console may draw a space as a step of the cursor to the right.
shown = re.sub(rb"\x1b\[([0-9]*)C", lambda m: b" " * int(m.group(1) or 1), shown)
shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", shown).replace(b"\r", b"")
with open(terminal_file, "wb") as f:
    f.write(shown)
with open(pipe_file, "wb") as f:
    f.write(piped)
sys.exit(status)
