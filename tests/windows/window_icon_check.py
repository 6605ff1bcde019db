#!/usr/bin/env python3
"""Checks that an X window carries the application icon: every image in its
_NET_WM_ICON property (wine puts the Windows icons there) of a size that
resources/icons/ has must show the same pixels as appicon-<size>.rgba.

    window_icon_check.py WINDOW_ID ICON_DIR    (prints the sizes; status 1 if none match)
"""
import os
import subprocess
import sys

window, icon_dir = sys.argv[1], sys.argv[2]
text = subprocess.run(["xprop", "-notype", "-id", window, "32c", "_NET_WM_ICON"],
                      capture_output=True, text=True, timeout=10).stdout
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()] if "=" in text else []

matched, checked = [], []
i = 0
while i + 2 <= len(values):
    width, height = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + width * height]
    i += 2 + width * height
    reference = os.path.join(icon_dir, "appicon-%d.rgba" % width)
    if width != height or not os.path.exists(reference):
        checked.append("%dx%d (no reference)" % (width, height))
        continue
    with open(reference, "rb") as f:
        rgba = f.read()
    worst = 0
    for n, argb in enumerate(pixels):
        r, g, b, a = rgba[4 * n:4 * n + 4]
        got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, (argb >> 24) & 255)
        if a == 0 and got[3] == 0:
            continue  # transparent: the colour does not matter
        worst = max(worst, max(abs(x - y) for x, y in zip(got, (r, g, b, a))))
    # The .ico and the raw pixels come from one rendering; allow rounding.
    (matched if worst <= 8 else checked).append("%dx%d (largest difference %d)" % (width, height, worst))

print("icon sizes matching the application icon:", ", ".join(matched) or "none")
if checked:
    print("other icon images:", ", ".join(checked))
sys.exit(0 if matched and not [c for c in checked if "difference" in c] else 1)
