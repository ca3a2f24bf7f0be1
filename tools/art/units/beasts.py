"""Beasts: the wolf, spiders, the bat and the wyvern. Feet (or the point under
a flyer) at (0, 0); up is negative y; facings down / up / side (right)."""

import math

import palette as P
from kit import f


def _cyc(t, k=1.0):
    return math.sin(2 * math.pi * t * k)


# --- wolf: long low body, pointed ears, bushy tail ---

FUR = P.SKIN_GREY
FUR_DARK = P.STONE_DARK
FUR_LIGHT = P.BONE


def wolf(p, facing, mode, t):
    if facing == "side":
        _wolf(p, facing, mode, t)
        return
    # seen end-on the wolf is narrow: draw it larger so it reads as big as from the side
    q = p.sub()
    _wolf(q, facing, mode, t)
    p.group("scale(1.3)", q.out)


def _wolf(p, facing, mode, t):
    lunge = 0.0
    jaw = 0.0
    if mode == "attack":
        lunge = [0, -2, 4, 2][min(3, int(round(t * 3)))]
        jaw = [0, 1, 3, 2][min(3, int(round(t * 3)))]
    s = _cyc(t) if mode == "walk" else 0.3
    if facing == "side":
        by = -13 - abs(_cyc(t)) * 1.2 if mode == "walk" else -13
        bx = lunge
        # far legs
        for x0, ph in ((9, 0.5), (-10, 0.0)):
            a = 28 * math.sin(2 * math.pi * (t + ph)) if mode == "walk" else 10
            hx, hy = bx + x0 - 2, by + 3
            kx, ky = hx + 6 * math.sin(math.radians(a)), hy + 6 * math.cos(math.radians(a))
            p.limb((hx, hy), (kx, ky), 3, P.shade(FUR, 0.75))
            p.limb((kx, ky), (kx + 1.5, ky + 5), 2.6, P.shade(FUR, 0.75))
        # tail
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(bx - 12), f(by - 2), f(bx - 22), f(by - 6 - s * 2), f(bx - 25), f(by + 2 + s), f(bx - 18), f(by + 4), f(bx - 11),
            f(by + 2)), FUR)
        p.ellipse(bx - 23, by + 0.5 + s * 0.5, 2.4, 2, FUR_LIGHT, line=False, flat=True)
        # body
        p.ellipse(bx, by, 14, 7.5, FUR)
        p.path("M %s %s Q %s %s %s %s" % (f(bx - 10), f(by - 5), f(bx), f(by - 9), f(bx + 10), f(by - 5)), None)
        p.ellipse(bx + 1, by + 3.5, 9, 3, FUR_LIGHT, line=False, flat=True, opacity=0.6)
        p.path("M %s %s L %s %s L %s %s L %s %s Z" % (f(bx - 8), f(by - 6), f(bx - 4), f(by - 9.5), f(bx), f(by - 7),
                                                     f(bx + 4), f(by - 9.5)), FUR_DARK, line=False)
        # near legs
        for x0, ph in ((10, 0.0), (-9, 0.5)):
            a = 28 * math.sin(2 * math.pi * (t + ph)) if mode == "walk" else -5
            hx, hy = bx + x0, by + 3
            kx, ky = hx + 6 * math.sin(math.radians(a)), hy + 6 * math.cos(math.radians(a))
            p.limb((hx, hy), (kx, ky), 3.4, FUR)
            p.limb((kx, ky), (kx + 1.5, ky + 5), 3, FUR)
            p.ellipse(kx + 2.4, ky + 5.2, 2.2, 1.3, FUR_DARK, width=0.9)
        # head: wedge snout, two tall ears
        hx, hy = bx + 15, by - 6
        p.poly([(hx - 3, hy - 4), (hx - 1, hy - 13), (hx + 2, hy - 4)], FUR)
        p.poly([(hx - 6, hy - 3), (hx - 5, hy - 12), (hx - 1, hy - 4)], FUR_DARK)
        p.ellipse(hx, hy, 6, 5, FUR)
        p.poly([(hx + 3, hy - 3), (hx + 13, hy + 0.5 - jaw * 0.3), (hx + 12, hy + 2.5), (hx + 3, hy + 3)], FUR)
        p.poly([(hx + 3, hy + 3), (hx + 11, hy + 3 + jaw), (hx + 3, hy + 5)], FUR_LIGHT, width=1)
        if jaw:
            p.poly([(hx + 6, hy + 2.5), (hx + 7, hy + 4 + jaw * 0.5), (hx + 8, hy + 2.8)], P.WHITE, line=False, flat=True)
        p.circle(hx + 12.8, hy + 0.8, 1.3, P.OUTLINE, line=False, flat=True)
        p.ellipse(hx + 1.5, hy - 1.5, 1.5, 1.1, P.FIRE_LIGHT, line=False, flat=True)
        p.circle(hx + 1.9, hy - 1.5, 0.6, P.OUTLINE, line=False, flat=True)
        return
    by = -12 - (abs(_cyc(t)) * 1.2 if mode == "walk" else 0)
    if facing == "up":
        # from behind: haunches, tail held up, ears over the back
        p.poly([(-5, by - 14), (-3, by - 22), (-1, by - 14)], FUR_DARK)
        p.poly([(5, by - 14), (3, by - 22), (1, by - 14)], FUR_DARK)
        p.ellipse(0, by - 11, 6, 4.5, FUR)
        p.ellipse(0, by - 2, 9.5, 10, FUR)
        for sgn, ph in ((-1, 0.0), (1, 0.5)):
            lift = max(0.0, math.sin(2 * math.pi * (t + ph))) * 2.5 if mode == "walk" else 0
            p.limb((sgn * 5.5, by + 4), (sgn * 5.5, -1 - lift), 3.6, FUR)
            p.ellipse(sgn * 5.5, -0.8 - lift, 2.4, 1.4, FUR_DARK, width=0.9)
        sw = s * 3
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (f(-3), f(by + 1), f(-4 + sw), f(by - 8), f(sw), f(by - 13),
                                                         f(4 + sw), f(by - 8), f(3), f(by + 1)), FUR)
        p.ellipse(sw, by - 11.5, 2, 1.6, FUR_LIGHT, line=False, flat=True)
        return
    # down: face first, body behind it
    p.ellipse(0, by - 4, 10, 8, FUR)
    for sgn, ph in ((-1, 0.0), (1, 0.5)):
        lift = max(0.0, math.sin(2 * math.pi * (t + ph))) * 2.5 if mode == "walk" else 0
        p.limb((sgn * 5, by + 1), (sgn * 5, -1 - lift), 3.6, FUR)
        p.ellipse(sgn * 5, -0.8 - lift, 2.4, 1.4, FUR_DARK, width=0.9)
    hy = by - 3 + lunge * 0.4
    for sgn in (-1, 1):
        p.poly([(sgn * 2.5, hy - 6), (sgn * 6, hy - 15), (sgn * 7.5, hy - 4)], FUR)
        p.poly([(sgn * 3.6, hy - 6), (sgn * 5.8, hy - 12), (sgn * 6.5, hy - 5)], FUR_DARK, line=False, flat=True)
    p.ellipse(0, hy - 3, 7.5, 6.5, FUR)
    p.ellipse(0, hy + 2 + jaw * 0.4, 4.2, 4 + jaw * 0.5, FUR_LIGHT)
    if jaw:
        p.ellipse(0, hy + 4, 2.4, jaw * 0.7, BLOODMOUTH, line=False, flat=True)
    p.ellipse(0, hy, 2.2, 1.6, P.OUTLINE, line=False, flat=True)
    for sgn in (-1, 1):
        p.poly([(sgn * 1.6, hy - 5), (sgn * 4.6, hy - 4.2), (sgn * 3.8, hy - 2.8)], P.FIRE_LIGHT, line=False, flat=True)
        p.circle(sgn * 3.6, hy - 3.8, 0.6, P.OUTLINE, line=False, flat=True)


