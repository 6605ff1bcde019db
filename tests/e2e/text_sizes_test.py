"""The window at every desktop text size, in every language, as a person sees
it: larger text scales the whole fixed layout (the client area and every
control, by the font's size against Sans 10 at 96 DPI, or a little more where
the server row's texts need it), every caption's text fits its control and is
drawn whole, `Server: 192.168.100.200` and `Port: 65535` are whole, a host
too long ends in "…" with the whole host in the label's accessible name and
tooltip, no two controls overlap, and the window fits the screen. A table of
Sans 8, 10, 11, 13, 16 and 20 and GDK_DPI_SCALE 1.25, 1.5 and 2, by 13
languages (one language of each size shows the long host), and Sans 48 on a
1024x768 screen of its own whose panels leave a smaller work area: the window
shrinks to the work area, not the screen, its labels end in "…", and Send is
on the screen.

Usage: text_sizes_test.py BINARY   (inside run-with-atspi.sh, on a display)
"""
import os
import subprocess
import sys

from window_under_test import (CLIENT_SIZE, LAYOUT, Screenshot, TextSize, WindowUnderTest, check_label,
                               check_label_row, desktop_font, extents, finish, is_cut, layout_factor,
                               scaled, text_sizes)
from work_area import set_work_area

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1280, 1024)
SMALL_SCREEN = (1024, 768)
# A 32-pixel dock at the left and a 24-pixel panel at the top, and 32
# pixels at the bottom: (x, y, width, height).
SMALL_WORK_AREA = (32, 24, 992, 712)
ADDRESS = "192.168.100.200"
LONG_HOST = "notice-server.branch-office.example.com"
# Text grows a little faster than its point size: the layout may be scaled
# that much more than the font, but no more.
MOST_EXTRA_SCALE = 1.1


def languages():
    with open(os.path.join(HERE, "..", "..", "po", "LINGUAS")) as f:
        return ["en"] + [line.strip() for line in f if line.strip() and not line.startswith("#")]


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_button_text(screen, button, size):
    """Problems with the button's caption as drawn: whole, inside the button."""
    x, y, w, h = extents(button)
    border = 2
    inside = (x + border, y + border, w - 2 * border, h - 2 * border)
    ink = screen.ink_box(inside)
    if ink is None:
        return ["no caption drawn on the button"]
    width, height, ink_width, ink_height = size.text_size(button.name)
    drawn = ink[2] - ink[0] + 1
    problems = []
    # GTK cuts a caption wider than the button's inside at both sides.
    if drawn < ink_width - 2:
        problems.append("caption %r drawn %d px wide, it is %d" % (button.name, drawn, ink_width))
    # The font's hinting may draw small glyphs a pixel or two shorter; a cut
    # takes more.
    faint = screen.ink_box(inside, faint=True)
    if faint[3] - faint[1] + 1 < ink_height - 3:
        problems.append("caption %r drawn %d px tall, it is %d" % (button.name, faint[3] - faint[1] + 1, ink_height))
    if ink[1] <= y + border or ink[3] >= y + h - border - 1:
        problems.append("caption %r reaches the button's top or bottom: ink %s in %s" % (button.name, ink, (x, y, w, h)))
    if height > h:
        problems.append("caption %r is %d px tall in a button %d px tall" % (button.name, height, h))
    return problems


