#!/usr/bin/env python3
"""Draws the game's generated images into Resources/images.

Only the Python standard library is used (zlib and struct write the PNGs), so
the images can be rebuilt anywhere:  python3 tools/images/make_images.py
Each image is a small drawing function below; change it and run the script.
"""
import math
import os
import struct
import sys
import zlib

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top row down."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def square(x, y):
    # One white pixel: the scene stack scales and tints it into the dimming shadow.
    return (255, 255, 255, 255)


def waiting(x, y, size=64, outer=28.0, inner=20.0):
    # A ring whose opacity falls off around the circle: it reads as motion when rotated.
    cx = cy = (size - 1) / 2.0
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    coverage = max(0.0, min(1.0, outer + 0.5 - r)) * max(0.0, min(1.0, r - inner + 0.5))
    if coverage <= 0:
        return (255, 255, 255, 0)
    turn = (math.atan2(dy, dx) + math.pi) / (2 * math.pi)  # 0..1 around the ring
    alpha = int(round(255 * coverage * (0.15 + 0.85 * turn)))
    return (255, 255, 255, alpha)


IMAGES = [
    ("images/square.png", 1, 1, square),
    ("images/blocklayer/waiting.png", 64, 64, waiting),
]


def main():
    for name, width, height, draw in IMAGES:
        write_png(os.path.join(RESOURCES, name), width, height, lambda x, y: draw(x, y))
        print("wrote", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