BLOODMOUTH = P.BLOOD


# --- spiders: seen from above, turned to the facing ---

def _spider(p, facing, mode, t, size, body, belly, mark, sacs):
    rot = {"down": 90, "up": -90, "side": 0}[facing]
    inner = p.sub()
    k = size
    rear = 0.0
    if mode == "attack":
        rear = [0, 1, 0.4, 0.7][min(3, int(round(t * 3)))]
    # legs: four a side, each with a knee bent outward; the pairs step in turn
    for side in (-1, 1):
        for i in range(4):
            base_a = (-55 + i * 36)
            ph = (i % 2) * 0.5 + (0.25 if side > 0 else 0)
            a = base_a + (16 * math.sin(2 * math.pi * (t + ph)) if mode == "walk" else 0)
            if i == 0:
                a -= rear * 25
            ar = math.radians(a)
            x0, y0 = 2 * k - i * 1.5 * k, side * 2.5 * k
            kx = x0 + 7 * k * math.sin(ar)
            ky = side * (5 * k + 7 * k * math.cos(ar) * 0.6)
            fx = kx + 6 * k * math.sin(ar) * 1.1
            fy = ky + side * 5 * k
            inner.line([(x0, y0), (kx, ky), (fx, fy)], P.OUTLINE, 2.8 * k + 0.6)
            inner.line([(x0, y0), (kx, ky), (fx, fy)], P.shade(body, 0.85), 1.5 * k)
    inner.ellipse(-7 * k, 0, 8 * k, 6.5 * k, body)           # abdomen
    inner.path("M %s %s L %s %s L %s %s L %s %s Z" % (f(-10 * k), f(0), f(-7 * k), f(-2.5 * k), f(-4 * k), f(0), f(-7 * k),
                                                     f(2.5 * k)), mark, line=False)
    if sacs:
        for dx, dy in ((-12, -3), (-13, 2.5), (-9.5, 4.5)):
            inner.circle(dx * k, dy * k, 2.2 * k, P.BONE, width=1)
    inner.ellipse(2 * k, 0, 4.5 * k, 4 * k, belly)            # head and thorax
    for dy in (-1.3, 1.3):
        inner.circle(4.5 * k, dy * k, 0.9 * k, P.UI_RED, line=False, flat=True)
    for dy in (-1.2, 1.2):
        inner.line([(6 * k, dy * k), (8.5 * k, dy * 1.8 * k)], P.OUTLINE, 1.4)
    hy = -7 * k - abs(_cyc(t)) * 0.8 - rear * 3
    p.group("translate(0 %s) scale(1 0.8) rotate(%d)" % (f(hy), rot), inner.out)


