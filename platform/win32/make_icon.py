#!/usr/bin/env python3
"""Writes somorea.ico: the program's 32 x 32, 256-colour icon (a framed landscape), the same
picture as the Linux build draws. Run it again only to change the picture."""

import struct
import sys

SIZE = 32
PALETTE = [(0, 0, 0), (0x8b, 0x5a, 0x2b), (0x9c, 0xd3, 0xf5), (0x4c, 0x9a, 0x3c),
           (0xff, 0xd2, 0x3f)]
TRANSPARENT, FRAME, SKY, HILL, SUN = range(5)


def hill_top(x):
    """The hill's upper edge at column x: a quadratic curve from (5, 25) over (13, 14) to
    (27, 22)."""
    best = None
    for i in range(2001):
        t = i / 2000
        cx = (1 - t) ** 2 * 5 + 2 * (1 - t) * t * 13 + t * t * 27
        cy = (1 - t) ** 2 * 25 + 2 * (1 - t) * t * 14 + t * t * 22
        if best is None or abs(cx - x) < abs(best[0] - x):
            best = (cx, cy)
    return best[1]


def picture():
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]
    for y in range(4, 28):
        for x in range(2, 30):
            pixels[y][x] = FRAME
    for y in range(7, 25):
        for x in range(5, 27):
            pixels[y][x] = SKY
    for x in range(5, 27):
        top = hill_top(x + 0.5)
        for y in range(7, 25):
            if y + 0.5 >= top:
                pixels[y][x] = HILL
    for y in range(9, 16):
        for x in range(18, 25):
            if (x + 0.5 - 21) ** 2 + (y + 0.5 - 12) ** 2 <= 9:
                pixels[y][x] = SUN
    return pixels


def ico(pixels):
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (256 * 4 - len(palette))
    colours = b"".join(bytes(row) for row in reversed(pixels))
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, p in enumerate(row):
            if p == TRANSPARENT:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         len(colours) + len(mask), 0, 0, 256, 0)
    image = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "somorea.ico"
    with open(out, "wb") as f:
        f.write(ico(picture()))
