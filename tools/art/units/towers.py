"""Towers and tower places.

Every frame of one tower shares one 144x144 canvas with the ground centre at
(72, 112), so the base, the turning top and the firing frames lie over each
other without offsets. Level 1 is wood, level 2 stone, level 3 stone with gold
and crystal; each level is also bigger and carries more ornament.
"""

import math
import random

import palette as P
from kit import Defs, Frame, Pen, f, polar, render

W, H = 144, 144
GX, GY = 72, 112
ANGLES = list(range(0, 360, 45))
TURNING = ("archer", "mortar", "ballista", "flame")
STILL = ("frost", "tesla", "arcane", "poison")
KINDS = ("archer", "mortar", "frost", "tesla", "flame", "arcane", "ballista", "poison")

# The kind's own colour (roof, banner, glow): part of the silhouette story, never all of it.
ACCENT = {
    "archer": P.UI_GREEN, "mortar": P.UI_RED, "frost": P.ICE_DARK, "tesla": P.UI_BLUE,
    "flame": P.FIRE, "arcane": P.ARCANE, "ballista": P.WOOD_DARK, "poison": P.POISON,
}
SCALE = {1: 0.92, 2: 1.04, 3: 1.16}


def wall_colour(level):
    return {1: P.WOOD, 2: P.STONE, 3: P.STONE_LIGHT}[level]


def cylinder(p, cx, ground, w, h, level, rim=True, flare=0.0):
    """A round tower body seen from above at three-quarter: front wall, top deck."""
    rx, ry = w / 2, w * 0.28
    top = ground - h
    col = wall_colour(level)
    bx = rx * (1 + flare)
    # wall: bottom ellipse arc + sides
    p.path("M %s %s L %s %s A %s %s 0 0 0 %s %s L %s %s Z" % (
        f(cx - bx), f(ground), f(cx - rx), f(top), f(rx), f(ry), f(cx + rx), f(top), f(cx + bx), f(ground)), None, line=False)
    p.path("M %s %s L %s %s L %s %s L %s %s A %s %s 0 0 1 %s %s Z" % (
        f(cx - rx), f(top), f(cx + rx), f(top), f(cx + bx), f(ground), f(cx + bx), f(ground), f(bx), f(ry), f(cx - bx), f(ground)),
        p.d.grad(col, 0.3, 0.55))
    rnd = random.Random(int(w * 10 + h + level))
    if level == 1:
        # planks and two rope bands
        n = max(4, int(w / 8))
        for i in range(1, n):
            t = i / n
            x = cx - rx + 2 * rx * t
            xb = cx - bx + 2 * bx * t
            dy = ry * math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2))
            p.line([(x, top + dy), (xb, ground + dy * (bx / rx))], P.WOOD_DARK, 1.1, opacity=0.8)
        for yy in (top + h * 0.3, top + h * 0.75):
            p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="3.6"/>' % (
                f(cx - rx), f(yy), f(rx), f(ry), f(cx + rx), f(yy), P.OUTLINE))
            p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="2.2"/>' % (
                f(cx - rx), f(yy), f(rx), f(ry), f(cx + rx), f(yy), P.DIRT_LIGHT))
    else:
        # brick courses
        rows = max(3, int(h / 7))
        for r_ in range(1, rows):
            yy = top + h * r_ / rows
            p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="1" opacity="0.7"/>' % (
                f(cx - rx), f(yy), f(rx), f(ry), f(cx + rx), f(yy), P.STONE_DARK))
            off = (r_ % 2) * 0.5
            for k in range(5):
                ang = math.pi * (k + off + 0.5) / 5
                x = cx - rx * math.cos(ang)
                y0 = yy + ry * math.sin(ang)
                p.line([(x, y0 - h / rows + 1), (x, y0 - 1)], P.STONE_DARK, 1, opacity=0.6)
        for _ in range(3):
            x = cx + rnd.uniform(-rx * 0.7, rx * 0.7)
            y = top + rnd.uniform(h * 0.2, h * 0.9) + ry * 0.6
            p.ellipse(x, y, 2.2, 1.3, P.STONE_DARK, line=False, flat=True, opacity=0.5)
        if level == 3:
            for yy, thick in ((top + 3, 3.2), (ground - 2, 3.2)):
                p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="%s"/>' % (
                    f(cx - rx + 0.5), f(yy), f(rx), f(ry), f(cx + rx - 0.5), f(yy), P.GOLD_DARK, f(thick + 1.4)))
                p.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="%s"/>' % (
                    f(cx - rx + 0.5), f(yy - 0.6), f(rx), f(ry), f(cx + rx - 0.5), f(yy - 0.6), P.GOLD, f(thick - 1)))
    # light edge on the left, dark on the right
    p.line([(cx - rx + 1.5, top + 2), (cx - bx + 1.5, ground - 1)], P.light(col, 0.5), 1.4, opacity=0.7)
    # deck
    if rim:
        deck = {1: P.WOOD_LIGHT, 2: P.STONE_LIGHT, 3: P.STONE_LIGHT}[level]
        p.ellipse(cx, top, rx, ry, deck)
        p.ellipse(cx, top + 1, rx * 0.78, ry * 0.72, P.shade(deck, 0.82), flat=True, line=False)
    return top, rx, ry