def spider(p, facing, mode, t):
    _spider(p, facing, mode, t, 1.25, P.STONE_DARK, P.shade(P.STONE_DARK, 0.8), P.BLOOD, True)


def spiderling(p, facing, mode, t):
    _spider(p, facing, mode, t, 0.7, P.POISON, P.shade(P.POISON, 0.7), P.OUTLINE, False)


# --- flyers: the point under them is (0, 0); they hover above it ---

BAT = P.shade(P.ARCANE, 0.45)
BAT_WING = P.shade(P.ARCANE, 0.6)


def bat(p, facing, mode, t):
    flap = _cyc(t, 2) if mode != "hit" else -0.4
    y = -14
    if mode == "attack":
        y += [0, -2, 4, 2][min(3, int(round(t * 3)))]
    if facing == "side":
        wy = -8 * flap
        p.path("M %s %s L %s %s L %s %s L %s %s L %s %s Z" % (f(-1), f(y - 2), f(-6), f(y - 12 + wy), f(-10), f(y - 4 + wy * 0.5),
                                                             f(-6), f(y - 3), f(-4), f(y + 1)), P.shade(BAT_WING, 0.8))
        p.ellipse(0, y, 6, 4.5, BAT)
        p.ellipse(6, y - 2, 3.8, 3.4, BAT)
        p.poly([(5, y - 4), (5.5, y - 9), (7.5, y - 4.5)], BAT)
        p.circle(8, y - 2.5, 0.9, P.FIRE_LIGHT, line=False, flat=True)
        p.poly([(8, y), (8.6, y + 1.6), (9.2, y)], P.WHITE, line=False, flat=True)
        p.path("M %s %s L %s %s L %s %s L %s %s L %s %s Z" % (f(1), f(y - 2), f(5), f(y - 13 + wy), f(10), f(y - 5 + wy * 0.5),
                                                             f(5), f(y - 3), f(3), f(y + 1)), BAT_WING)
        return
    wy = -9 * flap
    for sgn in (-1, 1):
        tip = (sgn * 19, y - 6 + wy)
        p.path("M %s %s L %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(sgn * 3), f(y - 2), f(sgn * 9), f(y - 7 + wy * 0.6), f(tip[0]), f(tip[1]),
            f(sgn * 16), f(y - 1 + wy * 0.4), f(sgn * 14), f(y + 2 + wy * 0.3),
            f(sgn * 11), f(y + wy * 0.3), f(sgn * 8), f(y + 3 + wy * 0.2),
            f(sgn * 6), f(y + 1), f(sgn * 3), f(y + 2)), BAT_WING)
        p.line([(sgn * 3, y - 2), (sgn * 9, y - 7 + wy * 0.6), (tip[0], tip[1])], P.shade(BAT, 0.8), 1)
    p.ellipse(0, y, 5, 6, BAT)
    for sgn in (-1, 1):
        p.poly([(sgn * 1.5, y - 7), (sgn * 3.5, y - 13), (sgn * 4.5, y - 6)], BAT)
    p.circle(0, y - 5, 4.2, BAT)
    if facing == "down":
        for sgn in (-1, 1):
            p.circle(sgn * 1.6, y - 5.6, 1, P.FIRE_LIGHT, line=False, flat=True)
        p.poly([(-1.2, y - 3), (-0.7, y - 1.5), (-0.2, y - 3)], P.WHITE, line=False, flat=True)
        p.poly([(1.2, y - 3), (0.7, y - 1.5), (0.2, y - 3)], P.WHITE, line=False, flat=True)


