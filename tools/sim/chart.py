#!/usr/bin/python3
"""Draws the balance chart from the CSV velmarch-sim --campaign writes:
   chart.py balance.csv balance.png
Top: the automatic player's win rate per level, normal and hard side by side.
Bottom: the share of lives left (mean over the seeds) for the reference script
and the automatic player, per level and mode."""

import csv
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 1000, 620
LEFT, RIGHT = 70, 20
PANEL = ((40, 280), (340, 580))  # top and bottom of the two plots
COLOURS = {
    ("auto", "normal"): (70, 130, 200),
    ("auto", "hard"): (200, 80, 60),
    ("script", "normal"): (120, 180, 240),
    ("script", "hard"): (240, 150, 120),
}


def read(path):
    rows = {}
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            rows[(int(r["level"]), r["mode"], r["player"])] = r
    return rows


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: chart.py balance.csv balance.png\n")
        return 2
    rows = read(argv[1])
    levels = sorted({k[0] for k in rows})
    if not levels:
        sys.stderr.write("chart.py: no rows in %s\n" % argv[1])
        return 1
    img = Image.new("RGB", (W, H), (250, 247, 240))
    d = ImageDraw.Draw(img)
    font = ImageFont.load_default()
    slot = (W - LEFT - RIGHT) / len(levels)

    def axes(top, bottom, title):
        d.text((LEFT, top - 30), title, fill=(30, 30, 30), font=font)
        for k in range(0, 5):
            y = bottom - (bottom - top) * k / 4
            d.line((LEFT, y, W - RIGHT, y), fill=(215, 210, 200))
            d.text((LEFT - 40, y - 6), "%d%%" % (k * 25), fill=(80, 80, 80), font=font)
        d.line((LEFT, top, LEFT, bottom), fill=(60, 60, 60))
        d.line((LEFT, bottom, W - RIGHT, bottom), fill=(60, 60, 60))
        for i, lv in enumerate(levels):
            d.text((LEFT + slot * i + slot / 2 - 4, bottom + 6), str(lv), fill=(40, 40, 40), font=font)

    def bar(top, bottom, i, j, n, value, colour):
        width = slot * 0.8 / n
        x0 = LEFT + slot * i + slot * 0.1 + width * j
        y = bottom - (bottom - top) * max(0.0, min(1.0, value))
        d.rectangle((x0, y, x0 + width - 2, bottom), fill=colour)

    top, bottom = PANEL[0]
    axes(top, bottom, "automatic player: win rate per level (normal, hard)")
    series = [("auto", "normal"), ("auto", "hard")]
    for i, lv in enumerate(levels):
        for j, key in enumerate(series):
            r = rows.get((lv, key[1], key[0]))
            if r and int(r["runs"]) > 0:
                bar(top, bottom, i, j, len(series), int(r["wins"]) / int(r["runs"]), COLOURS[key])

    top, bottom = PANEL[1]
    axes(top, bottom, "lives left, share of the starting lives (script normal, script hard, auto normal, auto hard)")
    series = [("script", "normal"), ("script", "hard"), ("auto", "normal"), ("auto", "hard")]
    for i, lv in enumerate(levels):
        for j, key in enumerate(series):
            r = rows.get((lv, key[1], key[0]))
            if r and int(r["starting_lives"]) > 0:
                bar(top, bottom, i, j, len(series), float(r["lives_left"]) / int(r["starting_lives"]), COLOURS[key])

    x = LEFT
    for key, colour in COLOURS.items():
        d.rectangle((x, H - 22, x + 12, H - 10), fill=colour)
        label = "%s %s" % key
        d.text((x + 16, H - 22), label, fill=(40, 40, 40), font=font)
        x += 30 + 7 * len(label)
    d.text((W - 200, H - 22), "x: level index", fill=(90, 90, 90), font=font)
    img.save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
