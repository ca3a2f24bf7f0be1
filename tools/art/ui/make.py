#!/usr/bin/python3
"""The interface: frames of the `images` atlas (gamescene/, common/, mapscene/)
and the plain progress bars and fire particle.

    make.py STAGE   writes STAGE/atlases/images/... and STAGE/files/images/...
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paint import SS, Canvas, P, coin, gem, grain  # noqa: E402
import artlib  # noqa: E402

KINDS = ["archer", "mortar", "frost", "tesla", "flame", "arcane", "ballista", "poison"]
FRAMES = {}


def frame(name):
    def register(fn):
        FRAMES[name] = fn
        return fn
    return register


# --- building blocks ------------------------------------------------------------

def round_button(size, face=P.UI_WOOD_LIGHT, pressed=False, rim=P.GOLD):
    c = Canvas(size, size)
    m = 2
    c.shape(c.ellipse(m, m + 1, size - m, size - m + 1), rim, shadow=not pressed, grad=0.35)
    inset = 5
    dy = 1 if pressed else 0
    c.shape(c.ellipse(m + inset, m + inset + dy, size - m - inset, size - m - inset + dy),
            P.shade(face, 0.8) if pressed else face, width=1, grad=0.25 if not pressed else -0.2,
            texture=grain(size, 6, (2, 3)))
    return c


def plate(w, h, r, face, rim=P.GOLD_DARK, pressed=False, tex_seed=1):
    c = Canvas(w, h)
    c.shape(c.rrect(2, 2, w - 2, h - 2, r), rim, grad=0.3)
    dy = 1 if pressed else 0
    c.shape(c.rrect(6, 6 + dy, w - 6, h - 6 + dy, max(2, r - 4)), face, width=1,
            grad=-0.15 if pressed else 0.22, texture=grain(tex_seed, 9, (1, 5)))
    return c


def icon_pause_glyph(c, cx, cy, s, colour=P.PARCHMENT):
    w = s * 0.22
    for dx in (-s * 0.2, s * 0.2):
        c.shape(c.rrect(cx + dx - w / 2, cy - s * 0.32, cx + dx + w / 2, cy + s * 0.32, 2), colour, width=1.5)


def heart(c, cx, cy, r, colour=P.UI_RED):
    pts = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * r / 17, cy - y * r / 17))
    c.shape(c.poly(pts), colour, grad=0.35, shadow=True)
    c.paint(c.ellipse(cx - r * 0.55, cy - r * 0.55, cx - r * 0.15, cy - r * 0.2), P.WHITE, 150)


def star_shape(c, cx, cy, r, fill, rim=None):
    m = c.star(cx, cy, r, r * 0.45)
    if fill is None:
        c.shape(m, P.STONE_DARK, grad=0.2)
        inner = c.star(cx, cy + 1, r * 0.62, r * 0.28)
        c.paint(inner, (0, 0, 0), 60)
    else:
        c.shape(m, fill, grad=0.35, shadow=True)
        c.paint(c.star(cx - r * 0.1, cy - r * 0.12, r * 0.45, r * 0.18), P.WHITE, 110)
    if rim:
        c.shape(c.ring(cx, cy + r * 0.05, r * 0.2, r * 0.08), rim, outline=None, bevel=False)


# --- gamescene ---------------------------------------------------------------------

@frame("gamescene/icon_pause.png")
def _():
    c = round_button(64)
    icon_pause_glyph(c, 32, 32, 30)
    return c


@frame("gamescene/button_shop.png")
def _():
    c = round_button(64, P.UI_GREEN)
    # a coin bag
    c.shape(c.poly([(22, 26), (42, 26), (48, 44), (44, 50), (20, 50), (16, 44)]), P.WOOD_LIGHT, width=1.5)
    c.shape(c.poly([(25, 18), (39, 18), (36, 27), (28, 27)]), P.WOOD_LIGHT, width=1.5)
    c.paint(c.rrect(24, 25, 40, 28, 1), P.GOLD_DARK)
    coin(c, 40, 44, 8)
    return c


@frame("gamescene/button_close.png")
def _():
    c = round_button(56, P.UI_RED)
    for a, b in (((19, 19), (37, 37)), ((37, 19), (19, 37))):
        c.shape(c.lines([a, b], 6), P.PARCHMENT, width=1.5)
    return c


@frame("gamescene/empty_touch.png")
def _():
    c = Canvas(48, 48)
    c.shape(c.ring(24, 24, 20, 15), P.WHITE, width=1.5, grad=0.1)
    for a in range(4):
        ang = math.radians(45 + a * 90)
        x, y = 24 + 10 * math.cos(ang), 24 + 10 * math.sin(ang)
        c.shape(c.ellipse(x - 2.5, y - 2.5, x + 2.5, y + 2.5), P.WHITE, width=1)
    return c


@frame("gamescene/circle.png")
def _():
    # White so code can tint it; a soft fill that strengthens toward the rim.
    size = 256
    c = Canvas(size, size)
    r = size / 2 - 2
    cx = size / 2
    for i in range(12):
        rr = r - i * 1.2
        c.paint(c.ring(cx, cx, rr, rr - 1.4), (255, 255, 255), int(200 - i * 16))
    inner = c.ellipse(cx - r + 14, cx - r + 14, cx + r - 14, cx + r - 14)
    c.paint(inner, (255, 255, 255), 40)
    return c


def sword(c, cx, cy, length, angle):
    """A sword centred on (cx, cy), its point toward `angle` degrees (0 = right, y down)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    vx, vy = -uy, ux

    def at(u, v):
        return (cx + ux * u + vx * v, cy + uy * u + vy * v)
    L = length / 2
    c.shape(c.poly([at(-L * 0.35, -2.6), at(L * 0.8, -2.6), at(L, 0), at(L * 0.8, 2.6), at(-L * 0.35, 2.6)]), P.METAL,
            width=1.2, grad=0.35)
    c.shape(c.lines([at(-L * 0.38, -7), at(-L * 0.38, 7)], 3.2), P.GOLD, width=1.2)
    c.shape(c.lines([at(-L * 0.45, 0), at(-L * 0.85, 0)], 3.4), P.WOOD, width=1.2)
    c.shape(c.ellipse(*[v for p in (at(-L * 0.95, 0),) for v in (p[0] - 3, p[1] - 3, p[0] + 3, p[1] + 3)]), P.GOLD, width=1.2)