def crenels(p, cx, top, rx, ry, level, n=8, hgt=6):
    """Battlements round the deck edge; the back ones first."""
    col = {1: P.WOOD_LIGHT, 2: P.STONE, 3: P.STONE_LIGHT}[level]
    items = []
    for k in range(n):
        a = 2 * math.pi * (k + 0.5) / n
        x = cx + rx * 0.9 * math.cos(a)
        y = top + ry * 0.9 * math.sin(a)
        items.append((y, x))
    items.sort()
    for y, x in items:
        if level == 1:
            p.poly([(x - 2.6, y + 1), (x - 2.6, y - hgt), (x, y - hgt - 3), (x + 2.6, y - hgt), (x + 2.6, y + 1)], col)
        else:
            p.rect(x - 3.2, y - hgt, 6.4, hgt + 1.5, col, r=0.8)
            if level == 3:
                p.rect(x - 3.2, y - hgt - 1.4, 6.4, 2.2, P.GOLD, r=0.6, width=1)


def banner(p, x, y, colour, level, flip=False):
    s = -1 if flip else 1
    p.line([(x, y), (x, y - 22)], P.WOOD_DARK, 2.2)
    p.line([(x, y), (x, y - 22)], P.WOOD_LIGHT, 1)
    p.path("M %s %s L %s %s L %s %s L %s %s Z" % (f(x), f(y - 21), f(x + s * 12), f(y - 18), f(x + s * 9), f(y - 15.5),
                                                   f(x), f(y - 13)), colour)
    if level == 3:
        p.circle(x, y - 23, 1.8, P.GOLD, width=0.9)


def gem(p, x, y, s, colour):
    p.poly([(x, y - s * 1.4), (x + s, y), (x, y + s * 1.1), (x - s, y)], colour)
    p.poly([(x, y - s * 1.4), (x - s, y), (x - s * 0.2, y - s * 0.1)], P.light(colour, 0.6), line=False, flat=True)


# --- turning tops: drawn pointing right around (0, 0) ---

def top_archer(p, level, firing):
    """A hooded archer seen from above, drawing a bow that points right."""
    s = SCALE[level]
    cloak = ACCENT["archer"]
    hand = P.DIRT_LIGHT
    draw = -1 if firing else -5
    bx = 11 * s
    # cloak over the shoulders, the quiver on the back
    p.ellipse(-2 * s, 0, 7 * s, 10 * s, cloak)
    if level >= 2:
        p.rect(-10 * s, 2 * s, 7 * s, 4 * s, P.WOOD_DARK, r=1.5, width=1)
        for dy in (2.6, 4.4):
            p.line([(-10 * s, dy * s), (-13 * s, dy * s)], P.WHITE, 1.1)
    # bow
    wood = P.GOLD if level == 3 else (P.WOOD_LIGHT if level == 1 else P.WOOD)
    bow = "M %s %s Q %s 0 %s %s" % (f(bx - 3 * s), f(-14 * s), f(bx + 8 * s), f(bx - 3 * s), f(14 * s))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="4.4" stroke-linecap="round"/>' % (bow, P.OUTLINE))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % (bow, wood))
    sx = bx + draw * s
    p.line([(bx - 3 * s, -14 * s), (sx, 0), (bx - 3 * s, 14 * s)], P.BONE, 1)
    if not firing:
        p.line([(sx, 0), (bx + 13 * s, 0)], P.WOOD_DARK, 1.8)
        p.poly([(bx + 12 * s, -2.4), (bx + 17 * s, 0), (bx + 12 * s, 2.4)], P.METAL, width=0.8)
    else:
        p.line([(bx + 10 * s, 0), (bx + 24 * s, 0)], P.WHITE, 1.2, opacity=0.6)
    # arms: the front one holds the bow, the back one the string
    p.limb((0, -5 * s), (bx + 1.5 * s, -1 * s), 3.2, P.shade(cloak, 0.85))
    p.limb((0, 5 * s), (sx - 1, 1 * s), 3.2, P.shade(cloak, 0.85))
    p.circle(bx + 1.5 * s, -1 * s, 2, hand, width=1)
    p.circle(sx - 1, 1 * s, 2, hand, width=1)
    # hood, its point trailing behind
    p.poly([(-3 * s, -4 * s), (-10 * s, 0), (-3 * s, 4 * s)], P.shade(cloak, 0.8))
    p.circle(0, 0, 5.5 * s, cloak)
    p.ellipse(1.5 * s, 0, 2.6 * s, 3.4 * s, P.shade(cloak, 0.55), line=False, flat=True)


