"""What a screen reader hears beyond the controls' names, through AT-SPI:

- the message box's description says where the notice goes and how long it
  may be, in the user's language;
- a cut by the length guard is told as a change of that description while the
  box has the focus (a screen reader reads such a change out), and the usual
  description comes back only once the focus has moved on, so that it is not
  read out as well.

Usage: screen_reader_test.py BINARY   (inside run-with-atspi.sh, on a display)
"""
import gettext
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from window_under_test import WindowUnderTest, finish

DOMAIN = "vokra-notice"
HOST, PORT, LIMIT = "127.0.0.1", 9000, 125
USUAL = "Sends to %s, port %lu; at most %d bytes"
CUT = "The notice was cut to %d bytes."


def translated(binary, lang, msgid):
    """msgid in lang from the catalogue the binary finds beside itself."""
    catalogue = gettext.translation(DOMAIN, os.path.join(os.path.dirname(binary), "locale"),
                                    languages=[lang])
    return catalogue.gettext(msgid)


def wait_until(seconds, found):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = found()
        if value:
            return value
        time.sleep(0.1)
    return None


class Events:
    """AT-SPI events of the given kinds, in the order they came."""

    def __init__(self, *kinds):
        self.kinds, self.seen = kinds, []
        pyatspi.Registry.registerEventListener(self.on_event, *kinds)

    def on_event(self, event):
        try:
            self.seen.append((event.type, event.source.getRoleName(), event.detail1, event.any_data))
        except Exception:  # the source may already be gone
            pass

    def pump(self, seconds, until=lambda seen: False):
        """Dispatches events for up to `seconds`, or until `until(seen)`."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until(self.seen):
            while context.pending():
                context.iteration(False)
            time.sleep(0.05)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, *self.kinds)


def keys(*args):
    subprocess.run(["xdotool"] + list(args), check=True, timeout=60)


def check_description(binary, lang):
    expected = translated(binary, lang, USUAL) % (HOST, PORT, LIMIT) if lang != "en" else USUAL % (HOST, PORT, LIMIT)
    window = WindowUnderTest(binary, HOST, port=PORT, env={"LANGUAGE": lang, "LANG": "C.UTF-8"})
    try:
        text = window.find(window.wait_for_frame(), "text")
        if text.description != expected:
            return ["%s: the message box's description is %r, expected %r" % (lang, text.description, expected)]
        if lang != "en" and expected == USUAL % (HOST, PORT, LIMIT):
            return ["%s: the catalogue has no translation of the description" % lang]
        return []
    finally:
        window.close()


def check_cut_is_told(binary):
    """130 characters typed: the box keeps 125, and the cut is told once, then
    the usual description comes back after the focus reached Send."""
    failures = []
    usual, cut = USUAL % (HOST, PORT, LIMIT), CUT % LIMIT
    window = WindowUnderTest(binary, HOST, port=PORT, env={"LANGUAGE": "en"})
    events = Events("object:property-change:accessible-description", "object:state-changed:focused")
    try:
        frame = window.wait_for_frame()
        text = window.find(frame, "text")
        window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(window.process.pid)],
                                   capture_output=True, text=True, timeout=30).stdout.split()[0]
        keys("windowfocus", "--sync", window_id)
        time.sleep(0.3)
        # Focus starts in the message box.
        keys("type", "--delay", "2", "x" * 130)
        told = lambda seen: any(e[0].endswith("accessible-description") and e[3] == cut for e in seen)
        events.pump(10, told)
        length = wait_until(5, lambda: text.queryText().characterCount == LIMIT and LIMIT)
        if not length:
            failures.append("the box holds %d characters, not %d" % (text.queryText().characterCount, LIMIT))
        if not told(events.seen):
            failures.append("no description change told the cut: %s" % events.seen)
        elif text.description != cut:
            failures.append("after the cut the description is %r" % text.description)
        keys("key", "--clearmodifiers", "Tab")
        back = lambda seen: any(e[0].endswith("accessible-description") and e[3] == usual for e in seen)
        events.pump(10, back)
        order = [("send focused" if e[1] == "push button" and e[2] == 1 else e[3])
                 for e in events.seen
                 if e[0].endswith("accessible-description") or (e[1] == "push button" and e[2] == 1)]
        # (GTK may tell one focus twice.)
        order = [o for i, o in enumerate(order) if i == 0 or o != order[i - 1]]
        if order[-3:] != [cut, "send focused", usual]:
            failures.append("description changes and Send's focus came in the order %s" % order)
    finally:
        events.close()
        window.close()
    return failures


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    for lang in ("en", "de", "ja"):
        failures += check_description(binary, lang)
    failures += check_cut_is_told(binary)
    return finish(failures, "screen reader: the box's description in three languages, the cut told")


if __name__ == "__main__":
    sys.exit(main())