@frame("gamescene/wave_direction1.png")
def _():
    c = Canvas(64, 64)
    c.shape(c.ellipse(4, 4, 60, 60), P.GOLD, shadow=True, grad=0.35)
    c.shape(c.ellipse(9, 9, 55, 55), P.UI_RED, width=1, grad=0.3)
    sword(c, 32, 32, 40, -135)
    sword(c, 32, 32, 40, -45)
    return c


@frame("gamescene/wave_direction2.png")
def _():
    c = Canvas(44, 36)
    c.shape(c.poly([(4, 12), (24, 12), (24, 4), (40, 18), (24, 32), (24, 24), (4, 24)]), P.GOLD, shadow=True, grad=0.35)
    return c


@frame("gamescene/wave_direction3.png")
def _():
    c = Canvas(72, 72)
    c.shape(c.ring(36, 36, 34, 28), P.WHITE, width=1.5, grad=0.15)
    return c


def speed_button(fast, on):
    c = round_button(56, P.UI_GREEN if on else P.UI_WOOD_LIGHT, rim=P.GOLD if on else P.GOLD_DARK)
    col = P.WHITE if on else P.PARCHMENT
    if fast:
        for x in (14, 27):
            c.shape(c.poly([(x, 17), (x + 15, 28), (x, 39)]), col, width=1.5)
    else:
        c.shape(c.poly([(21, 16), (38, 28), (21, 40)]), col, width=1.5)
    if on:
        c.glow(c.ellipse(6, 6, 50, 50), P.FIRE_LIGHT, 3, 60)
    return c


for _fast in (False, True):
    for _on in (False, True):
        FRAMES["gamescene/%s%s.png" % ("timefast" if _fast else "timenorm", "_on" if _on else "")] = \
            (lambda f, o: lambda: speed_button(f, o))(_fast, _on)


@frame("gamescene/menu_ring.png")
def _():
    size = 232
    c = Canvas(size, size)
    cx = size / 2
    c.paint(c.ellipse(14, 14, size - 14, size - 14), (20, 12, 6), 70)
    c.shape(c.ring(cx, cx, cx - 8, cx - 20), P.UI_WOOD, grad=0.3, texture=grain(7, 18, (2, 2)), shadow=True)
    c.shape(c.ring(cx, cx, cx - 11, cx - 14), P.GOLD, outline=None, bevel=False)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        x, y = cx + (cx - 14) * math.cos(a), cx + (cx - 14) * math.sin(a)
        c.shape(c.ellipse(x - 4, y - 4, x + 4, y + 4), P.GOLD, width=1)
    return c


def slot(disabled):
    c = Canvas(72, 72)
    c.shape(c.ellipse(3, 3, 69, 69), P.STONE if disabled else P.GOLD, shadow=True, grad=0.35)
    c.shape(c.ellipse(9, 9, 63, 63), P.UI_STONE if disabled else P.UI_WOOD, width=1, grad=-0.25,
            texture=grain(3, 6, (2, 2)))
    if disabled:
        c.paint(c.ellipse(9, 9, 63, 63), (0, 0, 0), 80)
    return c


FRAMES["gamescene/menu_button.png"] = lambda: slot(False)
FRAMES["gamescene/menu_button_disabled.png"] = lambda: slot(True)


@frame("gamescene/confirm.png")
def _():
    c = Canvas(48, 48)
    c.shape(c.lines([(10, 25), (20, 35), (38, 13)], 7, "curve"), P.UI_GREEN, shadow=True, grad=0.4)
    return c


