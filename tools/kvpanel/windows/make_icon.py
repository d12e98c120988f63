#!/usr/bin/env python3
"""Writes kvpanel.ico: a monitor showing a desktop with a window, in the
16-colour palette (32x32 and 16x16), as Windows 95 shows icons.

    python3 make_icon.py [output]   (default: kvpanel.ico beside this script)
"""
import os
import struct
import sys

# The 16 colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GREY, WHITE = 0, 4, 6, 7, 8, 15


def monitor(size):
    """Rows of palette indices (None: transparent), top row first."""
    s = size / 32.0
    px = [[None] * size for _ in range(size)]

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s) + 1):
            for x in range(int(x0 * s), int(x1 * s) + 1):
                px[y][x] = colour

    def frame(x0, y0, x1, y1, light, dark):
        box(x0, y0, x1, y0, light)
        box(x0, y0, x0, y1, light)
        box(x0, y1, x1, y1, dark)
        box(x1, y0, x1, y1, dark)

    box(1, 2, 30, 24, BLACK)          # case outline
    box(2, 3, 29, 23, SILVER)         # case
    frame(2, 3, 29, 23, WHITE, GREY)
    box(5, 6, 26, 20, BLACK)          # screen bezel
    box(6, 7, 25, 19, TEAL)           # the desktop
    box(9, 9, 20, 16, WHITE)          # a window on it
    box(9, 9, 20, 10, NAVY)           # its title bar
    box(12, 25, 19, 26, GREY)         # neck
    box(7, 27, 24, 30, BLACK)         # foot outline
    box(8, 28, 23, 29, SILVER)        # foot
    return px


def image(size):
    rows = monitor(size)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    xor_row = (size * 4 + 31) // 32 * 4
    and_row = (size + 31) // 32 * 4
    xor, mask = b'', b''
    for row in reversed(rows):  # bottom-up
        nibbles = [0 if c is None else c for c in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor += line.ljust(xor_row, b'\0')
        bits = 0
        line = b''
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                line += bytes([bits])
                bits = 0
        mask += line.ljust(and_row, b'\0')
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette + xor + mask


def icon():
    images = [image(32), image(16)]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in zip((32, 16), images):
        data += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(body), offset)
        offset += len(body)
    return data + b''.join(images)


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'kvpanel.ico')
    with open(out, 'wb') as f:
        f.write(icon())
