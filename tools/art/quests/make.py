#!/usr/bin/python3
"""Quests and achievements: the quest givers' portraits and map badges
(atlas `quests`), the award-waiting mark, and the achievement medals
(plain files images/achievements/<event>_<tier>.png).

    make.py STAGE   writes STAGE/atlases/quests/... and STAGE/files/images/achievements/...
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
from paint import Canvas, P, coin, grain  # noqa: E402
import artlib  # noqa: E402

# Who gives quests: skin, clothes, what they wear on the head.
CHARACTERS = {
    "captain": {"skin": "#e0b48a", "cloth": P.UI_BLUE, "hat": P.METAL, "beard": "#6b4a2a"},
    "smith": {"skin": "#c98f62", "cloth": P.WOOD_DARK, "hat": None, "beard": "#3b2a1a"},
    "ranger": {"skin": "#e6c09a", "cloth": P.GRASS_DARK, "hat": P.GRASS, "beard": None},
    "mage": {"skin": "#ead2b5", "cloth": P.ARCANE, "hat": P.ARCANE, "beard": P.STONE_LIGHT},
}

TIERS = {"bronze": "#c07a3e", "silver": P.STONE_LIGHT, "gold": P.GOLD}
EVENTS = ["build_tower", "upgrade_tower", "upgrade_towermax", "sell_tower", "spend_gold",
          "collect_gold", "kill_enemies", "skip_enemies", "level_failed"]


def face(c, cx, cy, r, look):
    """A head and shoulders of radius r around (cx, cy)."""
    c.shape(c.ellipse(cx - r * 1.1, cy + r * 0.55, cx + r * 1.1, cy + r * 2.2), look["cloth"], texture=grain(5, 10, (2, 2)))
    c.shape(c.ellipse(cx - r * 0.62, cy - r * 0.7, cx + r * 0.62, cy + r * 0.75), look["skin"], grad=0.25)
    for dx in (-0.24, 0.24):
        c.paint(c.ellipse(cx + r * dx - r * 0.07, cy - r * 0.12, cx + r * dx + r * 0.07, cy + r * 0.02), P.OUTLINE)
    if look["beard"]:
        c.shape(c.poly([(cx - r * 0.58, cy + r * 0.15), (cx + r * 0.58, cy + r * 0.15), (cx + r * 0.3, cy + r * 0.85),
                        (cx, cy + r * 1.0), (cx - r * 0.3, cy + r * 0.85)]), look["beard"], width=1.5)
    else:
        c.paint(c.lines([(cx - r * 0.2, cy + r * 0.35), (cx, cy + r * 0.42), (cx + r * 0.2, cy + r * 0.35)], r * 0.06), P.OUTLINE)
    hat = look["hat"]
    if hat == P.METAL:  # a helmet
        c.shape(c.poly([(cx - r * 0.72, cy - r * 0.2), (cx - r * 0.6, cy - r * 0.8), (cx, cy - r * 1.05),
                        (cx + r * 0.6, cy - r * 0.8), (cx + r * 0.72, cy - r * 0.2)]), hat, grad=0.4)
        c.shape(c.poly([(cx + r * 0.1, cy - r * 1.0), (cx + r * 0.5, cy - r * 1.35), (cx + r * 0.6, cy - r * 1.15)]), P.UI_RED, width=1.5)
    elif hat == P.GRASS:  # a hood
        c.shape(c.poly([(cx - r * 0.85, cy + r * 0.4), (cx - r * 0.75, cy - r * 0.7), (cx, cy - r * 1.2),
                        (cx + r * 0.75, cy - r * 0.7), (cx + r * 0.85, cy + r * 0.4), (cx + r * 0.6, cy - r * 0.35),
                        (cx, cy - r * 0.72), (cx - r * 0.6, cy - r * 0.35)]), hat, width=1.5)
    elif hat == P.ARCANE:  # a pointed hat
        c.shape(c.poly([(cx - r * 0.95, cy - r * 0.45), (cx + r * 0.95, cy - r * 0.45), (cx + r * 0.2, cy - r * 1.6)]), hat, grad=0.35)
        c.shape(c.star(cx, cy - r * 0.95, r * 0.16, r * 0.07), P.GOLD, width=1)
    else:  # bare head and a hammer on the shoulder
        c.shape(c.rrect(cx + r * 0.7, cy + r * 0.1, cx + r * 0.82, cy + r * 1.3, 1), P.WOOD, width=1.5)
        c.shape(c.rrect(cx + r * 0.5, cy - r * 0.05, cx + r * 1.05, cy + r * 0.25, 2), P.STONE_DARK, width=1.5)


def portrait(name, size):
    c = Canvas(size, size)
    m = size * 0.04
    c.shape(c.ellipse(m, m, size - m, size - m), P.GOLD, shadow=True)
    inset = size * 0.09
    c.shape(c.ellipse(inset, inset, size - inset, size - inset), P.PARCHMENT, width=1, grad=-0.2)
    # the bust, clipped to the frame's window
    bust = Canvas(size, size)
    face(bust, size / 2, size * 0.46, size * 0.24, CHARACTERS[name])
    window = c.ellipse(inset + 2, inset + 2, size - inset - 2, size - inset - 2)
    layer = bust.img.copy()
    alpha = layer.getchannel("A")
    from PIL import ImageChops
    layer.putalpha(ImageChops.multiply(alpha, window))
    c.over(layer)
    return c


def award_mark():
    c = Canvas(30, 30)
    c.shape(c.ellipse(1, 1, 29, 29), P.UI_RED, shadow=True)
    c.shape(c.rrect(13, 6, 17, 18, 2), P.WHITE, outline=None, bevel=False)
    c.shape(c.ellipse(12.5, 20, 17.5, 25), P.WHITE, outline=None, bevel=False)
    return c


def medal_symbol(c, event, cx, cy, s):
    if event == "build_tower":
        c.shape(c.poly([(cx - s * 0.35, cy + s * 0.45), (cx - s * 0.25, cy - s * 0.25), (cx + s * 0.25, cy - s * 0.25),
                        (cx + s * 0.35, cy + s * 0.45)]), P.STONE, width=1.5)
        for dx in (-0.25, -0.05, 0.15):
            c.shape(c.rrect(cx + s * dx, cy - s * 0.45, cx + s * (dx + 0.12), cy - s * 0.22, 1), P.STONE, width=1.2)
    elif event in ("upgrade_tower", "upgrade_towermax"):
        c.shape(c.poly([(cx, cy - s * 0.5), (cx + s * 0.42, cy), (cx + s * 0.16, cy), (cx + s * 0.16, cy + s * 0.45),
                        (cx - s * 0.16, cy + s * 0.45), (cx - s * 0.16, cy), (cx - s * 0.42, cy)]), P.UI_GREEN, width=1.5)
        if event == "upgrade_towermax":
            c.shape(c.poly([(cx - s * 0.4, cy - s * 0.55), (cx - s * 0.25, cy - s * 0.8), (cx - s * 0.1, cy - s * 0.6),
                            (cx, cy - s * 0.85), (cx + s * 0.1, cy - s * 0.6), (cx + s * 0.25, cy - s * 0.8),
                            (cx + s * 0.4, cy - s * 0.55)]), P.GOLD, width=1.2)
    elif event == "sell_tower":
        coin(c, cx - s * 0.1, cy + s * 0.05, s * 0.32)
        c.shape(c.poly([(cx + s * 0.15, cy - s * 0.45), (cx + s * 0.5, cy - s * 0.2), (cx + s * 0.15, cy + s * 0.05)]), P.UI_GREEN, width=1.2)
    elif event == "spend_gold":
        for i in range(3):
            coin(c, cx, cy + s * (0.3 - 0.22 * i), s * 0.3, mark=(i == 2))
    elif event == "collect_gold":
        coin(c, cx - s * 0.18, cy + s * 0.12, s * 0.28)
        coin(c, cx + s * 0.18, cy - s * 0.12, s * 0.28)
    elif event == "kill_enemies":
        c.shape(c.poly([(cx - s * 0.4, cy + s * 0.4), (cx + s * 0.3, cy - s * 0.3), (cx + s * 0.42, cy - s * 0.42),
                        (cx + s * 0.36, cy - s * 0.22), (cx - s * 0.32, cy + s * 0.46)]), P.METAL, width=1.5, grad=0.5)
        c.shape(c.rrect(cx - s * 0.36, cy + s * 0.14, cx - s * 0.12, cy + s * 0.24, 1), P.GOLD_DARK, width=1.2)
    elif event == "skip_enemies":
        c.shape(c.rrect(cx - s * 0.42, cy - s * 0.4, cx - s * 0.22, cy + s * 0.45, 2), P.WOOD, width=1.5)
        c.shape(c.rrect(cx + s * 0.22, cy - s * 0.4, cx + s * 0.42, cy + s * 0.45, 2), P.WOOD, width=1.5)
        c.shape(c.poly([(cx - s * 0.12, cy - s * 0.15), (cx + s * 0.15, cy + s * 0.05), (cx - s * 0.12, cy + s * 0.25)]), P.UI_RED, width=1.2)
    else:  # level_failed: a cracked shield
        c.shape(c.poly([(cx - s * 0.4, cy - s * 0.42), (cx + s * 0.4, cy - s * 0.42), (cx + s * 0.36, cy + s * 0.1),
                        (cx, cy + s * 0.5), (cx - s * 0.36, cy + s * 0.1)]), P.UI_BLUE, width=1.5)
        c.paint(c.lines([(cx + s * 0.05, cy - s * 0.42), (cx - s * 0.08, cy - s * 0.1), (cx + s * 0.08, cy + s * 0.1),
                         (cx - s * 0.02, cy + s * 0.45)], s * 0.06), P.OUTLINE)


def medal(event, tier):
    c = Canvas(64, 64)
    c.shape(c.star(32, 33, 31, 26, points=12), TIERS[tier], shadow=True, grad=0.35)
    c.shape(c.ellipse(9, 10, 55, 56), P.UI_WOOD, width=1.5, texture=grain(9, 8, (2, 2)))
    medal_symbol(c, event, 32, 33, 40)
    return c


def main():
    stage = artlib.stage_from_argv()
    for name in CHARACTERS:
        artlib.save_frame(portrait(name, 128).result(), stage, "quests", "portrait_%s.png" % name)
        artlib.save_frame(portrait(name, 76).result(), stage, "quests", "icon_%s.png" % name)
    artlib.save_frame(award_mark().result(), stage, "quests", "award_mark.png")
    for event in EVENTS:
        for tier in TIERS:
            artlib.save_file(medal(event, tier).result(), stage, "images/achievements/%s_%s.png" % (event, tier))


if __name__ == "__main__":
    main()
