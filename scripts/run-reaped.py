#!/usr/bin/env python3
"""Runs a command so that nothing it starts outlives it.

    run-reaped.py COMMAND [ARGS...]      exit status: the command's

A test that is stopped half-way (its own time-out, ctest's, a failed wait)
can leave the program it started running with no parent: ctest kills the
tree below the test, but an orphan has already left that tree. Here this
process is the orphans' subreaper, so they stay below it, where ctest's kill
finds them; and once the command ends (or this process is told to end),
whatever is left below it is ended too: SIGTERM, then SIGKILL after a grace.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
GRACE_SECONDS = 3


def descendants(root):
    """Every living process below `root`, parents before their children."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The name may hold spaces and parentheses: the fields follow the last ')'.
        fields = stat[stat.rfind(")") + 2:].split()
        if fields[0] != "Z":
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [root]
    while queue:
        for pid in children.get(queue.pop(0), []):
            found.append(pid)
            queue.append(pid)
    return found


def signal_all(pids, sig):
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


def reap():
    """Collects every ended child, so /proc shows only the living."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_everything_below():
    left = descendants(os.getpid())
    if not left:
        return
    signal_all(left, signal.SIGTERM)
    deadline = time.monotonic() + GRACE_SECONDS
    while time.monotonic() < deadline:
        reap()
        if not descendants(os.getpid()):
            return
        time.sleep(0.1)
    # Stop first, so that nothing starts a new child while the rest is killed.
    left = descendants(os.getpid())
    signal_all(left, signal.SIGSTOP)
    signal_all(descendants(os.getpid()), signal.SIGKILL)
    reap()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: run-reaped.py COMMAND [ARGS...]")
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    stopped_by = []

    def on_signal(number, _frame):
        stopped_by.append(number)
        signal_all(descendants(os.getpid()), signal.SIGTERM)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, on_signal)
    # Names the reaper to the command, so that it does not reap itself again.
    os.environ["VOKRA_REAPED"] = str(os.getpid())
    try:
        command = subprocess.Popen(sys.argv[1:])
    except OSError as error:
        sys.exit("cannot start %s: %s" % (sys.argv[1], error))
    while True:
        try:
            status = command.wait()
            break
        except InterruptedError:
            continue
    end_everything_below()
    if stopped_by:
        sys.exit(128 + stopped_by[0])
    sys.exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