def top_mortar(p, level, firing, angle, px, py):
    """A squat mortar on a turntable, its muzzle raised high and leaning toward the target.

    Drawn in screen space: the barrel points up out of the picture, so it cannot
    simply be turned like the flat weapons."""
    s = SCALE[level] * 1.55
    metal = P.STONE_DARK if level < 3 else P.GOLD_DARK
    band = {1: P.METAL, 2: P.METAL, 3: P.GOLD}[level]
    dx, dy = math.cos(math.radians(angle)), -math.sin(math.radians(angle)) * 0.78
    p.ellipse(px, py + 2, 11 * s, 7 * s, P.WOOD if level == 1 else P.STONE_DARK)
    p.ellipse(px, py + 1, 8 * s, 5 * s, P.WOOD_LIGHT if level == 1 else P.STONE)
    kick = -2 if firing else 0
    mx, my = px + dx * (8 + kick) * s, py + dy * (8 + kick) * s - 8 * s
    # barrel: a tapered tube from the breech to the raised muzzle
    nx, ny = -(my - py), (mx - px)
    n = math.hypot(nx, ny) or 1
    nx, ny = nx / n, ny / n
    p.poly([(px + nx * 6 * s, py + ny * 6 * s), (mx + nx * 5 * s, my + ny * 5 * s), (mx - nx * 5 * s, my - ny * 5 * s),
            (px - nx * 6 * s, py - ny * 6 * s)], metal)
    for k in (0.35, 0.7):
        bx, by = px + (mx - px) * k, py + (my - py) * k
        w_ = 6 * s - k * 1.2 * s
        p.line([(bx + nx * w_, by + ny * w_), (bx - nx * w_, by - ny * w_)], band, 2)
    p.circle(px, py, 4.2 * s, metal)
    p.ellipse(mx, my, 5.6 * s, 4.2 * s, band)
    p.ellipse(mx, my, 3.8 * s, 2.8 * s, P.OUTLINE, flat=True, line=False)
    if firing:
        for i, (ox, oy, r) in enumerate(((0, -5, 5), (-5, -10, 4), (4, -12, 4.5), (0, -16, 3.4))):
            p.circle(mx + ox * s * 0.6, my + oy * s * 0.6, r * s * 0.6, P.STONE_LIGHT if i else P.FIRE_LIGHT, width=1)
        p.ellipse(mx, my, 3.4 * s, 2.4 * s, P.FIRE, line=False, flat=True)


def top_ballista(p, level, firing):
    s = SCALE[level]
    wood = {1: P.WOOD_LIGHT, 2: P.WOOD, 3: P.WOOD_DARK}[level]
    p.rect(-14 * s, -5 * s, 28 * s, 10 * s, wood, r=2)  # stock
    p.rect(-16 * s, -3.5 * s, 5 * s, 7 * s, P.METAL, r=1)
    reach = 3 if firing else -3
    for sgn in (-1, 1):
        tip = (reach * s + 2, sgn * 22 * s)
        p.add('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (
            f(8 * s), f(sgn * 3), f(12 * s), f(sgn * 12 * s), f(tip[0]), f(tip[1]), P.OUTLINE))
        p.add('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="2.8" stroke-linecap="round"/>' % (
            f(8 * s), f(sgn * 3), f(12 * s), f(sgn * 12 * s), f(tip[0]), f(tip[1]), P.GOLD if level == 3 else wood))
    string_x = (reach + 2) * s if firing else -10 * s
    p.line([(reach * s + 2, -22 * s), (string_x, 0), (reach * s + 2, 22 * s)], P.BONE, 1)
    if not firing:
        p.line([(-10 * s, 0), (20 * s, 0)], P.WOOD_DARK, 2.6)
        p.poly([(20 * s, -3.2), (27 * s, 0), (20 * s, 3.2)], P.METAL, width=0.9)
        p.poly([(-10 * s, 0), (-14 * s, -3), (-12 * s, 0), (-14 * s, 3)], BANNER_FEATHER, width=0.8)
    else:
        p.line([(18 * s, 0), (34 * s, 0)], P.WHITE, 1.4, opacity=0.6)
    p.circle(8 * s, 0, 3 * s, P.METAL if level < 3 else P.GOLD)


