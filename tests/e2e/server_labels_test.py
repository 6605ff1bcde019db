"""The server and port labels and the "Message" caption as a person sees them,
for a table of hosts and three font settings: each stays one line, its text's
extent fits the label, the glyphs are drawn whole (nothing cut at the bottom),
a host too wide ends in an ellipsis, and the whole host is in the label's
accessible name and tooltip.

Usage: server_labels_test.py BINARY   (inside run-with-atspi.sh, on a display)
"""
import os
import sys
import tempfile

from window_under_test import Screenshot, WindowUnderTest, extents, text_extents

HOSTS = [
    "192.168.1.10",
    "10.100.200.250",
    "server01.lan",
    "bücher.example",
    "notice-server.example.com",
    "a-very-long-host-name-for-the-notice-service.branch-office.internal.example.com",
]


def font_settings():
    sixteen = tempfile.mkdtemp()
    os.makedirs(os.path.join(sixteen, "gtk-3.0"))
    with open(os.path.join(sixteen, "gtk-3.0", "settings.ini"), "w") as f:
        f.write('[Settings]\ngtk-font-name="Sans 16"\n')
    return [
        ("default font", {}),
        ("Sans 16", {"XDG_CONFIG_HOME": sixteen}),
        ("GDK_DPI_SCALE=1.5", {"GDK_DPI_SCALE": "1.5"}),
    ]


def check_label(screen, label, align_right):
    """Problems with how one label shows its text, as strings."""
    problems = []
    rect = extents(label)
    x, y, w, h = rect
    tx, ty, tw, th = text_extents(label)
    # The text as laid out: one line that fits inside the label.
    if th > h or ty < y or ty + th > y + h:
        problems.append("text extent %s does not fit the label %s" % ((tx, ty, tw, th), rect))
    if tw > w + 1:
        problems.append("text %d px wide in a label %d px wide" % (tw, w))
    ink = screen.ink_box(rect)
    if ink is None:
        return problems + ["nothing drawn in %s" % (rect,)]
    # Drawn whole: a glyph cut by the label's bottom edge leaves ink on its last row.
    if ink[3] >= y + h - 1:
        problems.append("glyphs reach the label's bottom edge (cut): ink %s in %s" % (ink, rect))
    # Drawn as far as the layout says: a line wrapped away would end short.
    reach = ink[0] if align_right else ink[2]
    expected = tx if align_right else tx + tw - 1
    # An ellipsized line fills the label but for less than one letter's width.
    slack = th if tw >= w - 1 else 4
    if abs(reach - expected) > slack:
        problems.append("ink ends at x=%d, the text at x=%d" % (reach, expected))
    return problems


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    for setting, env in font_settings():
        for host in HOSTS:
            case = "%s, %s" % (setting, host)
            window = WindowUnderTest(binary, host, env=env)
            try:
                frame = window.wait_for_frame()
                screen = Screenshot()
                server = window.find(frame, "label", "Server: ")
                port = window.find(frame, "label", "Port: ")
                caption = window.find(frame, "label", "Message")
                if server.name != "Server: " + host:
                    failures.append("%s: server label's name is %r" % (case, server.name))
                if server.description != host:
                    failures.append("%s: tooltip is %r" % (case, server.description))
                if port.name != "Port: 9000":
                    failures.append("%s: port label's name is %r" % (case, port.name))
                for label, right in ((server, False), (port, True), (caption, False)):
                    for problem in check_label(screen, label, right):
                        failures.append("%s: %s: %s" % (case, label.name, problem))
                # Labels keep their width and place and never reach the Send button.
                send = window.find(frame, "push button")
                for label in (server, port):
                    lx, ly, lw, lh = extents(label)
                    if lw != 125 or ly + lh > extents(send)[1]:
                        failures.append("%s: %s at %s" % (case, label.name, extents(label)))
            finally:
                window.close()
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("labels: %d hosts x %d font settings passed" % (len(HOSTS), len(font_settings())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
