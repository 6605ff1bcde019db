"""The real binary on Wayland, as people on a Wayland desktop meet it.

weston runs nested on the test's X display (so it has a keyboard and a
pointer), in a private runtime directory; the program runs on it natively
(GDK_BACKEND=wayland, no DISPLAY). Keys are typed into weston's window through
the X server; two notices reach a loopback listener; each "Info" box is read
through AT-SPI by a reader that comes and goes, and once the box has gone, its
labels, as far as the program still knows them, say they are defunct; Alt+F4 ends the program with
status 0; and the program writes no Gtk, GLib, GObject or Atk warning or
critical line on the way.

Usage: wayland_test.py BINARY LISTENER   (inside run-with-atspi.sh, on a display)
       wayland_test.py --read-box PID   (the one-off reader the test runs)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Gio, GLib

from window_under_test import Screenshot, WindowUnderTest, end_process

SOCKET = "vokra-wayland-test"
# What GLib's log handler prints for a warning or worse from any library.
TOOLKIT_WARNING = re.compile(r"\b(Gtk|Gdk|GLib|GLib-GObject|GObject|Atk|atk-bridge|Pango|GLib-GIO)-(WARNING|CRITICAL)\b")


def wait_until(what, seconds, found):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = found()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("%s: not within %d s" % (what, seconds))


class NestedWeston:
    """weston on the X display, with its own XDG_RUNTIME_DIR."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="vokra-wayland-")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            # No screen lock mid-test; no panel to take clicks or keys.
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        self.log = os.path.join(self.runtime, "weston.log")
        # The keyboard comes by the X focus alone: with the pointer over its window, the X
        # server's default focus (the window under the pointer) would hand weston the keyboard
        # and take it back again when the focus is set, at times after weston has passed it on.
        subprocess.run(["xdotool", "mousemove", "1279", "1023"], timeout=10, check=True)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + SOCKET,
             "--config=" + config, "--width=800", "--height=600", "--log=" + self.log],
            env={**os.environ, "XDG_RUNTIME_DIR": self.runtime},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until("weston's socket", 15,
                       lambda: os.path.exists(os.path.join(self.runtime, SOCKET)) or self.died())
            if self.died():
                raise AssertionError("weston ended at once: %s" % self.log_tail())
            self.window = wait_until("weston's X window", 15, self.find_window)
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], timeout=10, check=True)
        except BaseException:
            self.close()
            raise

    def died(self):
        return self.process.poll() is not None

    def find_window(self):
        # By class: xdotool does not match the title weston gives its window.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^Weston Compositor$"],
                               capture_output=True, text=True, timeout=10).stdout.split()
        return found[0] if found else None

    def client_environment(self):
        """A native Wayland client of this weston, with no way back to X."""
        return {"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": SOCKET,
                "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": None}

    def press(self, *keys):
        """Types into weston's window through the X server: weston passes the
        keys on to the surface it has focused."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], timeout=10,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60"] + list(keys),
                       timeout=30, check=True)

    def shows_a_window(self):
        """A window's light panel covers part of weston's dark desktop."""
        screen = Screenshot(self.window)
        light = sum(1 for i in range(0, len(screen.pixels), 3 * 7) if screen.pixels[i] > 200)
        return light * 7 > 20000

    def log_tail(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def close(self):
        end_process(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)


class Listener:
    def __init__(self, binary, scratch):
        self.output = os.path.join(scratch, "listener.log")
        port_file = os.path.join(scratch, "port")
        with open(self.output, "w") as out:
            self.process = subprocess.Popen(
                [binary, "--port", "0", "--port-file", port_file, "--max-connections", "2",
                 "--timeout", "120"], stdout=out, stderr=subprocess.STDOUT)
        self.port = int(wait_until("the listener's port", 10, lambda: read(port_file).strip()))

    def notices(self):
        return re.findall(r'^#\d+ from 127\.0\.0\.1:\d+: (notice .*)$', read(self.output), re.M)

    def close(self):
        end_process(self.process)


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


# Every look through AT-SPI is a reader process of its own that comes and goes,
# as screen-reader tools do: while no reader is connected, the accessibility
# bridge in the program stops following its windows, and a box goes unseen.
def read_box(pid):
    """Runs this file as a one-off reader: the box's texts, or None."""
    done = subprocess.run([sys.executable, os.path.abspath(__file__), "--read-box", str(pid)],
                          capture_output=True, text=True, timeout=60)
    return json.loads(done.stdout) if done.returncode == 0 and done.stdout.strip() else None


