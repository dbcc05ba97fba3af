#!/usr/bin/env python3
"""Writes somorea.ico: the program's icon (a framed landscape, the picture the Linux build draws)
at 16, 20, 24, 32, 40, 48, 64 and 256 pixels, the sizes the shell asks for from 96 to 192 dpi
(small and large icons, the taskbar, the tray) and in Explorer's views. The 32-pixel image is the
settings window's pixel picture; the others are the same shapes on a 32-unit grid, drawn at their
size with smoothed edges. The 256-pixel image is stored as PNG, as Windows expects of that size.
Run it again only to change the picture."""

import math
import struct
import sys
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
FRAME = (0x8b, 0x5a, 0x2b)
SKY = (0x9c, 0xd3, 0xf5)
HILL = (0x4c, 0x9a, 0x3c)
SUN = (0xff, 0xd2, 0x3f)
SAMPLES = 4  # per pixel and axis, for the smoothed sizes


def hill_top(x):
    """The hill's upper edge at x: the quadratic curve from (5, 25) over (13, 14) to (27, 22),
    which is x = 5 + 16t + 6t², y = 25 - 22t + 19t²."""
    t = (-16 + math.sqrt(256 - 24 * (5 - x))) / 12
    return 25 - 22 * t + 19 * t * t


def colour_at(x, y):
    """The drawing's colour at a point of the 32-unit grid, or None outside it."""
    if (x - 21) ** 2 + (y - 12) ** 2 <= 9:
        return SUN
    if 5 <= x < 27 and 7 <= y < 25:
        return HILL if y >= hill_top(x) else SKY
    if 2 <= x < 30 and 4 <= y < 28:
        return FRAME
    return None


def pixel_picture():
    """The 32 x 32 picture, pixel for pixel as the settings window's icon has it: each pixel
    takes the colour at its centre."""
    return [[colour_at(x + 0.5, y + 0.5) for x in range(32)] for y in range(32)]


def drawn(size):
    """Rows of (r, g, b, a) pixels of the picture at a size."""
    if size == 32:
        return [[(*c, 255) if c else (0, 0, 0, 0) for c in row] for row in pixel_picture()]
    rows = []
    scale = 32 / size
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = n = 0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    c = colour_at((px + (i + 0.5) / SAMPLES) * scale,
                                  (py + (j + 0.5) / SAMPLES) * scale)
                    if c:
                        r, g, b, n = r + c[0], g + c[1], b + c[2], n + 1
            row.append((round(r / n), round(g / n), round(b / n),
                        round(255 * n / SAMPLES ** 2)) if n else (0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_image(rows):
    """A 32-bit icon image: the header, the colours bottom-up (BGRA) and the AND mask."""
    size = len(rows)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colours) + len(mask),
                         0, 0, 0, 0)
    return header + colours + mask


def png_image(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico():
    images = [png_image(drawn(s)) if s >= 256 else bmp_image(drawn(s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "somorea.ico"
    with open(target, "wb") as f:
        f.write(ico())
