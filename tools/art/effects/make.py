#!/usr/bin/python3
"""Projectiles, sparks, flames, ground patches, bonus items, the splash and the
tesla arcs: make.py STAGE writes them into STAGE/atlases/effects/, splash/ and
tesla_lighting/.

Projectiles point right (the game turns them). Arcs run left to right through
the middle of their frame: the game anchors them at the left middle and
stretches them to the target. Random shapes come from fixed seeds.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "units"))

import kit  # noqa: E402
from kit import Defs, Frame, Pen, f, lerp, polar, render  # noqa: E402

P = kit.P
SOURCE = "tools/art/effects/make.py"


# --- projectiles ---

def arrow(defs):
    p = Pen(defs)
    p.line([(4, 6), (22, 6)], P.WOOD, 1.8)
    p.poly([(21, 3.5), (28, 6), (21, 8.5)], P.METAL, width=1)
    for dy in (-1, 1):
        p.poly([(3, 6), (8, 6), (5, 6 + dy * 3.5), (1, 6 + dy * 3.5)], P.UI_RED, width=0.9)
    return Frame("arrow.png", 32, 12, p.markup())


def shell(defs):
    p = Pen(defs)
    p.circle(10, 11, 7, P.STONE_DARK)
    p.circle(7.5, 8.5, 2.2, P.STONE_LIGHT, line=False, flat=True, opacity=0.8)
    p.line([(13.5, 5.5), (16, 2.5)], P.WOOD_DARK, 1.6)
    p.circle(16.5, 2.2, 1.6, P.FIRE_LIGHT, line=False, flat=True)
    return Frame("shell.png", 22, 20, p.markup())


def bolt(defs):
    p = Pen(defs)
    p.rect(5, 5, 30, 3, P.WOOD_DARK, r=1.2, width=1)
    p.poly([(33, 2), (42, 6.5), (33, 11)], P.METAL, width=1)
    p.line([(34, 5), (40, 6.5)], P.WHITE, 0.8, opacity=0.8)
    for dy in (-1, 1):
        p.poly([(4, 6.5), (11, 6.5), (8, 6.5 + dy * 4.5), (2, 6.5 + dy * 4.5)], P.GOLD, width=0.9)
    # drawn long, shown at a projectile's size
    q = Pen(defs)
    q.group("translate(2.5 1.5) scale(0.72)", p.out)
    return Frame("bolt.png", 38, 14, q.markup())


def frost_shard(defs):
    p = Pen(defs)
    p.poly([(3, 8), (12, 3), (26, 8), (12, 13)], P.ICE)
    p.poly([(12, 3), (26, 8), (14, 7)], P.WHITE, line=False, flat=True, opacity=0.7)
    p.line([(5, 8), (22, 8)], P.ICE_DARK, 0.9)
    return Frame("frost_shard.png", 30, 16, p.markup(), glow=(P.ICE, 2))


def arcane_orb(defs):
    p = Pen(defs)
    p.circle(12, 12, 10, defs.radial(P.ARCANE_LIGHT, P.ARCANE, "orbhalo", 0.9, 0.0), line=False)
    p.circle(12, 12, 5.5, P.ARCANE_LIGHT)
    p.circle(10.5, 10.5, 2, P.WHITE, line=False, flat=True)
    return Frame("arcane_orb.png", 24, 24, p.markup(), outline=False)


def poison_glob(defs):
    p = Pen(defs)
    p.path("M 4 10 Q 6 3 14 4 Q 21 5 20 11 Q 19 17 12 17 Q 5 17 4 10 Z", P.POISON)
    p.circle(9, 8, 2, P.light(P.POISON, 0.6), line=False, flat=True)
    p.circle(22, 14, 1.8, P.POISON, width=0.9)
    p.circle(2.5, 15, 1.3, P.POISON, width=0.8)
    return Frame("poison_glob.png", 26, 20, p.markup())


# --- sparks and flames ---

def sparks(defs):
    frames = []
    rnd = random.Random(101)
    for i in range(4):
        p = Pen(defs)
        p.circle(16, 16, 11 - i * 1.5, defs.radial(P.LIGHTNING, P.UI_BLUE, "sparkglow", 0.8, 0.0), line=False)
        for k in range(5):
            a = rnd.uniform(0, 360)
            pts = [(16, 16)]
            r = 0
            for _ in range(3):
                r += rnd.uniform(3, 5)
                pts.append(polar(16, 16, r, a + rnd.uniform(-30, 30)))
            p.line(pts, P.UI_BLUE, 2.6, opacity=0.7)
            p.line(pts, P.LIGHTNING, 1.1)
        p.circle(16, 16, 2.5, P.WHITE, line=False, flat=True)
        frames.append(Frame("spark_%04d.png" % (i + 1), 32, 32, p.markup(), outline=False))
    return frames


def flame_shape(p, cx, base, w, h, sway, colour):
    p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx - w / 2), f(base), f(cx - w * 0.6 + sway * 0.3), f(base - h * 0.55), f(cx + sway), f(base - h),
        f(cx + w * 0.6 + sway * 0.3), f(base - h * 0.55), f(cx + w / 2), f(base),
        f(cx), f(base + w * 0.35), f(cx - w / 2), f(base)), colour, line=False, flat=True)


def flames(defs):
    frames = []
    for i in range(6):
        ph = 2 * math.pi * i / 6
        p = Pen(defs)
        h = 26 + 3 * math.sin(ph)
        flame_shape(p, 16, 36, 20, h, 3 * math.sin(ph), P.shade(P.FIRE, 0.85))
        flame_shape(p, 10, 36, 9, h * 0.55, 2 * math.sin(ph + 1), P.FIRE)
        flame_shape(p, 22, 36, 9, h * 0.6, 2 * math.sin(ph + 2), P.FIRE)
        flame_shape(p, 16, 36, 13, h * 0.7, 2.4 * math.sin(ph + 0.5), P.FIRE)
        flame_shape(p, 16, 36, 7, h * 0.4, 1.5 * math.sin(ph + 1.5), P.FIRE_LIGHT)
        p.circle(16 + 5 * math.sin(ph * 2), 36 - h - 3 - i % 3, 1.4, P.FIRE_LIGHT, line=False, flat=True)
        frames.append(Frame("flame_%04d.png" % (i + 1), 32, 42, p.markup(), outline=False, glow=(P.FIRE, 2)))
    return frames


# --- ground patches ---

def blob_path(cx, cy, rx, ry, seed, n=11, jag=0.18):
    rnd = random.Random(seed)
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        r = 1 + rnd.uniform(-jag, jag)
        pts.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
    d = "M %s %s " % (f((pts[0][0] + pts[-1][0]) / 2), f((pts[0][1] + pts[-1][1]) / 2))
    for k in range(n):
        a, b = pts[k], pts[(k + 1) % n]
        d += "Q %s %s %s %s " % (f(a[0]), f(a[1]), f((a[0] + b[0]) / 2), f((a[1] + b[1]) / 2))
    return d + "Z"


def patches(defs):
    frames = []
    W, H = 72, 40
    # ice: a frozen sheet with cracks and frost crystals
    p = Pen(defs)
    p.path(blob_path(36, 20, 32, 16, 1), P.ICE, line=False, flat=True, opacity=0.55)
    p.path(blob_path(36, 20, 27, 13, 2), P.light(P.ICE, 0.4), line=False, flat=True, opacity=0.7)
    rnd = random.Random(3)
    for _ in range(5):
        x, y = 36 + rnd.uniform(-20, 20), 20 + rnd.uniform(-8, 8)
        p.line([(x, y), (x + rnd.uniform(-8, 8), y + rnd.uniform(-4, 4)), (x + rnd.uniform(-12, 12), y + rnd.uniform(-5, 5))],
               P.WHITE, 0.9, opacity=0.9)
    for x, y in ((20, 14), (50, 24), (40, 10), (28, 27)):
        p.poly([(x, y - 5), (x + 1.5, y), (x, y + 3), (x - 1.5, y)], P.WHITE, line=False, flat=True)
    frames.append(Frame("ice_patch.png", W, H, p.markup(), outline=False))
    # fire: scorched ground with embers and little tongues of flame
    p = Pen(defs)
    p.path(blob_path(36, 22, 32, 14, 4), P.OUTLINE, line=False, flat=True, opacity=0.55)
    p.path(blob_path(36, 22, 24, 10, 5), P.FIRE, line=False, flat=True, opacity=0.55)
    p.path(blob_path(36, 22, 14, 6, 6), P.FIRE_LIGHT, line=False, flat=True, opacity=0.6)
    for x, y, h in ((22, 22, 10), (36, 18, 14), (50, 23, 9), (30, 28, 7), (44, 28, 8)):
        flame_shape(p, x, y, 6, h, 1, P.FIRE)
        flame_shape(p, x, y, 3, h * 0.5, 0.5, P.FIRE_LIGHT)
    frames.append(Frame("fire_patch.png", W, H, p.markup(), outline=False))
    # poison: a bubbling puddle
    p = Pen(defs)
    p.path(blob_path(36, 22, 32, 14, 7), P.shade(P.POISON, 0.5), line=False, flat=True, opacity=0.7)
    p.path(blob_path(36, 22, 26, 11, 8), P.POISON, line=False, flat=True, opacity=0.75)
    for x, y, r in ((26, 20, 3), (44, 24, 2.4), (36, 17, 2), (50, 19, 1.6), (20, 26, 1.8)):
        p.circle(x, y, r, P.light(P.POISON, 0.3), width=0.9)
        p.circle(x - r * 0.3, y - r * 0.35, r * 0.3, P.WHITE, line=False, flat=True, opacity=0.8)
    frames.append(Frame("poison_patch.png", W, H, p.markup(), outline=False))
    return frames


def laser(defs):
    # a horizontal slice: stretched along x by the game, soft edges across
    p = Pen(defs)
    p.add('<linearGradient id="laserx" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="%s" stop-opacity="0"/><stop offset="0.3" stop-color="%s" stop-opacity="0.7"/>'
          '<stop offset="0.5" stop-color="%s" stop-opacity="1"/><stop offset="0.7" stop-color="%s" stop-opacity="0.7"/>'
          '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient>' % (
              P.ARCANE, P.ARCANE, P.WHITE, P.ARCANE, P.ARCANE))
    p.rect(0, 0, 16, 20, "url(#laserx)", line=False)
    p.rect(0, 8.5, 16, 3, P.ARCANE_LIGHT, line=False, flat=True)
    p.rect(0, 9.3, 16, 1.4, P.WHITE, line=False, flat=True)
    return Frame("laser.png", 16, 20, p.markup(), outline=False)


# --- bonus items ---

def dynamite(defs):
    p = Pen(defs)
    for k, x in enumerate((7, 13, 19)):
        p.rect(x - 3, 10 - (k == 1) * 2, 6, 18, P.UI_RED, r=1.5)
        p.rect(x - 3, 12 - (k == 1) * 2, 6, 2, P.BONE, line=False, flat=True)
    p.rect(3, 18, 20, 3.5, P.WOOD_DARK, r=1, width=1)
    p.add('<path d="M 13 8 Q 15 2 20 3" fill="none" stroke="%s" stroke-width="1.6"/>' % P.WOOD_DARK)
    p.circle(21, 3, 2.6, P.FIRE, line=False, flat=True)
    p.circle(21, 3, 1.3, P.FIRE_LIGHT, line=False, flat=True)
    return Frame("dynamite.png", 28, 32, p.markup())


def mine(defs):
    p = Pen(defs)
    p.ellipse(16, 18, 13, 6, P.STONE_DARK)
    p.ellipse(16, 15, 11, 5, P.METAL)
    for a in range(0, 360, 60):
        x, y = 16 + 9 * math.cos(math.radians(a)), 15 + 4 * math.sin(math.radians(a))
        p.circle(x, y, 1, P.STONE_DARK, line=False, flat=True)
    p.rect(13.5, 9, 5, 5, P.STONE_DARK, r=1, width=1)
    p.circle(16, 9, 2, P.UI_RED, width=0.9)
    p.circle(15.4, 8.4, 0.7, P.WHITE, line=False, flat=True)
    return Frame("mine.png", 32, 26, p.markup())


def bomb(defs, name, body, glow, mark):
    p = Pen(defs)
    p.circle(15, 18, 11, body)
    p.circle(11, 14, 3.5, P.light(body, 0.6), line=False, flat=True, opacity=0.8)
    p.rect(12, 4.5, 6, 4, P.STONE_DARK, r=1, width=1)
    mark(p)
    p.add('<path d="M 15 5 Q 17 0 22 1.5" fill="none" stroke="%s" stroke-width="1.5"/>' % P.WOOD_DARK)
    p.circle(22.5, 1.8, 2.2, glow, line=False, flat=True)
    return Frame(name, 30, 32, p.markup())


def icebomb(defs):
    def mark(p):
        for a in (0, 60, 120):
            x0, y0 = polar(15, 19, 5, a)
            x1, y1 = polar(15, 19, 5, a + 180)
            p.line([(x0, y0), (x1, y1)], P.WHITE, 1.4)
    return bomb(defs, "icebomb.png", P.ICE_DARK, P.ICE, mark)


def firebomb(defs):
    def mark(p):
        flame_shape(p, 15, 24, 8, 10, 1, P.FIRE_LIGHT)
    return bomb(defs, "firebomb.png", P.FIRE, P.FIRE_LIGHT, mark)


def jagged(rnd, x0, y0, x1, y1, n, amp):
    pts = [(x0, y0)]
    for k in range(1, n):
        t = k / n
        pts.append((lerp(x0, x1, t) + rnd.uniform(-amp, amp) * (1 if y0 != y1 else 0.3),
                    lerp(y0, y1, t) + rnd.uniform(-amp, amp) * (1 if x0 != x1 else 0.3)))
    pts.append((x1, y1))
    return pts


def bolt_lines(p, pts, core=1.4, halo=P.UI_BLUE):
    p.line(pts, halo, core * 4, opacity=0.35)
    p.line(pts, P.ICE, core * 2.2, opacity=0.8)
    p.line(pts, P.WHITE, core)


def lightning_strike(defs):
    """The bonus lightning: a bolt from the sky to the ground, flashing out."""
    frames = []
    for i in range(4):
        rnd = random.Random(40 + i)
        p = Pen(defs)
        op = [1.0, 0.9, 0.7, 0.4][i]
        p.ellipse(24, 92, 18 - i * 2, 6, defs.radial(P.WHITE, P.ICE, "strikeground", 0.9, 0.0), line=False)
        main = jagged(rnd, 24 + rnd.uniform(-6, 6), 0, 24, 92, 9, 6)
        g = p.sub()
        bolt_lines(g, main, 2.2 - i * 0.3)
        k = rnd.randint(3, 5)
        branch = jagged(rnd, main[k][0], main[k][1], main[k][0] + rnd.choice((-1, 1)) * 14, main[k][1] + 24, 4, 4)
        bolt_lines(g, branch, 1)
        p.group("translate(0 0)", g.out, opacity=op)
        frames.append(Frame("lightning_%04d.png" % (i + 1), 48, 100, p.markup(), outline=False))
    return frames


def firerain(defs):
    """A falling fireball: frames 1-3 in the air, 4-6 the burst on landing."""
    frames = []
    cx, ground = 22, 62
    for i in range(6):
        p = Pen(defs)
        if i < 3:
            y = 30 + i * 12
            p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (f(cx), f(y + 7), f(cx - 12), f(y - 6), f(cx - 6), f(y - 26),
                                                             f(cx + 8), f(y - 6), f(cx), f(y + 7)), P.FIRE, line=False,
                   flat=True, opacity=0.7)
            p.circle(cx, y, 7, P.FIRE)
            p.circle(cx, y, 4, P.FIRE_LIGHT, line=False, flat=True)
        else:
            k = (i - 2) / 3
            p.ellipse(cx, ground, 6 + 10 * k, 3 + 4 * k, P.FIRE, line=False, flat=True, opacity=1 - k * 0.6)
            for a in range(200, 341, 35):
                x, y = polar(cx, ground, 6 + 10 * k, a)
                p.circle(x, y, 2.4 * (1.2 - k), P.FIRE_LIGHT, line=False, flat=True)
        frames.append(Frame("firerain_%04d.png" % (i + 1), 44, 80, p.markup(), outline=False, glow=(P.FIRE, 2)))
    return frames


def explosion(defs):
    frames = []
    n = 8
    rnd = random.Random(77)
    puffs = [(rnd.uniform(0, 360), rnd.uniform(0.5, 1.0), rnd.uniform(0.6, 1.0)) for _ in range(9)]
    for i in range(n):
        t = i / (n - 1)
        p = Pen(defs)
        cx, cy = 40, 40
        R = 8 + 26 * math.sqrt(t)
        fire = max(0.0, 1 - t * 1.4)
        for a, dist, size in puffs:
            x, y = polar(cx, cy, R * dist * 0.7, a)
            r = (5 + 9 * size) * (0.5 + t * 0.8)
            p.circle(x, y, r, P.STONE if t > 0.35 else P.FIRE, line=False, opacity=max(0.0, 1 - t) * 0.9)
        if fire > 0:
            p.circle(cx, cy, R * 0.75, P.FIRE, line=False, flat=True, opacity=fire)
            p.circle(cx, cy, R * 0.45, P.FIRE_LIGHT, line=False, flat=True, opacity=fire)
            if t < 0.2:
                p.circle(cx, cy, R * 0.3, P.WHITE, line=False, flat=True)
        for k in range(6):
            a = 60 * k + 17
            x, y = polar(cx, cy, R * 1.05, a)
            p.circle(x, y, 1.8 * (1 - t), P.OUTLINE, line=False, flat=True, opacity=1 - t)
        frames.append(Frame("explosion_%04d.png" % (i + 1), 80, 80, p.markup(), outline=False))
    return frames


# --- the splash: a burst of droplets and a ring where a shot lands ---

def splash(defs):
    frames = []
    rnd = random.Random(1234)
    drops = [(rnd.uniform(200, 340), rnd.uniform(0.6, 1.0), rnd.uniform(1.6, 3.0)) for _ in range(10)]
    for i in range(11):
        t = i / 10
        p = Pen(defs)
        cx, cy = 32, 40
        ring = 6 + 22 * t
        op = 1 - t
        p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="%s" opacity="%s"/>' % (
            f(cx), f(cy), f(ring), f(ring * 0.4), P.WHITE, f(3.5 * (1 - t) + 0.5), f(op)))
        if t < 0.5:
            p.ellipse(cx, cy, 8 * (1 - t), 3.5 * (1 - t), P.STONE_LIGHT, line=False, flat=True, opacity=0.8)
        if t < 0.3:
            # the flash of the hit
            k = 1 - t / 0.3
            star = []
            for j in range(16):
                star.append(polar(cx, cy - 4, (14 if j % 2 == 0 else 5) * (0.6 + 0.4 * k), j * 22.5))
            p.poly(star, P.WHITE, line=False, flat=True, opacity=k)
        for a, sp, r in drops:
            x = cx + 30 * sp * t * math.cos(math.radians(a))
            y = cy + 64 * sp * t * math.sin(math.radians(a)) + 52 * t * t
            p.circle(x, y, r * (1 - t * 0.6), P.STONE_LIGHT, line=False, flat=False, opacity=max(0.0, op * 1.1))
        frames.append(Frame("splash1_%04d.png" % (i + 1), 64, 56, p.markup(), outline=False))
    return frames


# --- tesla arcs ---

def arcs(defs):
    frames = []
    names = [str(k) for k in range(1, 13) if k != 8]
    for k, name in enumerate(names):
        rnd = random.Random(500 + k)
        p = Pen(defs)
        W, H = 128, 32
        main = jagged(rnd, 0, H / 2, W, H / 2, 12, 6)
        bolt_lines(p, main, 1.6)
        for _ in range(2):
            j = rnd.randint(2, 9)
            x, y = main[j]
            end_y = min(H - 5, max(5, y + rnd.choice((-1, 1)) * rnd.uniform(5, 10)))
            br = jagged(rnd, x, y, x + rnd.uniform(12, 22), end_y, 3, 2)
            bolt_lines(p, br, 0.8)
        frames.append(Frame(name + ".png", W, H, p.markup(), outline=False))
    for k in range(5):
        rnd = random.Random(900 + k)
        p = Pen(defs)
        W, H = 48, 24
        main = jagged(rnd, 0, H / 2, W, H / 2, 6, 4.5)
        bolt_lines(p, main, 1.4)
        frames.append(Frame("s%d.png" % (k + 1), W, H, p.markup(), outline=False))
    return frames


def main(argv):
    stage = kit.artlib.stage_from_argv(argv)
    defs = Defs()
    fx = [arrow(defs), shell(defs), bolt(defs), frost_shard(defs), arcane_orb(defs), poison_glob(defs), laser(defs),
          dynamite(defs), mine(defs), icebomb(defs), firebomb(defs)]
    fx += sparks(defs) + flames(defs) + patches(defs) + lightning_strike(defs) + firerain(defs) + explosion(defs)
    for fr in fx:
        # small drawings fill their box; leave room for the outline and the glow
        if (fr.outline or fr.glow) and not fr.path.startswith(("lightning_", "firerain_")):
            fr.margin = 4
    render(fx, defs, stage, "effects", SOURCE)
    render(splash(defs), defs, stage, "splash", SOURCE)
    render(arcs(defs), defs, stage, "tesla_lighting", SOURCE)


if __name__ == "__main__":
    main(sys.argv)