@frame("gamescene/upgrade.png")
def _():
    c = Canvas(48, 48)
    c.shape(c.poly([(24, 5), (42, 24), (31, 24), (31, 43), (17, 43), (17, 24), (6, 24)]), P.UI_GREEN,
            shadow=True, grad=0.4)
    c.paint(c.poly([(24, 9), (12, 21), (20, 21)]), P.WHITE, 90)
    return c


@frame("gamescene/sell.png")
def _():
    c = Canvas(48, 48)
    coin(c, 20, 28, 13)
    coin(c, 30, 20, 13)
    return c


@frame("gamescene/dig.png")
def _():
    c = Canvas(48, 48)
    c.shape(c.lines([(34, 8), (20, 28)], 5), P.WOOD_LIGHT, shadow=True)
    c.shape(c.lines([(29, 7), (39, 13)], 4), P.WOOD, width=1.5)
    c.shape(c.poly([(17, 24), (26, 31), (19, 42), (8, 40), (7, 31)]), P.METAL, grad=0.4)
    return c


@frame("gamescene/lock.png")
def _():
    c = Canvas(40, 44)
    c.shape(c.ring(20, 17, 11, 6.5), P.METAL, grad=0.4)
    body = c.rrect(6, 18, 34, 40, 4)
    c.shape(body, P.GOLD, shadow=True, grad=0.35)
    c.shape(c.poly([(18, 24), (22, 24), (23, 33), (17, 33)]), P.OUTLINE, outline=None, bevel=False)
    return c


@frame("gamescene/cost_plate.png")
def _():
    c = plate(72, 28, 8, P.UI_WOOD, P.GOLD_DARK, tex_seed=4)
    return c


def towericon(kind):
    c = Canvas(56, 56)
    if kind == "archer":  # bow and arrow
        c.shape(c.lines([(16, 8), (30, 14), (36, 28), (30, 42), (16, 48)], 4.5), P.WOOD_LIGHT, shadow=True)
        c.shape(c.lines([(16, 8), (16, 48)], 1.5), P.BONE, width=1)
        c.shape(c.lines([(8, 28), (46, 28)], 3), P.WOOD, width=1.5)
        c.shape(c.poly([(44, 22), (54, 28), (44, 34)]), P.METAL)
        c.shape(c.poly([(8, 28), (4, 22), (12, 24)]), P.UI_RED, width=1)
        c.shape(c.poly([(8, 28), (4, 34), (12, 32)]), P.UI_RED, width=1)
    elif kind == "mortar":  # stubby mortar and a shell
        c.shape(c.rrect(10, 38, 46, 48, 3), P.WOOD, shadow=True, texture=grain(9, 14, (3, 1)))
        c.shape(c.poly([(14, 40), (20, 16), (40, 16), (44, 40)]), P.STONE_DARK, grad=0.4)
        c.shape(c.ellipse(17, 10, 43, 21), P.STONE_DARK)
        c.paint(c.ellipse(21, 12, 39, 19), P.OUTLINE)
        c.shape(c.ellipse(38, 2, 50, 14), P.OUTLINE, width=1, grad=0.6)
    elif kind == "frost":  # six-armed snowflake
        m = c.mask()
        d = ImageDraw.Draw(m)
        for i in range(6):
            a = math.radians(i * 60 + 90)
            ex, ey = 28 + 22 * math.cos(a), 28 + 22 * math.sin(a)
            d.line([(28 * SS, 28 * SS), (ex * SS, ey * SS)], fill=255, width=5 * SS)
            for side in (-1, 1):
                bx, by = 28 + 13 * math.cos(a), 28 + 13 * math.sin(a)
                b2 = a + side * math.radians(45)
                d.line([(bx * SS, by * SS), ((bx + 8 * math.cos(b2)) * SS, (by + 8 * math.sin(b2)) * SS)],
                       fill=255, width=4 * SS)
        c.shape(m, P.ICE, shadow=True, grad=0.35)
        c.shape(c.star(28, 28, 7, 4, 6, -90), P.WHITE, width=1)
    elif kind == "tesla":  # coil tower with a bolt
        c.shape(c.poly([(16, 53), (34, 53), (30, 24), (20, 24)]), P.METAL, shadow=True)
        for y in (29, 35, 41, 47):
            c.paint(c.rrect(18, y, 32, y + 2.5, 1), P.GOLD_DARK)
        c.glow(c.ellipse(12, 4, 38, 30), P.ICE, 3, 120)
        c.shape(c.ellipse(13, 5, 37, 29), P.UI_BLUE, grad=0.45)
        c.paint(c.ellipse(18, 9, 25, 15), P.WHITE, 170)
        c.shape(c.poly([(46, 2), (34, 22), (42, 22), (33, 40), (54, 16), (45, 16), (53, 2)]), P.FIRE_LIGHT, width=1.5)
    elif kind == "flame":
        c.shape(c.poly([(28, 4), (40, 20), (44, 34), (38, 48), (28, 52), (16, 48), (11, 34), (16, 22), (22, 28)]),
                P.FIRE, shadow=True, grad=0.3)
        c.shape(c.poly([(28, 22), (35, 32), (35, 42), (28, 48), (21, 42), (22, 34)]), P.FIRE_LIGHT, width=1, grad=0.2)
    elif kind == "arcane":  # a violet orb in a four-pointed star
        c.glow(c.ellipse(12, 12, 44, 44), P.ARCANE_LIGHT, 4, 120)
        c.shape(c.star(28, 28, 26, 7, 4, -90), P.ARCANE_LIGHT, shadow=True, grad=0.2)
        c.shape(c.ellipse(17, 17, 39, 39), P.ARCANE, grad=0.45)
        c.paint(c.ellipse(21, 20, 28, 26), P.WHITE, 170)
    elif kind == "ballista":  # heavy crossbow, front view from the side
        c.shape(c.lines([(6, 20), (28, 12), (50, 20)], 5), P.WOOD, shadow=True)
        c.shape(c.lines([(6, 20), (28, 34), (50, 20)], 1.5), P.BONE, width=1)
        c.shape(c.rrect(24, 10, 32, 52, 2), P.WOOD_LIGHT, texture=grain(5, 14, (1, 4)))
        c.shape(c.lines([(28, 40), (28, 4)], 3), P.METAL, width=1.5)
        c.shape(c.poly([(22, 8), (28, 0), (34, 8)]), P.METAL)
    elif kind == "poison":  # flask with green brew
        c.shape(c.poly([(23, 6), (33, 6), (33, 20), (46, 42), (42, 50), (14, 50), (10, 42), (23, 20)]), P.ICE,
                shadow=True, grad=0.2)
        c.shape(c.poly([(17, 34), (39, 34), (45, 43), (41, 48), (15, 48), (11, 43)]), P.POISON, width=0, grad=0.3)
        c.shape(c.rrect(21, 2, 35, 8, 2), P.WOOD, width=1.5)
        for x, y, r in ((24, 40, 2.5), (32, 38, 2), (29, 44, 1.5)):
            c.paint(c.ellipse(x - r, y - r, x + r, y + r), P.WHITE, 160)
    return c