BANNER_FEATHER = P.UI_RED


def top_flame(p, level, firing):
    s = SCALE[level]
    metal = P.STONE_DARK if level < 3 else P.GOLD_DARK
    p.circle(-2, 0, 11 * s, P.WOOD_DARK if level == 1 else P.STONE_DARK)
    p.circle(-4, 0, 7 * s, P.FIRE)  # fuel tank
    p.circle(-5, -2, 3 * s, P.FIRE_LIGHT, line=False)
    # dragon-jaw nozzle: a pipe ending in open teeth
    p.rect(0, -3.5 * s, 16 * s, 7 * s, metal, r=2)
    p.poly([(14 * s, -6 * s), (22 * s, -5 * s), (20 * s, -1), (14 * s, -1)], P.GOLD if level > 1 else P.METAL)
    p.poly([(14 * s, 6 * s), (22 * s, 5 * s), (20 * s, 1), (14 * s, 1)], P.GOLD if level > 1 else P.METAL)
    p.circle(15 * s, -4.5 * s, 1.2, P.FIRE_LIGHT, line=False)
    if firing:
        p.path("M %s 0 Q %s %s %s 0 Q %s %s %s 0 Z" % (f(19 * s), f(30 * s), f(-12 * s), f(44 * s), f(30 * s),
                                                     f(12 * s), f(19 * s)), P.FIRE, width=1)
        p.path("M %s 0 Q %s %s %s 0 Q %s %s %s 0 Z" % (f(19 * s), f(27 * s), f(-6 * s), f(36 * s), f(27 * s),
                                                     f(6 * s), f(19 * s)), P.FIRE_LIGHT, line=False)
    else:
        p.circle(21 * s, 0, 2.2 * s, P.FIRE_LIGHT, line=False)


TOP = {"archer": top_archer, "ballista": top_ballista, "flame": top_flame}


# --- bases ---

def base_generic(p, kind, level):
    s = SCALE[level]
    w = {"archer": 52, "mortar": 66, "ballista": 62, "flame": 54}[kind] * s
    h = {"archer": 40, "mortar": 18, "ballista": 20, "flame": 30}[kind] * s + (level - 1) * 3
    if kind == "ballista":
        return base_square(p, level, w, h)
    top, rx, ry = cylinder(p, GX, GY, w, h, level, flare=0.08 if kind != "mortar" else 0.12)
    if kind == "archer":
        crenels(p, GX, top, rx, ry, level, n=8 + 2 * level, hgt=5 + level)
        # arrow slits and a banner
        for dx in (-rx * 0.45, rx * 0.35):
            p.rect(GX + dx - 1.6, top + h * 0.35 + ry * 0.5, 3.2, 8 * s, P.OUTLINE, r=1.5, flat=True, line=False)
        if level >= 2:
            banner(p, GX - rx + 4, top + 2, ACCENT[kind], level, flip=True)
        if level == 3:
            banner(p, GX + rx - 4, top + 2, ACCENT[kind], level)
            gem(p, GX, top + h * 0.45 + ry, 3.2, P.ARCANE_LIGHT)
    elif kind == "mortar":
        # wheels of shot stacked in front
        for i, dx in enumerate((-rx * 0.75, rx * 0.75)):
            for k in range(2 if level == 1 else 3):
                p.circle(GX + dx + (k - 1) * 4.2, GY + 1 - (0 if k != 1 else 3.5), 2.6, P.STONE_DARK, width=1)
        if level >= 2:
            p.rect(GX - 7, top + h * 0.4 + ry, 14, 5, P.UI_RED, r=1)
        if level == 3:
            gem(p, GX, top + h * 0.35 + ry + 1, 2.6, P.GOLD)
    elif kind == "flame":
        # glowing furnace door
        p.path("M %s %s L %s %s A 6 6 0 0 1 %s %s L %s %s Z" % (
            f(GX - 6 * s), f(GY + ry - 2), f(GX - 6 * s), f(GY + ry - 10 * s), f(GX + 6 * s), f(GY + ry - 10 * s),
            f(GX + 6 * s), f(GY + ry - 2)), P.OUTLINE, flat=True)
        p.path("M %s %s L %s %s A 4 4 0 0 1 %s %s L %s %s Z" % (
            f(GX - 4 * s), f(GY + ry - 3), f(GX - 4 * s), f(GY + ry - 9 * s), f(GX + 4 * s), f(GY + ry - 9 * s),
            f(GX + 4 * s), f(GY + ry - 3)), P.FIRE, line=False)
        p.ellipse(GX, GY + ry - 4, 3 * s, 2, P.FIRE_LIGHT, line=False, flat=True)
        for dx in (-rx - 1, rx + 1):
            p.rect(GX + dx - 2.5, top + 4, 5, h - 2, P.STONE_DARK if level > 1 else P.WOOD_DARK, r=1.5)
            if level == 3:
                p.circle(GX + dx, top + 3, 2.6, P.GOLD, width=1)
    return top


