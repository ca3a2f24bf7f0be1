#!/usr/bin/python3
"""The game's desktop icon in the usual sizes, cut from the title picture's
castle and framed: writes dist/icons/hicolor/<N>x<N>/apps/velmarch.png.

Run from the repository root: /usr/bin/python3 tools/art/icon/make.py
(the title picture, Resources/images/title.jpg, comes from the art build)."""
import os
import sys

from PIL import Image, ImageDraw

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
# The castle on its hill in the 1366x768 title picture.
CROP = (700, 90, 1150, 540)
FRAME = (58, 44, 30, 255)
GOLD = (236, 196, 104, 255)


def icon(source, size):
    big = 512
    art = source.crop(CROP).resize((big, big), Image.LANCZOS).convert("RGBA")
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, big - 1, big - 1), radius=big // 7, fill=255)
    out = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    out.paste(art, (0, 0), mask)
    draw = ImageDraw.Draw(out)
    border = max(big // 40, 2)
    draw.rounded_rectangle((0, 0, big - 1, big - 1), radius=big // 7, outline=FRAME, width=border * 2)
    draw.rounded_rectangle((border * 2, border * 2, big - 1 - border * 2, big - 1 - border * 2),
                           radius=big // 7 - border * 2, outline=GOLD, width=border)
    return out if size == big else out.resize((size, size), Image.LANCZOS)


def main():
    root = os.getcwd()
    source = Image.open(os.path.join(root, "Resources", "images", "title.jpg")).convert("RGB")
    for size in SIZES:
        folder = os.path.join(root, "dist", "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon(source, size).save(os.path.join(folder, "velmarch.png"), optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