for _kind in KINDS:
    FRAMES["gamescene/towericon_%s.png" % _kind] = (lambda k: lambda: towericon(k))(_kind)


@frame("gamescene/scorestrip.png")
def _():
    return plate(320, 56, 12, P.UI_WOOD, P.GOLD_DARK, tex_seed=11)


def chest_drawing(c, x, y, s):
    c.shape(c.rrect(x, y + s * 0.38, x + s, y + s * 0.95, s * 0.06), P.WOOD, shadow=True, texture=grain(21, 16, (4, 1)))
    c.shape(c.rrect(x, y + s * 0.08, x + s, y + s * 0.45, s * 0.2), P.WOOD_LIGHT, texture=grain(22, 16, (4, 1)))
    for fx in (0.18, 0.76):
        c.shape(c.rrect(x + s * fx, y + s * 0.1, x + s * (fx + 0.08), y + s * 0.95, 1), P.GOLD_DARK, width=1)
    c.shape(c.rrect(x + s * 0.42, y + s * 0.34, x + s * 0.58, y + s * 0.56, 2), P.GOLD, width=1.5)
    c.paint(c.ellipse(x + s * 0.48, y + s * 0.42, x + s * 0.52, y + s * 0.48), P.OUTLINE)


@frame("gamescene/chest.png")
def _():
    c = Canvas(64, 64)
    chest_drawing(c, 6, 6, 52)
    return c


@frame("gamescene/hero_icon.png")
def _():
    c = Canvas(64, 64)
    c.shape(c.ellipse(2, 2, 62, 62), P.GOLD, shadow=True)
    c.shape(c.ellipse(7, 7, 57, 57), P.UI_BLUE, width=1, grad=0.3)
    # knight's helmet with a plume
    c.shape(c.poly([(34, 14), (42, 9), (47, 13), (40, 20)]), P.UI_RED, width=1.5)
    c.shape(c.poly([(18, 24), (22, 14), (32, 11), (42, 14), (46, 24), (46, 48), (18, 48)]), P.METAL, grad=0.4)
    c.shape(c.rrect(20, 27, 44, 31, 1), P.OUTLINE, outline=None, bevel=False)
    c.shape(c.rrect(30, 31, 34, 46, 1), P.OUTLINE, outline=None, bevel=False)
    return c


# --- common --------------------------------------------------------------------------

def panel(face, trim=P.GOLD, dark=False, w=96, h=96):
    # Nine pieces, 96x96 with 32-px corners: the middle stays plain so it stretches cleanly.
    # Other sizes are drawn at the size they are shown, rim and corners unchanged.
    c = Canvas(w, h)
    c.shape(c.rrect(2, 2, w - 2, h - 2, 16), P.UI_WOOD, grad=0.3, texture=grain(13, 20, (4, 1)))
    c.shape(c.rrect(8, 8, w - 8, h - 8, 11), trim, grad=0.3, width=1)
    c.shape(c.rrect(12, 12, w - 12, h - 12, 8), face, grad=0.0 if not dark else 0.0, width=1, bevel=False)
    inner = c.rrect(12, 12, w - 12, h - 12, 8)
    edge = ImageChops.subtract(inner, inner.filter(ImageFilter.MinFilter(6 * SS + 1)).filter(ImageFilter.GaussianBlur(3 * SS)))
    c.paint(edge, P.shade(face, 0.6), 110)
    for x, y in ((8, 8), (w - 8, 8), (8, h - 8), (w - 8, h - 8)):
        c.shape(c.ellipse(x - 4, y - 4, x + 4, y + 4), P.GOLD, width=1.2)
    return c


