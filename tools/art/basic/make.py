"""The framework's own plain images: the dimming square and the waiting spinner."""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import artlib  # noqa: E402


def square():
    # One white pixel: the scene stack scales and tints it into the dimming shadow.
    return Image.new("RGBA", (1, 1), (255, 255, 255, 255))


def waiting(size=64, outer=28.0, inner=20.0):
    # A ring whose opacity falls off around the circle: it reads as motion when rotated.
    c = (size - 1) / 2.0
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    dx, dy = x - c, y - c
    r = np.hypot(dx, dy)
    coverage = np.clip(outer + 0.5 - r, 0, 1) * np.clip(r - inner + 0.5, 0, 1)
    turn = (np.arctan2(dy, dx) + np.pi) / (2 * np.pi)
    alpha = np.round(255 * coverage * (0.15 + 0.85 * turn)).astype(np.uint8)
    pixels = np.full((size, size, 4), 255, dtype=np.uint8)
    pixels[..., 3] = alpha
    return Image.fromarray(pixels, "RGBA")


def main():
    stage = artlib.stage_from_argv()
    artlib.save_file(square(), stage, "images/square.png")
    artlib.save_file(waiting(), stage, "images/blocklayer/waiting.png")


if __name__ == "__main__":
    main()
