"""The window at every desktop text size, in every language, as a person sees
it: larger text scales the whole fixed layout (the client area and every
control, by the font's size against Sans 10 at 96 DPI), every caption's text
fits its control and is drawn whole, no two controls overlap, and the window
fits a 1280x1024 screen. A table of Sans 10, 11, 13, 16 and 20 and
GDK_DPI_SCALE 1.25, 1.5 and 2, by 13 languages.

Usage: text_sizes_test.py BINARY   (inside run-with-atspi.sh, on a display)
"""
import os
import sys

from window_under_test import (CLIENT_SIZE, LAYOUT, Screenshot, WindowUnderTest, check_label,
                               check_label_row, extents, finish, is_cut, scaled, text_sizes)

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1280, 1024)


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


def check_window(window, frame, size):
    problems = []
    screen = Screenshot()
    panel = window.find(frame, "panel")
    px, py, pw, ph = extents(panel)
    factor = size.factor

    # The client area and the controls, scaled as a whole.
    client = (scaled(CLIENT_SIZE[0], factor), scaled(CLIENT_SIZE[1], factor))
    if (pw, ph) != client:
        problems.append("client area %dx%d, expected %dx%d" % (pw, ph, client[0], client[1]))
    fx, fy, fw, fh = extents(frame)
    if fx < 0 or fy < 0 or fx + fw > SCREEN[0] or fy + fh > SCREEN[1]:
        problems.append("window %s does not fit a %dx%d screen" % ((fx, fy, fw, fh), SCREEN[0], SCREEN[1]))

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
    for name in ("message text", "send"):
        rect = extents(controls[name])
        expected = tuple(scaled(v, factor) for v in LAYOUT[name])
        if (rect[0] - px, rect[1] - py, rect[2], rect[3]) != expected:
            problems.append("%s at %s, expected %s" % (name, (rect[0] - px, rect[1] - py) + rect[2:], expected))
    cx, cy, cw, ch = extents(caption)
    if (cx - px, cy - py, cw) != tuple(scaled(v, factor) for v in LAYOUT["message caption"][:3]):
        problems.append("message caption at %s" % ((cx - px, cy - py, cw, ch),))
    problems += check_label_row(panel, server, port, factor)

    # Every caption whole, inside its control.
    for label, right in ((caption, False), (server, False), (port, True)):
        problems += ["%s: %s" % (label.name, p) for p in check_label(screen, label, right, size)]
    for label in (caption, server, port):
        if is_cut(label, size):
            problems.append("%r cut short: %d px of %d" % (label.name, extents(label)[2], size.text_size(label.name)[0]))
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


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    sizes = text_sizes()
    langs = languages()
    for size in sizes:
        # The widest ordinary address shows whole up to 11 points; past that,
        # the scaled label still holds a short one.
        host = "192.168.100.200" if size.factor <= 1.1 else "127.0.0.1"
        for lang in langs:
            case = "%s, %s" % (size.name, lang)
            env = dict(size.env, LANGUAGE=lang, LANG="C.UTF-8")
            window = WindowUnderTest(binary, host, port=65535, env=env)
            try:
                frame = window.wait_for_frame()
                failures += ["%s: %s" % (case, p) for p in check_window(window, frame, size)]
            finally:
                window.close()
    return finish(failures, "text sizes: %d sizes x %d languages passed" % (len(sizes), len(langs)))


if __name__ == "__main__":
    sys.exit(main())