FRAMES["common/panel.png"] = lambda: panel(P.PARCHMENT)
FRAMES["common/panel_dark.png"] = lambda: panel(P.shade(P.UI_STONE, 0.75), P.GOLD_DARK, True)
# The board behind the map's menu column: the map slides under it, not between its buttons.
FRAMES["mapscene/menu_column.png"] = lambda: panel(P.shade(P.UI_STONE, 0.75), P.GOLD_DARK, True, 204, 500)


def button(state, w=96, h=48):
    # Rim width and corner radius are fixed in pixels, so every size looks alike;
    # screens pick the size they need instead of stretching one picture.
    face = {"normal": P.UI_GREEN, "pressed": P.shade(P.UI_GREEN, 0.8), "disabled": P.UI_STONE}[state]
    rim = P.STONE if state == "disabled" else P.GOLD
    c = Canvas(w, h)
    pressed = state == "pressed"
    c.shape(c.rrect(2, 3 if pressed else 2, w - 2, h - 2, 14), P.OUTLINE, shadow=not pressed, width=0, bevel=False, grad=0)
    c.shape(c.rrect(2, 2 + (2 if pressed else 0), w - 2, h - 4 + (2 if pressed else 0), 14), rim, grad=0.3)
    y = 2 if pressed else 0
    c.shape(c.rrect(7, 7 + y, w - 7, h - 9 + y, 10), face, width=1, grad=-0.2 if pressed else 0.3)
    if state != "disabled":
        gloss = round((h - 16) * 0.3)
        c.paint(c.rrect(12, 10 + y, w - 12, 10 + gloss + y, 5), P.WHITE, 40 if pressed else 70)
    return c


# The text button in the sizes the screens use (width x height in pixels).
BUTTON_SIZES = {"": (96, 48), "_short": (124, 54), "_small": (144, 58), "_wide": (170, 68), "_broad": (200, 68), "_long": (250, 70)}
for _size, (_w, _h) in BUTTON_SIZES.items():
    for _state in ("normal", "pressed", "disabled"):
        FRAMES["common/button%s_%s.png" % (_size, _state)] = (lambda s, w, h: lambda: button(s, w, h))(_state, _w, _h)

FRAMES["common/button_round.png"] = lambda: round_button(64, P.UI_GREEN)
FRAMES["common/button_round_pressed.png"] = lambda: round_button(64, P.UI_GREEN, pressed=True)


def star_frame(full, hard):
    c = Canvas(48, 48)
    star_shape(c, 24, 25, 21, (P.UI_RED if hard else P.GOLD) if full else None)
    if hard and not full:
        c.paint(c.star(24, 25, 8, 3.5), P.UI_RED, 160)
    if hard and full:
        c.shape(c.star(24, 26, 7, 3), P.GOLD, width=1, bevel=False)
    return c


for _full in (False, True):
    for _hard in (False, True):
        FRAMES["common/star%s_%s.png" % ("_hard" if _hard else "", "full" if _full else "empty")] = \
            (lambda f, h: lambda: star_frame(f, h))(_full, _hard)


@frame("common/icon_gold.png")
def _():
    c = Canvas(40, 40)
    coin(c, 20, 20, 16)
    return c


@frame("common/icon_gold2.png")
def _():
    c = Canvas(40, 40)  # a stack of coins
    for i, y in enumerate((30, 25, 20)):
        c.shape(c.ellipse(6, y - 5, 34, y + 5), P.GOLD if i % 2 == 0 else P.GOLD_DARK, width=1.5, grad=0.3)
    coin(c, 20, 14, 11)
    return c


@frame("common/icon_lives.png")
def _():
    c = Canvas(40, 40)
    heart(c, 20, 21, 16)
    return c


@frame("common/icon_crystal.png")
def _():
    c = Canvas(40, 40)
    gem(c, 20, 20, 17, P.UI_BLUE)
    return c


@frame("common/icon_ticket.png")
def _():
    c = Canvas(44, 36)
    m = c.rrect(3, 6, 41, 30, 3)
    for cy in (18,):
        for cx in (3, 41):
            m = ImageChops.subtract(m, c.ellipse(cx - 5, cy - 5, cx + 5, cy + 5))
    c.shape(m, P.PARCHMENT_DARK, shadow=True, grad=0.3)
    c.paint(c.lines([(30, 9), (30, 27)], 1.2), P.INK, 120)
    star_shape(c, 17, 18, 8, P.UI_RED)
    return c


