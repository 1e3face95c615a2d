#!/usr/bin/env python3
"""Draws the flag pictures of the shipped languages into data/LANGUAGE.

Each picture is a 48 x 48 Windows bitmap (24 bits, uncompressed). The flag itself is 40 x 26
pixels, centred, framed by a thin grey line and surrounded by the background colour. The options
dialog treats the colour of the bottom-left pixel as transparent, so the background colour must
never appear inside a flag.

Usage: scripts/make_flags.py [output directory]
"""

import struct
import sys
from pathlib import Path

SIZE = 48
FLAG_W, FLAG_H = 40, 26
LEFT, TOP = (SIZE - FLAG_W) // 2, (SIZE - FLAG_H) // 2

BACKGROUND = (248, 247, 237)
FRAME = (128, 128, 128)
WHITE = (255, 255, 255)


def vertical_bands(*colours):
    return lambda x, y: colours[x * len(colours) // FLAG_W]


def horizontal_bands(*weighted):
    """weighted: (colour, share) pairs from top to bottom."""
    total = sum(share for _, share in weighted)

    def draw(x, y):
        edge = 0
        for colour, share in weighted:
            edge += share
            if y * total < edge * FLAG_H:
                return colour
        return weighted[-1][0]

    return draw


def union_flag(x, y):
    blue, red = (1, 33, 105), (200, 16, 46)
    # Position relative to the centre, scaled so that the diagonals run corner to corner.
    cx, cy = x - (FLAG_W - 1) / 2, y - (FLAG_H - 1) / 2
    u, v = cx / FLAG_W, cy / FLAG_H
    if abs(cx) <= 2 or abs(cy) <= 2:
        return red
    if abs(cx) <= 4 or abs(cy) <= 4:
        return WHITE
    diagonal = min(abs(u - v), abs(u + v))
    if diagonal <= 0.035:
        return red
    if diagonal <= 0.085:
        return WHITE
    return blue


def plain_white(x, y):
    return WHITE


FLAGS = {
    "Italiano": vertical_bands((0, 140, 69), WHITE, (205, 33, 42)),
    "Deutsch": horizontal_bands(((0, 0, 0), 1), ((221, 0, 0), 1), ((255, 206, 0), 1)),
    "Español": horizontal_bands(((170, 21, 27), 1), ((241, 191, 0), 2), ((170, 21, 27), 1)),
    "English": union_flag,
    "DefaultFlag": plain_white,
}


def pixel(draw, x, y):
    fx, fy = x - LEFT, y - TOP
    if not (0 <= fx < FLAG_W and 0 <= fy < FLAG_H):
        return BACKGROUND
    if fx in (0, FLAG_W - 1) or fy in (0, FLAG_H - 1):
        return FRAME
    colour = draw(fx, fy)
    assert colour != BACKGROUND
    return colour


def bitmap(draw):
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(draw, x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row.ljust(row_bytes, b"\0")))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "LANGUAGE"
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in FLAGS.items():
        (out / f"{name}.bmp").write_bytes(bitmap(draw))


if __name__ == "__main__":
    main()