def check_window(window, frame, size, host, area=(0, 0) + SCREEN, display=None):
    problems = []
    screen = Screenshot(display=display)
    panel = window.find(frame, "panel")
    px, py, pw, ph = extents(panel)
    factor = layout_factor(panel)

    # The client area and the controls, scaled as a whole: as much as the
    # font at least, unless the window would not fit the work area.
    fx, fy, fw, fh = extents(frame)
    ax, ay, aw, ah = area
    if fx < ax or fy < ay or fx + fw > ax + aw or fy + fh > ay + ah:
        problems.append("window %s does not fit the work area %s" % ((fx, fy, fw, fh), area))
    shrunk = scaled(CLIENT_SIZE[0], size.factor) > pw
    fills_area = fw >= aw - 2 or fh >= ah - 2
    if shrunk and not fills_area:
        problems.append("client area %dx%d for a font %.2f times the layout's, in a window %dx%d that does not "
                        "fill the work area %s" % (pw, ph, size.factor, fw, fh, area))
    if factor > size.factor * MOST_EXTRA_SCALE:
        problems.append("client area %dx%d: scaled %.2f for a font %.2f times the layout's" % (pw, ph, factor, size.factor))

    labels = pyatspi_labels(window, frame)
    server, port = labels["server label"], labels["port label"]
    caption = labels["message caption"]
    controls = {
        "message text": window.find(frame, "scroll pane"),
        "message caption": caption,
        "send": window.find(frame, "push button"),
        "server label": server,
        "port label": port,
    }

    def off(rect, layout):
        return max(abs(a - scaled(b, factor)) for a, b in zip(rect, layout))

    for name in ("message text", "send"):
        rect = extents(controls[name])
        if off((rect[0] - px, rect[1] - py) + rect[2:], LAYOUT[name]) > 1:
            problems.append("%s at %s, expected %s" % (name, (rect[0] - px, rect[1] - py) + rect[2:],
                                                       tuple(scaled(v, factor) for v in LAYOUT[name])))
    cx, cy, cw, ch = extents(caption)
    if off((cx - px, cy - py, cw), LAYOUT["message caption"][:3]) > 1:
        problems.append("message caption at %s" % ((cx - px, cy - py, cw, ch),))
    problems += check_label_row(panel, server, port, factor)

    # Every caption whole, inside its control; the server whole unless its
    # host is too long or the screen too small.
    for label, right in ((caption, False), (server, False), (port, True)):
        problems += ["%s: %s" % (label.name, p) for p in check_label(screen, label, right, size)]
    for label in (caption, port) if host != ADDRESS or shrunk else (caption, server, port):
        if is_cut(label, size):
            problems.append("%r cut short: %d px of %d" % (label.name, extents(label)[2], size.text_size(label.name)[0]))
    if (host == LONG_HOST or shrunk) and not is_cut(server, size):
        problems.append("%r not cut in a row %d px wide" % (server.name, pw))
    if server.name != "Server: " + host or server.description != host:
        problems.append("server label named %r with the tooltip %r" % (server.name, server.description))
    problems += check_button_text(screen, controls["send"], size)

    # Nothing on top of anything else, nothing outside the client area.
    names = list(controls)
    for i, a in enumerate(names):
        ra = extents(controls[a])
        if ra[0] < px or ra[1] < py or ra[0] + ra[2] > px + pw or ra[1] + ra[3] > py + ph:
            problems.append("%s %s reaches out of the client area" % (a, ra))
        for b in names[i + 1:]:
            if overlap(ra, extents(controls[b])):
                problems.append("%s %s overlaps %s %s" % (a, ra, b, extents(controls[b])))
    for menu in window.find_all(frame, "menu"):
        mx, my, mw, mh = extents(menu)
        if mx + mw > fx + fw:
            problems.append("menu %r reaches past the window" % menu.name)
    return problems


def pyatspi_labels(window, frame):
    """The window's three labels by their job (the caption is translated)."""
    found = {}
    for label in window.find_all(frame, "label"):
        if label.name.startswith("Server: "):
            found["server label"] = label
        elif label.name.startswith("Port: "):
            found["port label"] = label
        else:
            found["message caption"] = label
    return found


class OwnScreen:
    """An X server of its own size for the time of a `with`."""

    def __init__(self, size):
        self.size = size

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()  # written once it takes clients
        if not number:
            self.process.kill()
            raise AssertionError("Xvfb %dx%d did not start" % self.size)
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)


def run_case(binary, size, host, lang, area=(0, 0) + SCREEN, display=None):
    env = dict(size.env, LANGUAGE=lang, LANG="C.UTF-8")
    if display:
        env["DISPLAY"] = display
    window = WindowUnderTest(binary, host, port=65535, env=env)
    try:
        frame = window.wait_for_frame()
        return ["%s, %s, %s: %s" % (size.name, lang, host, p)
                for p in check_window(window, frame, size, host, area, display)]
    finally:
        window.close()


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    sizes = text_sizes(fonts=(8, 10, 11, 13, 16, 20))
    langs = languages()
    for number, size in enumerate(sizes):
        # Each size shows the long host in one language, a different one each.
        long_host_lang = langs[number % len(langs)]
        for lang in langs:
            failures += run_case(binary, size, LONG_HOST if lang == long_host_lang else ADDRESS, lang)

    # Very large text on a small screen, less its panels.
    huge = TextSize("Sans 48", desktop_font("Sans 48"), "Sans 48", 96)
    with OwnScreen(SMALL_SCREEN) as screen:
        set_work_area(screen.display, SMALL_WORK_AREA)
        failures += run_case(binary, huge, ADDRESS, "en", SMALL_WORK_AREA, screen.display)
    return finish(failures, "text sizes: %d sizes x %d languages, and %s on a %dx%d screen with a work area %s passed"
                  % (len(sizes), len(langs), huge.name, SMALL_SCREEN[0], SMALL_SCREEN[1], SMALL_WORK_AREA))


if __name__ == "__main__":
    sys.exit(main())