@frame("common/icon_time.png")
def _():
    c = Canvas(40, 40)  # hourglass
    c.shape(c.poly([(10, 6), (30, 6), (22, 20), (30, 34), (10, 34), (18, 20)]), P.ICE, shadow=True, grad=0.2)
    c.shape(c.poly([(14, 30), (26, 30), (22, 24), (18, 24)]), P.DIRT_LIGHT, width=0, bevel=False)
    c.shape(c.poly([(13, 9), (27, 9), (21, 17), (19, 17)]), P.DIRT_LIGHT, width=0, bevel=False)
    for y in (4, 33):
        c.shape(c.rrect(7, y, 33, y + 4, 1.5), P.WOOD, width=1.5)
    return c


# Gear pictures, 56 px: won at a level end (victory tiles and gear cards,
# common/gear_<kind>.png) and kept in the garage (inventory/gear/<kind>.png,
# drawn on the tile of the item's level tier).
GEAR = {}


def gear_picture(kind):
    def register(fn):
        GEAR[kind] = fn
        FRAMES["common/gear_%s.png" % kind] = fn
        FRAMES["inventory/gear/%s.png" % kind] = fn
        return fn
    return register


@gear_picture("rate")
def _():
    c = Canvas(56, 56)  # two chevrons: faster shots
    for x in (10, 26):
        c.shape(c.poly([(x, 12), (x + 10, 12), (x + 22, 28), (x + 10, 44), (x, 44), (x + 12, 28)]), P.GOLD,
                shadow=True, grad=0.35)
    return c


@gear_picture("radius")
def _():
    c = Canvas(56, 56)  # a target: a longer reach
    c.shape(c.ring(28, 28, 23, 17), P.UI_BLUE, shadow=True, grad=0.3)
    c.shape(c.ring(28, 28, 12, 7), P.UI_BLUE, grad=0.3)
    c.shape(c.ellipse(25, 25, 31, 31), P.GOLD, width=1.2)
    for a, b in (((28, 2), (28, 12)), ((28, 44), (28, 54)), ((2, 28), (12, 28)), ((44, 28), (54, 28))):
        c.shape(c.lines([a, b], 3.5), P.METAL, width=1.2)
    return c


@gear_picture("power")
def _():
    c = Canvas(56, 56)  # a sword: harder hits
    sword(c, 28, 28, 50, -45)
    return c


@frame("common/gear_empty.png")
def _():
    c = Canvas(56, 56)  # an empty socket: no gear in this tile
    c.shape(c.ring(28, 28, 22, 16), P.shade(P.UI_WOOD, 0.8), width=1.5, grad=-0.2)
    return c


def burst(c, colour):
    c.glow(c.star(28, 28, 24, 11, points=8, turn=-90), colour, 3, 120)
    c.shape(c.star(28, 28, 24, 11, points=8, turn=-90), colour, shadow=True, grad=0.35)
    c.shape(c.star(28, 28, 12, 6, points=8, turn=-67.5), P.FIRE_LIGHT, width=1, grad=0.2)


@gear_picture("crit")
def _():
    c = Canvas(56, 56)  # a burst: more critical hits
    burst(c, P.UI_RED)
    return c


@gear_picture("critvalue")
def _():
    c = Canvas(56, 56)  # a burst with a plus: stronger critical hits
    burst(c, P.FIRE)
    c.shape(c.lines([(44, 36), (44, 54)], 5), P.UI_GREEN, width=1.2)
    c.shape(c.lines([(35, 45), (53, 45)], 5), P.UI_GREEN, width=1.2)
    return c


# --- the garage ---------------------------------------------------------------------

# The tile under a gear picture, one per level tier (1-3, 4-6, 7-9, 10): wood,
# silver, gold, and a violet tile with a gold rim, each richer than the last.
TIERS = {
    1: (P.UI_WOOD_LIGHT, P.WOOD_DARK),
    2: (P.STONE_LIGHT, P.STONE),
    3: (P.GOLD, P.GOLD_DARK),
    4: (P.ARCANE, P.GOLD),
}
for _tier, (_face, _rim) in TIERS.items():
    def _tile(face=_face, rim=_rim, tier=_tier):
        c = Canvas(80, 80)
        c.shape(c.rrect(2, 3, 78, 78, 12), rim, shadow=True, grad=0.35)
        c.shape(c.rrect(8, 9, 72, 72, 8), P.shade(face, 0.55), width=1, grad=-0.2, texture=grain(30 + tier, 9, (2, 2)))
        for i in range(tier):  # studs along the top rim tell the tier at a glance
            x = 40 + (i - (tier - 1) / 2) * 10
            c.shape(c.ellipse(x - 3, 2, x + 3, 8), face, width=1)
        return c
    FRAMES["inventory/gear/tier%d.png" % _tier] = _tile


