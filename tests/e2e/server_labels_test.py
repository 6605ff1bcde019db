"""The server and port labels and the "Message" caption as a person sees them,
for a table of hosts and four font settings: each stays one line, its text's
extent fits the label, the glyphs are drawn whole (nothing cut at the bottom),
the two labels share their row by need, a host too wide ends in an ellipsis
(ordinary servers show whole at the default font), and the whole host is in
the label's accessible name and tooltip.

Usage: server_labels_test.py BINARY   (inside run-with-atspi.sh, on a display)
"""
import os
import sys

from window_under_test import (Screenshot, WindowUnderTest, check_label, check_label_row, extents,
                               finish, is_cut, layout_factor, text_sizes)

# (host, port); the first ones, ordinary servers, show whole at the default font.
ORDINARY_SERVERS = [("192.168.100.200", 65535), ("notice.example.lan", 9000), ("server01.lan", 65535)]
SERVERS = ORDINARY_SERVERS + [
    ("10.100.200.250", 9000),
    ("bücher.example", 9000),
    ("notice-server.example.com", 65535),
    ("a-very-long-host-name-for-the-notice-service.branch-office.internal.example.com", 1),
]


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    sizes = text_sizes(fonts=(8, 10, 16), dpi_scales=(1.5,))
    for size in sizes:
        for host, port_number in SERVERS:
            case = "%s, %s:%d" % (size.name, host, port_number)
            window = WindowUnderTest(binary, host, port=port_number, env=size.env)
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
                if port.name != "Port: %d" % port_number:
                    failures.append("%s: port label's name is %r" % (case, port.name))
                for label, right in ((server, False), (port, True), (caption, False)):
                    for problem in check_label(screen, label, right, size):
                        failures.append("%s: %s: %s" % (case, label.name, problem))
                panel = window.find(frame, "panel")
                for problem in check_label_row(panel, server, port, layout_factor(panel)):
                    failures.append("%s: %s" % (case, problem))
                if is_cut(port, size) or (size.factor == 1 and (host, port_number) in ORDINARY_SERVERS and is_cut(server, size)):
                    failures.append("%s: cut short: %s" % (case, [l.name for l in (server, port) if is_cut(l, size)]))
                # Never down into the Send button.
                send = window.find(frame, "push button")
                for label in (server, port):
                    lx, ly, lw, lh = extents(label)
                    if ly + lh > extents(send)[1]:
                        failures.append("%s: %s at %s" % (case, label.name, extents(label)))
            finally:
                window.close()
    return finish(failures, "labels: %d servers x %d font settings passed" % (len(SERVERS), len(sizes)))


if __name__ == "__main__":
    sys.exit(main())