def base_square(p, level, w, h):
    """A square siege platform (the ballista): a box seen from above."""
    col = wall_colour(level)
    d = w * 0.42
    x0, x1 = GX - w / 2, GX + w / 2
    top = GY - h
    p.poly([(x0, top), (x1, top), (x1, GY), (x0, GY)], col)
    p.poly([(x0, top), (x1, top), (x1 - 4, top - d), (x0 + 4, top - d)], P.light(col, 0.25))
    if level == 1:
        for i in range(1, 6):
            x = x0 + w * i / 6
            p.line([(x, top + 1), (x, GY - 1)], P.WOOD_DARK, 1, opacity=0.8)
        p.line([(x0 + 2, top + 2), (x1 - 2, GY - 2)], P.WOOD_DARK, 2)
        p.line([(x1 - 2, top + 2), (x0 + 2, GY - 2)], P.WOOD_DARK, 2)
    else:
        for r_ in range(1, 3):
            yy = top + h * r_ / 3
            p.line([(x0 + 1, yy), (x1 - 1, yy)], P.STONE_DARK, 1, opacity=0.7)
            for k in range(5):
                x = x0 + w * (k + 0.5 * (r_ % 2) + 0.25) / 5
                p.line([(x, yy - h / 3 + 1), (x, yy - 1)], P.STONE_DARK, 1, opacity=0.6)
        if level == 3:
            p.rect(x0 - 1, top - 2, w + 2, 4, P.GOLD, r=1, width=1)
            gem(p, GX, top + h * 0.55, 3, P.UI_RED)
    # corner posts
    for x in (x0 + 3, x1 - 3):
        p.rect(x - 3, top - d * 0.8 - 4, 6, d * 0.8 + h + 2, P.WOOD_DARK if level == 1 else P.STONE_DARK, r=1.5)
        if level >= 2:
            p.circle(x, top - d * 0.8 - 5, 3.5, P.GOLD if level == 3 else P.METAL, width=1)
    return top - d / 2


