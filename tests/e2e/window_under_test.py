"""The real binary as a screen reader and a person's eyes meet it.

Starts the program in a scratch directory, finds it over AT-SPI (the test runs
inside its own D-Bus session, see run-with-atspi.sh) and reads the screen's
pixels. Every wait is bounded.
"""
import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi
import pyatspi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402


class WindowUnderTest:
    def __init__(self, binary, host, port=9000, env=None, ini=None, stderr=None):
        """env: variables to set on top of ours; None as a value unsets one."""
        self.dir = tempfile.mkdtemp()
        with open(os.path.join(self.dir, "notice.ini"), "w", encoding="utf-8") as f:
            f.write(ini if ini is not None else "[Server]\nhost=%s\nport=%d\n" % (host, port))
        environment = {k: v for k, v in {**os.environ, **(env or {})}.items() if v is not None}
        self.process = subprocess.Popen([binary], cwd=self.dir, env=environment, stderr=stderr)
        _started.append(self)
        self.app = None

    def wait_for_frame(self, seconds=15):
        """The application's accessible frame once its controls are laid out."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid:
                    for child in app:
                        if child.getRoleName() == "frame" and self.find(child, "push button"):
                            self.app = app
                            # Give the first paint a moment to reach the screen.
                            time.sleep(0.3)
                            return child
            time.sleep(0.1)
        raise AssertionError("no window within %d s" % seconds)

    def find(self, root, role, name=None):
        found = pyatspi.findDescendant(
            root, lambda o: o.getRoleName() == role and (name is None or o.name.startswith(name)))
        return found

    def find_all(self, root, role):
        return pyatspi.findAllDescendants(root, lambda o: o.getRoleName() == role)

    def close(self):
        end_process(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)


# Every window still open when the test ends (a failed assertion, SIGTERM from
# a time-out) is closed on the way out, so none is left without its parent.
_started = []


def _close_all():
    for window in _started:
        window.close()


atexit.register(_close_all)
signal.signal(signal.SIGTERM, lambda number, _frame: sys.exit(128 + number))


def end_process(process):
    """SIGTERM, and SIGKILL if that has not ended it within 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def text_extents(accessible):
    """Where the label's own layout puts its whole text (after any ellipsis)."""
    text = accessible.queryText()
    return tuple(text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS))


def relation_targets(accessible, relation):
    targets = []
    for r in accessible.getRelationSet():
        if r.getRelationType() == relation:
            targets += [r.getTarget(i) for i in range(r.getNTargets())]
    return targets


class Screenshot:
    """The whole screen's pixels (or one X window's), taken with ImageMagick's import."""

    def __init__(self, window="root", display=None):
        display = ["-display", display] if display else []
        data = subprocess.run(["import"] + display + ["-window", window, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True, timeout=30).stdout
        # P6 header: magic, width, height, maximum value, each followed by whitespace.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def is_ink(self, x, y, darker_than=150):
        i = (y * self.width + x) * 3
        r, g, b = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return r * 0.3 + g * 0.59 + b * 0.11 < darker_than  # text is dark on a light panel

    def ink_box(self, rect, faint=False):
        """Bounding box (x0, y0, x1, y1), inclusive, of the dark pixels in rect;
        `faint` counts the light edges of thin strokes too."""
        x, y, w, h = rect
        darker_than = 225 if faint else 150
        xs, ys = [], []
        for py in range(y, y + h):
            for px in range(x, x + w):
                if self.is_ink(px, py, darker_than):
                    xs.append(px)
                    ys.append(py)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs), max(ys))


def read_layout():
    """The window's layout as drawn for the default desktop (Sans 10 at 96 DPI),
    from the file the program is built with: name -> (x, y, width, height) in
    the client area."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "WindowLayout.def")
    with open(path) as f:
        entries = re.findall(r"^VOKRA_LAYOUT\((\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\)", f.read(), re.M)
    if not entries:
        raise RuntimeError("no layout in %s" % path)
    return {name: tuple(int(v) for v in values) for name, *values in entries}


_layout = read_layout()
LAYOUT = {
    "message text": _layout["messageText"],
    "message caption": _layout["messageCaption"],
    "send": _layout["sendButton"],
    "server label": _layout["serverLabel"],
    "port label": _layout["portLabel"],
}
CLIENT_SIZE = _layout["client"][2:]
# The window's own rule: the port label ends where drawn, the server label
# 6 px (scaled) before the port's text.
GAP_BEFORE_PORT = 6


def scaled(length, factor):
    """A layout length at `factor`, rounded as the toolkit rounds."""
    return int(length * factor + 0.5)


_config_homes = tempfile.mkdtemp()
atexit.register(shutil.rmtree, _config_homes, True)


def desktop_font(font):
    """The environment of a desktop whose interface font is `font`."""
    home = os.path.join(_config_homes, font.replace(" ", "-"))
    os.makedirs(os.path.join(home, "gtk-3.0"), exist_ok=True)
    with open(os.path.join(home, "gtk-3.0", "settings.ini"), "w") as f:
        # Unquoted: GTK would take quotes for part of the family's name.
        f.write("[Settings]\ngtk-font-name=%s\n" % font)
    return {"XDG_CONFIG_HOME": home}


class TextSize:
    """A desktop text size: its name, the environment that makes it, the font
    and font resolution GTK draws with, and how much larger than the default
    desktop's its text is."""

    def __init__(self, name, env, font, dpi):
        self.name, self.env, self.font, self.dpi = name, env, font, dpi
        # A smaller font keeps the layout as drawn.
        self.factor = max(1.0, int(font.split()[-1]) * dpi / (10 * 96.0))

    def text_size(self, text):
        """(logical width, logical height, ink width, ink height) of one line of
        `text` as GTK lays it out in this font: what a control needs to show it
        whole, and what shows of it."""
        context = PangoCairo.FontMap.get_default().create_context()
        PangoCairo.context_set_resolution(context, self.dpi)
        layout = Pango.Layout.new(context)
        layout.set_font_description(Pango.FontDescription.from_string(self.font))
        layout.set_text(text, -1)
        ink, logical = layout.get_pixel_extents()
        return logical.width, logical.height, ink.width, ink.height