def board(w, h):
    # A parchment board in a thin wooden frame, at its real size (the garage's two halves).
    c = Canvas(w, h)
    c.shape(c.rrect(2, 2, w - 2, h - 2, 18), P.UI_WOOD, shadow=True, grad=0.25, texture=grain(50, 12, (4, 1)))
    c.shape(c.rrect(12, 12, w - 12, h - 12, 10), P.PARCHMENT, width=1.5, grad=-0.08, texture=grain(51, 7, (2, 2)))
    for x, y in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)):
        c.shape(c.ellipse(x - 6, y - 6, x + 6, y + 6), P.GOLD, width=1)
    return c


FRAMES["inventory/board_gear.png"] = lambda: board(520, 640)
FRAMES["inventory/board_unit.png"] = lambda: board(460, 640)


@frame("inventory/gear/selected.png")
def _():
    c = Canvas(84, 84)
    c.glow(c.ring(42, 42, 40, 35), P.FIRE_LIGHT, 3, 200)
    c.shape(c.ring(42, 42, 40, 36), P.FIRE_LIGHT, width=1, grad=0.1)
    return c


@frame("inventory/gear/timer.png")
def _():
    c = Canvas(64, 64)  # a pale disc the timer's ring is cut from
    c.paint(c.ellipse(2, 2, 62, 62), P.ICE, 170)
    return c


@frame("inventory/gear/bgtime.png")
def _():
    c = Canvas(64, 64)
    c.paint(c.ellipse(2, 2, 62, 62), P.OUTLINE, 150)
    return c


@frame("inventory/slot.png")
def _():
    c = Canvas(80, 80)  # an empty place for gear on a tower's panel
    c.shape(c.rrect(4, 4, 76, 76, 10), P.shade(P.UI_WOOD, 0.7), width=1.5, grad=-0.25, bevel=False)
    return c


@frame("inventory/unit_selected.png")
def _():
    c = Canvas(84, 84)
    c.shape(c.ring(42, 42, 40, 35), P.GOLD, width=1, grad=0.2)
    return c


# The hero button of a battle: the knight's face (hero_1 alive, hero_0 fallen)
# and his health bar under it.
def hero_face(alive):
    c = Canvas(64, 64)
    rim, face, helmet = (P.GOLD, P.UI_BLUE, P.METAL) if alive else (P.STONE, P.UI_STONE, P.STONE_DARK)
    c.shape(c.ellipse(2, 2, 62, 62), rim, shadow=True)
    c.shape(c.ellipse(7, 7, 57, 57), face, width=1, grad=0.3)
    c.shape(c.poly([(34, 14), (42, 9), (47, 13), (40, 20)]), P.UI_RED if alive else P.STONE, width=1.5)
    c.shape(c.poly([(18, 24), (22, 14), (32, 11), (42, 14), (46, 24), (46, 48), (18, 48)]), helmet, grad=0.4)
    c.shape(c.rrect(20, 27, 44, 31, 1), P.OUTLINE, outline=None, bevel=False)
    c.shape(c.rrect(30, 31, 34, 46, 1), P.OUTLINE, outline=None, bevel=False)
    return c


FRAMES["gamescene/hero_1.png"] = lambda: hero_face(True)
FRAMES["gamescene/hero_0.png"] = lambda: hero_face(False)


@frame("gamescene/hero_progressbar2.png")
def _():
    c = Canvas(64, 12)  # the bar's frame
    c.shape(c.rrect(1, 1, 63, 11, 4), P.OUTLINE, outline=None, grad=0)
    return c


@frame("gamescene/hero_progressbar1.png")
def _():
    c = Canvas(60, 8)  # the health itself, drawn inside the frame
    c.shape(c.rrect(0, 0, 60, 8, 3), P.UI_GREEN, outline=None, grad=0.35)
    return c


# The tower types of the garage's list (atlas `uniticons`): the build menu's
# icon on a round stone plate, 72 px.
def unit_icon(kind):
    c = Canvas(72, 72)
    c.shape(c.ellipse(2, 2, 70, 70), P.GOLD_DARK, shadow=True, grad=0.3)
    c.shape(c.ellipse(6, 6, 66, 66), P.UI_STONE, width=1, grad=0.25, texture=grain(40, 8, (2, 2)))
    icon = towericon(kind).result()
    c.img.alpha_composite(icon.resize((56 * SS, 56 * SS), Image.LANCZOS), (8 * SS, 8 * SS))
    return c


UNIT_ICONS = {"%s.png" % k: (lambda k: lambda: unit_icon(k))(k) for k in KINDS}


def speaker(on, music):
    c = round_button(56, P.UI_WOOD_LIGHT)
    col = P.PARCHMENT
    if music:  # a pair of notes
        c.shape(c.lines([(22, 38), (22, 16), (38, 12), (38, 34)], 3, None), col, width=1.5)
        c.shape(c.ellipse(14, 34, 24, 42), col, width=1.5)
        c.shape(c.ellipse(30, 30, 40, 38), col, width=1.5)
    else:
        c.shape(c.poly([(14, 23), (21, 23), (30, 15), (30, 41), (21, 33), (14, 33)]), col, width=1.5)
        if on:
            for r in (7, 12):
                m = c.ring(30, 28, r + 1.5, r - 1.5)
                m = ImageChops.multiply(m, c.poly([(30, 28), (50, 12), (50, 44)]))
                c.shape(m, col, width=1.2, bevel=False)
    if not on:
        c.shape(c.lines([(14, 42), (42, 14)], 4.5), P.UI_RED, width=1.5)
    return c