def still_tower(p, kind, level, state):
    """Towers that do not turn. state: 'base' draws the body, 'idle'/'fire' the top piece."""
    s = SCALE[level]
    t = {"frost": 44, "tesla": 50, "arcane": 52, "poison": 28}[kind] * s + (level - 1) * 3
    w = {"frost": 50, "tesla": 40, "arcane": 38, "poison": 60}[kind] * s
    top = GY - t
    ry = w * 0.28
    if state == "base":
        if kind == "poison":
            # a cauldron: a round-bellied pot on stone feet
            for dx in (-w * 0.35, w * 0.35):
                p.rect(GX + dx - 3, GY - 8, 6, 10, P.STONE_DARK, r=1.5)
            metal = {1: P.WOOD, 2: P.STONE_DARK, 3: P.GOLD_DARK}[level]
            p.path("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
                f(GX - w / 2), f(top), f(GX - w * 0.62), f(GY - 2), f(GX - w * 0.2), f(GY + 4), f(GX), f(GY + 4),
                f(GX + w * 0.2), f(GY + 4), f(GX + w * 0.62), f(GY - 2), f(GX + w / 2), f(top)), metal)
            p.add('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="2" opacity="0.6"/>' % (
                f(GX - w * 0.42), f(top + 6), f(GX - w * 0.5), f(GY - 8), f(GX - w * 0.25), f(GY - 1), f(GX - w * 0.08),
                f(GY), P.STONE_LIGHT))
            if level == 1:
                # a wooden vat: staves and two iron hoops
                for k in range(1, 6):
                    x = GX - w * 0.45 + w * 0.9 * k / 6
                    p.line([(x, top + 3), (x + (x - GX) * 0.15, GY - 2)], P.WOOD_DARK, 1, opacity=0.8)
                for yy in (top + 6, GY - 8):
                    p.rect(GX - w * 0.53, yy, w * 1.06, 3, P.STONE_DARK, r=1.5, width=1)
            else:
                p.rect(GX - w * 0.52, top + 5, w * 1.04, 3.5, P.WOOD if level == 2 else P.GOLD, r=1.5, width=1)
            if level == 3:
                p.circle(GX, top + 16, 4.5, P.BONE, width=1)  # skull badge
                p.circle(GX - 1.6, top + 15.5, 1.1, P.OUTLINE, line=False, flat=True)
                p.circle(GX + 1.6, top + 15.5, 1.1, P.OUTLINE, line=False, flat=True)
            p.ellipse(GX, top, w / 2 + 2, ry + 1.5, {1: P.WOOD_LIGHT, 2: P.STONE, 3: P.GOLD}[level])
            p.ellipse(GX, top + 0.5, w / 2 - 2, ry - 1.5, P.shade(P.POISON, 0.55), flat=True)
            for dx in (-w * 0.5 - 2, w * 0.5 + 2):
                p.circle(GX + dx, top + 3, 2.6, P.METAL, width=1)
            return
        if kind == "arcane":
            # slender spire: a tapering shaft on a round foot
            cylinder(p, GX, GY, w + 10 * s, 10 * s, level)
            col = wall_colour(level) if level > 1 else P.STONE
            p.poly([(GX - w * 0.32, GY - 10 * s), (GX - w * 0.2, top + 8), (GX + w * 0.2, top + 8), (GX + w * 0.32, GY - 10 * s)], col)
            for k in range(1, 4):
                yy = GY - 10 * s - (t - 18 * s) * k / 4
                p.line([(GX - w * 0.28 + k, yy), (GX + w * 0.28 - k, yy)], P.STONE_DARK, 1, opacity=0.6)
            p.rect(GX - 2, GY - 10 * s - (t - 18 * s) * 0.65, 4, 9, P.ARCANE, r=2, width=1)
            # claw prongs that hold the orb
            for sgn in (-1, 1):
                p.path("M %s %s Q %s %s %s %s" % (f(GX + sgn * w * 0.2), f(top + 9), f(GX + sgn * w * 0.45), f(top - 2),
                                                 f(GX + sgn * w * 0.18), f(top - 12)), None)
                p.add('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
                    f(GX + sgn * w * 0.2), f(top + 9), f(GX + sgn * w * 0.45), f(top - 2), f(GX + sgn * w * 0.18),
                    f(top - 12), P.GOLD if level == 3 else P.STONE_DARK))
            if level >= 2:
                for sgn in (-1, 1):
                    gem(p, GX + sgn * (w * 0.5 + 5 * s), GY - 12 * s, 2.4, P.ARCANE_LIGHT)
            return
        if kind == "tesla":
            # tall narrow pylon with copper coils
            top2, rx, ry2 = cylinder(p, GX, GY, w, 14 * s, level)
            mast = {1: P.WOOD_DARK, 2: P.STONE_DARK, 3: P.STONE_DARK}[level]
            p.poly([(GX - 7 * s, top2 + 2), (GX - 4 * s, top + 6), (GX + 4 * s, top + 6), (GX + 7 * s, top2 + 2)], mast)
            n = 3 + level
            for k in range(n):
                yy = top2 - (top2 - top - 8) * (k + 0.5) / n
                ww = 7 * s - 2.5 * s * k / n
                p.ellipse(GX, yy, ww + 2, 2.2, P.GOLD_DARK if level < 3 else P.GOLD, width=1)
            for sgn in (-1, 1):
                p.line([(GX + sgn * rx * 0.7, top2 + 2), (GX + sgn * 3, top + 10)], P.METAL, 1.4)
            return
        # frost: a stone well with a ring of icicles round its rim
        top2, rx, ry2 = cylinder(p, GX, GY, w, t - 14 * s, level)
        icecol = P.ICE
        for k in range(7):
            x = GX - rx + 6 + (2 * rx - 12) * k / 6
            ln = 6 + (k % 3) * 2.5
            yy = top2 + ry2 * math.sqrt(max(0, 1 - ((x - GX) / rx) ** 2)) - 1
            p.poly([(x - 2.4, yy), (x + 2.4, yy), (x, yy + ln)], icecol, width=1)
        if level >= 2:
            for sgn in (-1, 1):
                p.poly([(GX + sgn * (rx - 2), top2 + 2), (GX + sgn * (rx + 5), top2 - 14 * s), (GX + sgn * (rx - 6), top2 - 2)],
                       P.ICE_DARK, width=1)
        if level == 3:
            gem(p, GX, top2 + ry2 + 7, 3, P.ICE_DARK)
        return

    firing = state == "fire"
    if kind == "frost":
        top2 = GY - (t - 14 * s)
        cy = top2 - 10 * s
        glow = P.LIGHTNING if firing else P.ICE
        if firing:
            p.circle(GX, cy, 18 * s, p.d.radial(P.WHITE, P.ICE, "frostburst", 0.9, 0.0), line=False)
        spikes = [(0, 16), (-6, 11), (6, 12), (-11, 7), (11, 7)] if level > 1 else [(0, 13), (-6, 9), (6, 9)]
        if level == 3:
            spikes += [(-3, 18), (3, 17)]
        for dx, hgt in sorted(spikes, key=lambda v: -v[1]):
            x = GX + dx * s
            hh = hgt * s * (1.1 if firing else 1.0)
            p.poly([(x - 3.6 * s, cy + 4), (x - 2.5 * s, cy - hh + 5), (x, cy - hh), (x + 2.5 * s, cy - hh + 5),
                    (x + 3.6 * s, cy + 4)], glow if dx == 0 else P.ICE)
            p.line([(x - 1, cy + 2), (x - 1, cy - hh + 5)], P.WHITE, 1, opacity=0.8)
        if firing:
            for a in range(0, 360, 60):
                x, y = polar(GX, cy - 4, 20 * s, a + 30)
                p.poly([(x, y - 3), (x + 1.5, y), (x, y + 3), (x - 1.5, y)], P.WHITE, width=0.8)
        return
    if kind == "tesla":
        cy = top - 1
        r = (6 + level) * s
        if firing:
            p.circle(GX, cy, r * 2.6, p.d.radial(P.LIGHTNING, P.UI_BLUE, "teslaglow", 0.9, 0.0), line=False)
        p.circle(GX, cy, r, P.UI_BLUE if not firing else P.ICE)
        p.circle(GX - r * 0.3, cy - r * 0.35, r * 0.35, P.WHITE, line=False, flat=True, opacity=0.8)
        if level >= 2:
            p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="1.6"/>' % (
                f(GX), f(cy + 1), f(r + 4), f(2.5), P.GOLD))
        if firing:
            rnd = random.Random(7 + level)
            for a in range(15, 360, 72):
                pts_ = [polar(GX, cy, r, a)]
                for k in range(1, 4):
                    pts_.append(polar(GX, cy, r + k * 5 * s, a + rnd.uniform(-25, 25)))
                p.line(pts_, P.UI_BLUE, 2.6, opacity=0.7)
                p.line(pts_, P.LIGHTNING, 1.1)
        return
    if kind == "arcane":
        cy = top - 9 * s - (0 if not firing else 2)
        r = (5.5 + level) * s
        if firing:
            p.circle(GX, cy, r * 2.8, p.d.radial(P.ARCANE_LIGHT, P.ARCANE, "arcaneglow", 0.9, 0.0), line=False)
        p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="3" opacity="0.9"/>' % (
            f(GX), f(cy), f(r + 6), f((r + 6) * 0.35), P.OUTLINE))
        p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="1.4" stroke-dasharray="3 2"/>' % (
            f(GX), f(cy), f(r + 6), f((r + 6) * 0.35), P.ARCANE_LIGHT))
        p.circle(GX, cy, r, P.ARCANE_LIGHT if firing else P.ARCANE)
        p.circle(GX - r * 0.3, cy - r * 0.35, r * 0.33, P.WHITE, line=False, flat=True, opacity=0.85)
        if level == 3:
            for a in (90, 210, 330):
                x, y = polar(GX, cy, r + 9, a + (20 if firing else 0))
                gem(p, x, y, 2, P.ARCANE_LIGHT)
        return
    # poison: bubbles rising from the brew, a spout of it when firing
    cy = top
    rnd = random.Random(11 + level)
    for k in range(3 + level):
        x = GX + rnd.uniform(-w * 0.3, w * 0.3)
        y = cy + rnd.uniform(-2, 2)
        p.circle(x, y, rnd.uniform(1.8, 3.2), P.POISON, width=1)
    if firing:
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (f(GX - 7), f(cy), f(GX - 9), f(cy - 18), f(GX), f(cy - 26),
                                                         f(GX + 9), f(cy - 18), f(GX + 7), f(cy)), P.POISON)
        for dx, dy, r in ((-10, -22, 3), (9, -27, 2.5), (0, -32, 3.4)):
            p.circle(GX + dx, cy + dy, r, P.POISON, width=1)
    else:
        p.circle(GX + 4, cy - 6, 2.6, P.POISON, width=1)
        p.circle(GX - 3, cy - 11, 1.8, P.POISON, width=1)