def text_sizes(fonts=(10, 11, 13, 16, 20), dpi_scales=(1.25, 1.5, 2)):
    sizes = [TextSize("Sans %d" % n, desktop_font("Sans %d" % n), "Sans %d" % n, 96) for n in fonts]
    sizes += [TextSize("GDK_DPI_SCALE=%g" % s, {"GDK_DPI_SCALE": str(s)}, "Sans 10", 96 * s)
              for s in dpi_scales]
    return sizes


def check_label(screen, label, align_right, size):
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
    # Drawn whole: a glyph cut by the label's bottom edge leaves ink on its
    # last row (unless the text's own extent ends there, checked above).
    if ink[3] >= y + h - 1 and ty + th < y + h:
        problems.append("glyphs reach the label's bottom edge (cut): ink %s in %s" % (ink, rect))
    # Drawn as far as the layout says: a line wrapped away would end short.
    reach = ink[0] if align_right else ink[2]
    expected = tx if align_right else tx + tw - 1
    # An ellipsized line fills the label but for less than one letter's width;
    # a whole one ends where its last glyph's side bearing ends.
    slack = th if tw >= w - 1 else scaled(4, size.factor)
    if abs(reach - expected) > slack:
        problems.append("ink ends at x=%d, the text at x=%d" % (reach, expected))
    return problems


def is_cut(label, size):
    """Whether the label is narrower than its whole text (GTK then ends it in "…")."""
    return extents(label)[2] < size.text_size(label.name)[0]


def layout_factor(panel):
    """The factor the window's layout was scaled by, read off its client area
    (the panel fills it): a layout length at this factor is within a pixel of
    the program's own rounding."""
    w, h = extents(panel)[2:]
    low = max((w - 0.5) / CLIENT_SIZE[0], (h - 0.5) / CLIENT_SIZE[1])
    high = min((w + 0.5) / CLIENT_SIZE[0], (h + 0.5) / CLIENT_SIZE[1])
    return (low + high) / 2


def check_label_row(panel, server, port, factor):
    """Problems with how the server and port labels share their row: the port
    label as wide as its text and ending where the row ends, the server label
    from the row's start up to it, less a gap that grows with the layout,
    never narrower than its room. (Lengths at `factor`, to a pixel.)"""
    problems = []
    px, py = extents(panel)[:2]
    sx, sy, sw, sh = extents(server)
    ox, oy, ow, oh = extents(port)
    x, y, room = LAYOUT["server label"][:3]
    row_end = LAYOUT["port label"][0] + LAYOUT["port label"][2]
    if abs(sx - px - scaled(x, factor)) > 1 or abs(sy - py - scaled(y, factor)) > 1 or oy != sy:
        problems.append("the labels left their row: server at %s, port at %s" % ((sx - px, sy - py), (ox - px, oy - py)))
    if sw < scaled(room, factor) - 1:
        problems.append("server label %d px wide, narrower than its %d" % (sw, scaled(room, factor)))
    if abs(ox + ow - px - scaled(row_end, factor)) > 1:
        problems.append("port label ends at x=%d, not at the row's end %d" % (ox + ow - px, scaled(row_end, factor)))
    gap = ox - (sx + sw)
    if abs(gap - scaled(GAP_BEFORE_PORT, factor)) > 1:
        problems.append("%d px between the server label (to x=%d) and the port label (from x=%d), not %d"
                        % (gap, sx + sw, ox, scaled(GAP_BEFORE_PORT, factor)))
    if ow > text_extents(port)[2] + 2:
        problems.append("port label %d px wide for a text of %d" % (ow, text_extents(port)[2]))
    return problems


def finish(failures, passed):
    """The test's exit status, once its failures (or `passed`) are printed."""
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(passed)
    return 0