def box_texts(pid):
    """The labels of the program's message box (a screen reader hears it as an
    alert named after its kind, "Information"), each as its text and where it
    is on the accessibility bus, or None while there is none."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        app.clearCache()  # the registry's answer may be older than the box
        for child in app:
            if child is not None and child.getRoleName() == "alert":
                return [(o.name, o.app.bus_name, o.path)
                        for o in pyatspi.findAllDescendants(child, lambda o: o.getRoleName() == "label")]
    return None


def gone_label_problems(labels):
    """What is wrong with the states the program gives the labels of a box
    that has gone, asked over the accessibility bus directly, as a reader that
    still holds them asks (no reader's cache in between): each one it still
    knows must say it is defunct."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    problems = []
    try:
        for name, bus_name, path in labels:
            try:
                words = bus.call_sync(bus_name, path, "org.a11y.atspi.Accessible", "GetState", None,
                                      GLib.VariantType("(au)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            except GLib.Error as error:
                if "UnknownObject" in error.message:
                    continue  # let go of: nothing left to say
                raise
            bits = words[0] | words[1] << 32
            if not bits >> int(pyatspi.STATE_DEFUNCT) & 1:
                problems.append("the gone box's label %r has the states %#x, not defunct" % (name, bits))
    finally:
        bus.close_sync(None)
    return problems


def main():
    binary = os.path.realpath(sys.argv[1])
    listener_binary = os.path.realpath(sys.argv[2])
    failures = []
    scratch = tempfile.mkdtemp()
    listener = window = weston = None
    errors = os.path.join(scratch, "stderr")
    try:
        weston = NestedWeston()
        listener = Listener(listener_binary, scratch)
        with open(errors, "w") as stderr:
            window = WindowUnderTest(binary, "127.0.0.1", listener.port,
                                     env=weston.client_environment(), stderr=stderr)
        pid = window.process.pid
        # Seen, not asked: a reader before the first box would hide what this test looks for.
        wait_until("the window on weston's screen", 30, weston.shows_a_window)
        time.sleep(0.5)

        # Type, Tab to Send, Return: twice, the focus coming back to Send after each box.
        for send, keys in enumerate((["H", "e", "l", "l", "o", "Tab", "Return"], ["Return"]), 1):
            weston.press(*keys)
            # A person looks at the box a moment after it came up, and reads it.
            time.sleep(1.5)
            box = wait_until("the Info box of send %d" % send, 15, lambda: read_box(pid))
            labels = [label[0] for label in box]
            print("send %d: the box reads %r" % (send, labels))
            if "Info" not in labels or "Message successfully sent!" not in labels:
                failures.append("send %d: the Info box reads %r" % (send, labels))
            time.sleep(0.5)
            weston.press("Return")
            # The program ends the connection once the box has gone; the compositor gives the
            # window back its keyboard then, a moment before a person types on.
            wait_until("the box of send %d to go" % send, 10, lambda: len(listener.notices()) == send)
            time.sleep(1.5)
            failures += ["send %d: %s" % (send, p) for p in gone_label_problems(box)]
        notices = listener.notices()
        if notices != ['notice (10 bytes, code 11): "Hello"'] * 2:
            failures.append("the listener saw %r" % notices)

        weston.press("alt+F4")
        try:
            status = window.process.wait(10)
            if status != 0:
                failures.append("exit status %d after Alt+F4" % status)
        except subprocess.TimeoutExpired:
            failures.append("Alt+F4 did not end the program")
    except AssertionError as error:
        failures.append(str(error))
    finally:
        if window:
            window.close()
        if listener:
            listener.close()
        if weston:
            weston.close()
    output = read(errors)
    shutil.rmtree(scratch, ignore_errors=True)
    sys.stderr.write(output)
    for line in output.splitlines():
        if TOOLKIT_WARNING.search(line):
            failures.append("the program wrote: %s" % line)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("wayland: typed, sent twice, both boxes read, ended by Alt+F4, no toolkit warnings")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--read-box":
        print(json.dumps(box_texts(int(sys.argv[2]))))
        sys.exit(0)
    sys.exit(main())