def tower_frames(defs):
    frames = []
    for kind in KINDS:
        for level in (1, 2, 3):
            name = "%s%d/" % (kind, level)
            shadow = (GX, GY + 1, 40 * SCALE[level] + 2, 10 * SCALE[level] + 1)
            p = Pen(defs)
            if kind in TURNING:
                top = base_generic(p, kind, level)
                frames.append(Frame(name + "base.png", W, H, p.markup(), shadow=shadow))
                pivot_y = top - (2 if kind != "ballista" else 0)
                for firing in (False, True):
                    for a in ANGLES:
                        if kind == "mortar":
                            o = Pen(defs)
                            top_mortar(o, level, firing, a, GX, pivot_y)
                            frames.append(Frame(name + "%s_%d.png" % ("fire" if firing else "top", a), W, H, o.markup()))
                            continue
                        q = Pen(defs)
                        TOP[kind](q, level, firing)
                        tr = "translate(%s %s) scale(1.3 1.02) rotate(%d)" % (f(GX), f(pivot_y), -a)
                        o = Pen(defs)
                        o.group(tr, q.out)
                        frames.append(Frame(name + "%s_%d.png" % ("fire" if firing else "top", a), W, H, o.markup()))
            else:
                still_tower(p, kind, level, "base")
                frames.append(Frame(name + "base.png", W, H, p.markup(), shadow=shadow))
                for state in ("idle", "fire"):
                    q = Pen(defs)
                    still_tower(q, kind, level, state)
                    glow = None
                    if state == "fire":
                        glow = ({"frost": P.ICE, "tesla": P.LIGHTNING, "arcane": P.ARCANE_LIGHT, "poison": P.POISON}[kind], 3)
                    frames.append(Frame(name + state + ".png", W, H, q.markup(), glow=glow))
    return frames


