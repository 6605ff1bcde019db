#!/usr/bin/env python3
"""Assemble a Windows .ico from PNG renders, one entry per SIZE:BPP:PNG argument.

ImageMagick can write palette entries into an .ico, but it leaves their AND mask fully
opaque (the transparent corners turn into a black square), so the entries are built
here. ImageMagick (`convert`) is still used to decode the PNGs and choose the palettes.

Every entry is stored as a plain DIB (no PNG compression) so that old loaders read it.
"""

import struct
import subprocess
import sys

# Below this alpha a pixel counts as transparent in the 1-bit AND mask.
ALPHA_CUTOFF = 128


def read_rgba(path, size):
    """Return the PNG's pixels as a flat list of (r, g, b, a) tuples, top row first."""
    raw = subprocess.run(
        ["convert", path, "-depth", "8", "rgba:-"],
        check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != size * size * 4:
        sys.exit(f"{path}: expected a {size}x{size} image, got {len(raw)} bytes of RGBA")
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def choose_palette(colours, count):
    """Let ImageMagick pick at most `count` colours for the given opaque pixels."""
    if not colours:
        return []
    data = b"".join(bytes(c) for c in colours)
    out = subprocess.run(
        ["convert", "-size", f"{len(colours)}x1", "-depth", "8", "rgb:-",
         "+dither", "-colors", str(count), "-unique-colors", "-depth", "8", "rgb:-"],
        check=True, input=data, stdout=subprocess.PIPE).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out), 3)]


def nearest(palette, colour, cache):
    hit = cache.get(colour)
    if hit is None:
        hit = min(range(len(palette)),
                  key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))
        cache[colour] = hit
    return hit


def row_stride(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def and_mask(pixels, size):
    stride = row_stride(size, 1)
    out = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[y * size + x][3] < ALPHA_CUTOFF:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def dib_entry(pixels, size, bpp):
    """One icon image: BITMAPINFOHEADER, palette, XOR bitmap, AND mask (rows bottom-up)."""
    palette_bytes = b""
    if bpp == 32:
        xor = bytearray()
        for y in reversed(range(size)):
            for x in range(size):
                r, g, b, a = pixels[y * size + x]
                xor += bytes((b, g, r, a))
    else:
        slots = 1 << bpp
        # Slot 0 stays black for the transparent pixels: black XOR with a set mask bit
        # is what Windows draws as "see-through".
        opaque = [p[:3] for p in pixels if p[3] >= ALPHA_CUTOFF]
        chosen = choose_palette(opaque, slots - 1)
        palette = [(0, 0, 0)] + chosen
        cache = {}
        stride = row_stride(size, bpp)
        per_byte = 8 // bpp
        xor = bytearray()
        for y in reversed(range(size)):
            row = bytearray(stride)
            for x in range(size):
                p = pixels[y * size + x]
                index = 0 if p[3] < ALPHA_CUTOFF else 1 + nearest(chosen, p[:3], cache)
                shift = (per_byte - 1 - x % per_byte) * bpp
                row[x // per_byte] |= index << shift
            xor += row
        palette += [(0, 0, 0)] * (slots - len(palette))
        palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    mask = and_mask(pixels, size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette_bytes + bytes(xor) + mask


def main(argv):
    if len(argv) < 3:
        sys.exit(f"usage: {argv[0]} OUT.ico SIZE:BPP:PNG...")
    entries = []
    for arg in argv[2:]:
        size_text, bpp_text, path = arg.split(":", 2)
        size, bpp = int(size_text), int(bpp_text)
        if bpp not in (4, 8, 32) or not 0 < size <= 256:
            sys.exit(f"{arg}: unsupported size or depth")
        entries.append((size, bpp, dib_entry(read_rgba(path, size), size, bpp)))

    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    blobs = []
    for size, bpp, blob in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256,
                                 16 if bpp == 4 else 0, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(argv[1], "wb") as out:
        out.write(directory)
        for blob in blobs:
            out.write(blob)


if __name__ == "__main__":
    main(sys.argv)