WY = P.GRASS_DARK
WY_BELLY = P.GOLD
WY_WING = P.shade(P.BLOOD, 0.8)


def wyvern(p, facing, mode, t):
    flap = _cyc(t) if mode != "hit" else -0.3
    y = -20
    breath = 0.0
    if mode == "attack":
        breath = [0, 0.3, 1, 0.6][min(3, int(round(t * 3)))]
    if facing == "side":
        wy = -14 * flap
        # far wing
        p.path("M %s %s L %s %s L %s %s L %s %s Z" % (f(-2), f(y - 4), f(-8), f(y - 22 + wy), f(-20), f(y - 12 + wy * 0.6),
                                                     f(-8), f(y - 1)), P.shade(WY_WING, 0.75))
        # tail with a barbed tip
        p.path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (f(-6), f(y - 2), f(-18), f(y + 2), f(-28), f(y - 4),
                                                                 f(-27), f(y - 1), f(-18), f(y + 6), f(-6), f(y + 3)), WY)
        p.poly([(-27, y - 7), (-33, y - 2.5), (-26, y + 1)], WY_WING)
        p.ellipse(0, y, 12, 7, WY)
        p.ellipse(2, y + 3, 8, 3.2, WY_BELLY, line=False)
        # legs tucked
        p.limb((-3, y + 5), (-5, y + 10), 3, WY)
        p.limb((4, y + 5), (3, y + 10), 3, WY)
        # neck and horned head
        p.path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (f(6), f(y - 4), f(12), f(y - 12), f(18), f(y - 13),
                                                                 f(19), f(y - 8), f(13), f(y - 5), f(10), f(y + 3)), WY)
        hx, hy = 20, y - 11
        p.poly([(hx - 3, hy - 3), (hx - 8, hy - 9), (hx - 1, hy - 4)], P.BONE)
        p.ellipse(hx, hy, 5.5, 4, WY)
        p.poly([(hx + 2, hy - 2.5), (hx + 10, hy), (hx + 9, hy + 2), (hx + 2, hy + 3)], WY)
        p.circle(hx + 1, hy - 1.4, 1.1, P.FIRE_LIGHT, line=False, flat=True)
        if breath:
            p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (f(hx + 9), f(hy + 1), f(hx + 16), f(hy - 5 * breath),
                                                             f(hx + 10 + 16 * breath), f(hy + 3), f(hx + 16),
                                                             f(hy + 8 * breath), f(hx + 9), f(hy + 1)), P.FIRE)
            p.circle(hx + 12, hy + 1.5, 2.4 * breath + 0.5, P.FIRE_LIGHT, line=False, flat=True)
        # near wing
        p.path("M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
            f(0), f(y - 4), f(6), f(y - 26 + wy), f(-4), f(y - 20 + wy * 0.8), f(-12), f(y - 14 + wy * 0.6), f(-16),
            f(y - 6 + wy * 0.3), f(-5), f(y)), WY_WING)
        p.line([(0, y - 4), (6, y - 26 + wy), (-16, y - 6 + wy * 0.3)], P.shade(WY, 0.8), 1.4)
        return
    wy = -12 * flap
    for sgn in (-1, 1):
        p.path("M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
            f(sgn * 5), f(y - 5), f(sgn * 16), f(y - 20 + wy), f(sgn * 30), f(y - 14 + wy), f(sgn * 25), f(y - 6 + wy * 0.6),
            f(sgn * 18), f(y - 3 + wy * 0.4), f(sgn * 7), f(y + 2)), WY_WING)
        p.line([(sgn * 5, y - 5), (sgn * 16, y - 20 + wy), (sgn * 30, y - 14 + wy)], P.shade(WY, 0.8), 1.4)
        p.line([(sgn * 16, y - 20 + wy), (sgn * 18, y - 3 + wy * 0.4)], P.shade(WY, 0.8), 1)
    if facing == "up":
        p.ellipse(0, y - 9, 4, 4, WY)
        p.poly([(-3, y - 11), (-6, y - 17), (-1, y - 12)], P.BONE)
        p.poly([(3, y - 11), (6, y - 17), (1, y - 12)], P.BONE)
    p.ellipse(0, y, 8, 10, WY)
    if facing == "up":
        p.path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (f(-3), f(y + 7), f(-2), f(y + 16), f(-7), f(y + 20),
                                                                 f(-4), f(y + 21), f(2), f(y + 17), f(3), f(y + 7)), WY)
        for k in range(3):
            p.poly([(-2, y - 6 + k * 5), (0, y - 9 + k * 5), (2, y - 6 + k * 5)], WY_BELLY, width=0.9)
        return
    p.ellipse(0, y + 2, 5, 6.5, WY_BELLY, line=False)
    for k in range(3):
        p.line([(-3.5, y - 1 + k * 3), (3.5, y - 1 + k * 3)], P.GOLD_DARK, 0.9)
    hy = y - 10
    for sgn in (-1, 1):
        p.poly([(sgn * 2.5, hy - 3), (sgn * 7, hy - 10), (sgn * 4.5, hy - 1)], P.BONE)
    p.ellipse(0, hy, 5.5, 5, WY)
    p.ellipse(0, hy + 3.5, 3.6, 2.8 + breath, WY)
    for sgn in (-1, 1):
        p.circle(sgn * 2.2, hy - 1, 1.1, P.FIRE_LIGHT, line=False, flat=True)
    if breath:
        p.ellipse(0, hy + 9, 4 * breath + 1, 6 * breath + 1, P.FIRE)
        p.ellipse(0, hy + 8, 2 * breath + 0.5, 3 * breath + 0.5, P.FIRE_LIGHT, line=False, flat=True)
