"""The real binary as a screen reader and a person's eyes meet it.

Starts the program in a scratch directory, finds it over AT-SPI (the test runs
inside its own D-Bus session, see run-with-atspi.sh) and reads the screen's
pixels. Every wait is bounded.
"""
import os
import shutil
import subprocess
import tempfile
import time

import pyatspi


class WindowUnderTest:
    def __init__(self, binary, host, port=9000, env=None, ini=None, stderr=None):
        """env: variables to set on top of ours; None as a value unsets one."""
        self.dir = tempfile.mkdtemp()
        with open(os.path.join(self.dir, "notice.ini"), "w", encoding="utf-8") as f:
            f.write(ini if ini is not None else "[Server]\nhost=%s\nport=%d\n" % (host, port))
        environment = {k: v for k, v in {**os.environ, **(env or {})}.items() if v is not None}
        self.process = subprocess.Popen([binary], cwd=self.dir, env=environment, stderr=stderr)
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

    def close(self):
        end_process(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)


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

    def __init__(self, window="root"):
        data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], check=True,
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

    def is_ink(self, x, y):
        i = (y * self.width + x) * 3
        r, g, b = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return r * 0.3 + g * 0.59 + b * 0.11 < 150  # text is dark on a light panel

    def ink_box(self, rect):
        """Bounding box (x0, y0, x1, y1), inclusive, of the dark pixels in rect."""
        x, y, w, h = rect
        xs, ys = [], []
        for py in range(y, y + h):
            for px in range(x, x + w):
                if self.is_ink(px, py):
                    xs.append(px)
                    ys.append(py)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs), max(ys))