# --- tower places ---

def place_frames(defs):
    frames = []
    pw, ph = 96, 68
    cx, cy = 48, 38
    for look in ("wood", "stone", "none", "undug"):
        p = Pen(defs)
        rx, ry = 36, 20
        if look == "undug":
            # rough grass mound with a stake and turned soil: not yet a place
            p.ellipse(cx, cy, rx, ry, P.GRASS)
            rnd = random.Random(5)
            for _ in range(14):
                x = cx + rnd.uniform(-rx * 0.75, rx * 0.75)
                y = cy + rnd.uniform(-ry * 0.6, ry * 0.6)
                p.line([(x, y), (x - 1.5, y - 4), ], P.GRASS_DARK, 1.3)
                p.line([(x + 1, y), (x + 2.5, y - 3.5)], P.GRASS_LIGHT, 1.1)
            for dx, dy in ((-14, 4), (12, -3), (2, 8)):
                p.ellipse(cx + dx, cy + dy, 4, 2.5, P.STONE, width=1)
            p.rect(cx - 2, cy - 20, 4, 18, P.WOOD, r=1)
            p.poly([(cx + 2, cy - 20), (cx + 14, cy - 16), (cx + 2, cy - 12)], P.UI_RED, width=1)
        else:
            p.ellipse(cx, cy + 2, rx + 2, ry + 2, P.DIRT_DARK, flat=True)
            p.ellipse(cx, cy, rx, ry, P.DIRT)
            p.ellipse(cx - 6, cy - 4, rx * 0.55, ry * 0.45, P.DIRT_LIGHT, line=False, flat=True, opacity=0.45)
            rnd = random.Random(3)
            for _ in range(8):
                x = cx + rnd.uniform(-rx * 0.7, rx * 0.7)
                y = cy + rnd.uniform(-ry * 0.6, ry * 0.6)
                p.ellipse(x, y, 1.8, 1.1, P.DIRT_DARK, line=False, flat=True, opacity=0.7)
            if look != "none":
                n = 14
                posts = []
                for k in range(n):
                    a = 2 * math.pi * k / n
                    posts.append((cy + (ry + 3) * math.sin(a), cx + (rx + 3) * math.cos(a)))
                back = [q for q in posts if q[0] <= cy]
                front = [q for q in posts if q[0] > cy]
                for group in (sorted(back), sorted(front)):
                    for y, x in group:
                        if look == "wood":
                            p.poly([(x - 2.2, y + 2), (x - 2.2, y - 7), (x, y - 9.5), (x + 2.2, y - 7), (x + 2.2, y + 2)],
                                   P.WOOD_LIGHT, width=1)
                        else:
                            p.rect(x - 3.4, y - 6, 6.8, 8, P.STONE, r=1.5, width=1)
                if look == "wood":
                    p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="1.6"/>' % (
                        f(cx), f(cy - 3), f(rx + 3), f(ry + 3), P.WOOD_DARK))
        frames.append(Frame("towerplace/%s.png" % look, pw, ph, p.markup(), shadow=(cx, cy + 3, rx, ry * 0.7)))
    return frames


def make(stage):
    defs = Defs()
    frames = tower_frames(defs) + place_frames(defs)
    render(frames, defs, stage, "towers", "tools/art/units/towers.py")
    return len(frames)