FRAMES["common/sound_on.png"] = lambda: speaker(True, False)
FRAMES["common/sound_off.png"] = lambda: speaker(False, False)
FRAMES["common/music_on.png"] = lambda: speaker(True, True)
FRAMES["common/music_off.png"] = lambda: speaker(False, True)


def check(on):
    c = Canvas(40, 40)
    c.shape(c.rrect(4, 4, 36, 36, 6), P.PARCHMENT, shadow=True, grad=0.15)
    c.paint(c.rrect(8, 8, 32, 32, 4), P.PARCHMENT_DARK, 120)
    if on:
        c.shape(c.lines([(10, 20), (17, 28), (32, 8)], 5), P.UI_GREEN, grad=0.4)
    return c


FRAMES["common/check_on.png"] = lambda: check(True)
FRAMES["common/check_off.png"] = lambda: check(False)


# --- mapscene ------------------------------------------------------------------------

@frame("mapscene/point.png")
def _():
    c = Canvas(16, 16)
    c.shape(c.ellipse(3, 3, 13, 13), P.DIRT_DARK, width=1.5, grad=0.3)
    return c


def flag(cloth, emblem=None):
    c = Canvas(48, 64)
    c.paint(c.ellipse(6, 54, 30, 62), (0, 0, 0), 80)
    c.shape(c.rrect(12, 6, 16, 60, 1.5), P.WOOD_DARK, width=1.5)
    c.shape(c.ellipse(9, 2, 19, 12), P.GOLD, width=1.5)
    c.shape(c.poly([(16, 10), (42, 14), (36, 22), (44, 30), (16, 32)]), cloth, grad=0.3,
            texture=grain(31, 10, (1, 3)))
    if emblem == "star":
        star_shape(c, 27, 21, 7, P.GOLD)
    elif emblem == "lock":
        c.shape(c.ring(27, 18, 4.5, 2.5), P.METAL, width=1)
        c.shape(c.rrect(22, 19, 32, 28, 1.5), P.METAL, width=1)
    elif emblem == "crown":
        c.shape(c.poly([(20, 26), (20, 15), (24, 20), (27, 13), (30, 20), (34, 15), (34, 26)]), P.GOLD, width=1)
    return c


FRAMES["mapscene/flag_locked.png"] = lambda: flag(P.UI_STONE, "lock")
FRAMES["mapscene/flag_open.png"] = lambda: flag(P.UI_RED)
FRAMES["mapscene/flag_done.png"] = lambda: flag(P.UI_BLUE, "star")
FRAMES["mapscene/flag_bonus.png"] = lambda: flag(P.ARCANE, "crown")


# --- plain files -----------------------------------------------------------------------

def progbar(fill):
    """The loading bar, 200x20: the track (progbar1) and the fill drawn over it left to right (progbar2),
    inset so a full bar sits inside the track's rim."""
    c = Canvas(200, 20)
    if fill:
        c.shape(c.rrect(4, 4, 196, 16, 5), P.GOLD, width=0, grad=0.35)
        c.paint(c.rrect(7, 5, 193, 8, 1.5), P.WHITE, 110)
    else:
        c.shape(c.rrect(1, 1, 199, 19, 8), P.UI_WOOD, width=1, grad=0.3)
        c.shape(c.rrect(4, 4, 196, 16, 5), P.shade(P.UI_WOOD, 0.45), outline=None, grad=-0.2, bevel=False)
    return c


def fire_particle():
    """A soft round spot, white in the middle (particles tint it)."""
    size = 32
    import numpy as np
    y, x = np.mgrid[0:size, 0:size]
    d = np.hypot(x - (size - 1) / 2, y - (size - 1) / 2) / (size / 2)
    a = np.clip(1 - d, 0, 1) ** 1.6
    img = np.zeros((size, size, 4), dtype=np.uint8)
    img[..., :3] = 255
    img[..., 3] = (a * 255).astype(np.uint8)
    return Image.fromarray(img, "RGBA")


def main():
    stage = artlib.stage_from_argv()
    only = os.environ.get("UI_ONLY")  # part of a frame name, while working on a few
    for name, fn in FRAMES.items():
        if only and only not in name:
            continue
        try:
            img = fn().result()
        except Exception as e:  # name the frame that failed
            raise artlib.ArtError("ui/make.py: frame images::%s: %s" % (name, e))
        artlib.save_frame(img, stage, "images", name)
    for name, fn in UNIT_ICONS.items():
        if only and only not in name:
            continue
        artlib.save_frame(fn().result(), stage, "uniticons", name)
    artlib.save_file(progbar(False).result(), stage, "images/progbar1.png")
    artlib.save_file(progbar(True).result(), stage, "images/progbar2.png")
    artlib.save_file(fire_particle(), stage, "images/fire.png")


if __name__ == "__main__":
    main()
