"""Enemies and the hero: walk, attack and death frames and a portrait.

Each unit draws itself with its feet at (0, 0) (y up is negative), at design
size; the frame puts the feet at (S/2, 0.8 S) of an S x S canvas (80, bosses
128). Facings: down (towards the viewer), up (away) and side (to the right; the
game mirrors it for left).
"""

import math

import palette as P
from kit import Defs, Frame, Pen, f, render
import beasts
import bipeds

WALK_FRAMES = 6
ATTACK_FRAMES = 4
DEATH_FRAMES = 6
FACINGS = ("down", "up", "side")

# unit: (drawer, canvas size, scale, flying height)
UNITS = {
    "goblin": (bipeds.goblin, 80, 1.2, 0),
    "wolf": (beasts.wolf, 80, 1.08, 0),
    "orc": (bipeds.orc, 80, 1.08, 0),
    "shaman": (bipeds.shaman, 80, 1.0, 0),
    "spider": (beasts.spider, 80, 1.15, 0),
    "spiderling": (beasts.spiderling, 80, 1.2, 0),
    "bat": (beasts.bat, 80, 1.2, 14),
    "wyvern": (beasts.wyvern, 128, 1.1, 18),
    "golem": (bipeds.golem, 80, 1.08, 0),
    "imp": (bipeds.imp, 80, 1.2, 0),
    "skeleton": (bipeds.skeleton, 80, 1.12, 0),
    "ogre": (bipeds.ogre, 128, 1.05, 0),
    "necromancer": (bipeds.necromancer, 128, 1.05, 0),
    "knight": (bipeds.knight, 80, 1.12, 0),
}


def feet(size):
    return size / 2, size * 0.8


def figure(defs, draw, facing, mode, t):
    q = Pen(defs)
    draw(q, facing, mode, t)
    return q.out


def unit_frames(defs, name):
    draw, size, scale, fly = UNITS[name]
    fx, fy = feet(size)
    frames = []
    sh_rx = size * 0.22 if fly == 0 else size * 0.16

    def shadow(dy=0.0, k=1.0):
        return (fx, fy + 1 + dy, sh_rx * k, sh_rx * 0.36 * k)

    def put(inner, bob=0.0, extra=""):
        p = Pen(defs)
        p.group("translate(%s %s) scale(%s)%s" % (f(fx), f(fy - fly - bob), f(scale), extra), inner)
        return p.markup()

    for facing in FACINGS:
        for i in range(WALK_FRAMES):
            t = i / WALK_FRAMES
            bob = fly * 0.15 * math.sin(2 * math.pi * t) if fly else 0.0
            frames.append(Frame("%s/walk_%s_%04d.png" % (name, facing, i + 1), size, size,
                                put(figure(defs, draw, facing, "walk", t), bob), shadow=shadow()))
        for i in range(ATTACK_FRAMES):
            t = i / (ATTACK_FRAMES - 1)
            frames.append(Frame("%s/attack_%s_%04d.png" % (name, facing, i + 1), size, size,
                                put(figure(defs, draw, facing, "attack", t)), shadow=shadow()))
    # death: the body topples (or drops out of the air) and fades into a wisp
    for i in range(DEATH_FRAMES):
        t = i / (DEATH_FRAMES - 1)
        inner = figure(defs, draw, "side", "hit", t)
        fall = min(1.0, t * 1.6)
        op = 1.0 if t < 0.55 else max(0.0, 1 - (t - 0.55) / 0.45)
        style = DEATH.get(name, "topple")
        if style == "topple":
            # falls backwards (head to the left), sliding so the body stays on the canvas
            slide = PORTRAIT_HEIGHT[name] * scale * 0.45 * fall * fall
            tr = "translate(%s %s) rotate(%s) scale(%s)" % (f(fx + slide), f(fy - 7 * fall), f(-90 * fall * fall), f(scale))
        elif style == "flip":
            # rolls onto its back: the body turns over about its middle
            mid = BODY[name] * scale
            tr = "translate(%s %s) scale(%s %s) translate(0 %s)" % (
                f(fx), f(fy - mid), f(scale), f(scale * math.cos(math.pi * fall)), f(mid / scale))
        else:
            # drops out of the air, spinning over, onto the ground
            mid = BODY[name] * scale
            cy = fy - (fly + mid) * (1 - fall) - mid * 0.45 * fall
            tr = "translate(%s %s) rotate(%s) scale(%s) translate(0 %s)" % (
                f(fx), f(cy), f(-160 * fall), f(scale), f(mid / scale))
        p = Pen(defs)
        p.group(tr, inner, opacity=op)
        if t > 0.3:
            k = (t - 0.3) / 0.7
            for j, (dx, r) in enumerate(((-6, 5), (2, 6.5), (8, 4.5))):
                p.circle(fx + dx * (1 + k), fy - 6 - 14 * k - j * 2, r * (0.6 + k * 0.6), P.light(P.STONE_LIGHT, 0.4),
                         line=False, flat=True, opacity=0.75 * (1 - k))
        frames.append(Frame("%s/death_%04d.png" % (name, i + 1), size, size, p.markup(),
                            shadow=shadow(0, 1 - 0.5 * t)))
    # portrait: the down-facing figure on a round backdrop
    inner = figure(defs, draw, "down", "walk", 0.25)
    p = Pen(defs)
    p.circle(32, 32, 29, P.PARCHMENT_DARK, flat=False)
    p.circle(32, 32, 25.5, P.light(P.PARCHMENT, 0.2), line=False, flat=True)
    hgt = PORTRAIT_HEIGHT.get(name, 34)
    if draw.__module__ == "bipeds":
        # head and shoulders: the figure half again larger than the frame, its crown near the top
        k = 64.0 / hgt
        top = 9 + hgt * k
    else:
        # beasts show their whole shape
        k = 44.0 / hgt
        top = 30 + hgt * k * 0.62
    p.add('<clipPath id="pc_%s"><circle cx="32" cy="32" r="27.5"/></clipPath>' % name)
    p.add('<g clip-path="url(#pc_%s)"><g transform="translate(32 %s) scale(%s)">%s</g></g>' % (
        name, f(top), f(k), "".join(inner)))
    p.add('<circle cx="32" cy="32" r="28" fill="none" stroke="%s" stroke-width="3"/>' % P.GOLD_DARK)
    p.add('<circle cx="32" cy="32" r="28" fill="none" stroke="%s" stroke-width="1.2"/>' % P.GOLD)
    frames.append(Frame("%s/icon.png" % name, 64, 64, p.markup()))
    return frames


# how the unit dies, and how high its body's middle is above its feet
DEATH = {"wolf": "flip", "spider": "flip", "spiderling": "flip", "bat": "fall", "wyvern": "fall"}
BODY = {"wolf": 13, "spider": 9, "spiderling": 5, "bat": 14, "wyvern": 20}

# the height of the figure (feet to top of head, before flight) the portrait frames
PORTRAIT_HEIGHT = {
    "goblin": 34, "wolf": 30, "orc": 42, "shaman": 44, "spider": 26, "spiderling": 16, "bat": 24, "wyvern": 44,
    "golem": 46, "imp": 30, "skeleton": 40, "ogre": 70, "necromancer": 66, "knight": 42,
}


def make(stage):
    defs = Defs()
    frames = []
    for name in UNITS:
        frames.extend(unit_frames(defs, name))
    # one sheet per unit keeps the rsvg sheets small
    n = 0
    while n < len(frames):
        unit = frames[n].path.split("/")[0]
        batch = [fr for fr in frames[n:] if fr.path.split("/")[0] == unit]
        render(batch, defs, stage, "creeps", "tools/art/units (%s)" % unit)
        n += len(batch)
    return len(frames)
