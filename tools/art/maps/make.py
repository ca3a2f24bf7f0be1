#!/usr/bin/python3
"""Map pictures, decorations, the campaign map and the title picture.

Every level file Resources/ini/maps/map<N>.xml gets images/maps/map<N>.jpg,
painted around its own routes: the roads follow the route points, so what the
player sees is where the enemies walk. The map's origin is its lower left
corner (y grows upward), as in the level file.

    make.py STAGE   writes STAGE/files/images/maps/*.jpg, STAGE/files/images/title.jpg,
                    STAGE/files/images/campaign_map.jpg, STAGE/atlases/images/decorations/*.png
"""
import glob
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image, ImageChops, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
from paint import SS, Canvas, P, grain, rgb  # noqa: E402
import artlib  # noqa: E402

MAP_W, MAP_H = 1366, 768

# Theme of each level (levels not listed: by their number, in this order).
THEME_ORDER = ["grass", "grass", "autumn", "grass", "snow", "desert", "swamp", "autumn", "snow", "desert"]
THEMES = {
    "grass": dict(ground=(P.GRASS_DARK, P.GRASS, P.GRASS_LIGHT), road=(P.DIRT_DARK, P.DIRT, P.DIRT_LIGHT),
                  trees=("#2f5a2a", "#3f7a34", "#5c9a3e"), water=(P.WATER, P.WATER_LIGHT), bank="#b9a46a",
                  flowers=("#f4e27a", "#f7f2e8", "#d96a8a"), tree_kind="round", rock=P.STONE),
    "autumn": dict(ground=("#6b6a2e", "#8c8638", "#b0a04a"), road=(P.DIRT_DARK, P.DIRT, P.DIRT_LIGHT),
                   trees=("#8a3a1c", "#c0621f", "#e0a030"), water=(P.WATER, P.WATER_LIGHT), bank="#b39a60",
                   flowers=("#e8b040", "#c85a2a", "#f0e0b0"), tree_kind="round", rock=P.STONE),
    "snow": dict(ground=("#b9c8d6", "#dfe8f0", "#fbfdff"), road=("#6d5a4a", "#8f7a66", "#b3a08a"),
                 trees=("#1f4a3a", "#2d6450", "#e8f0f6"), water=("#8fb8d8", "#d8ecf8"), bank="#c8d8e4",
                 flowers=("#ffffff", "#e8f2fa", "#c8d8e8"), tree_kind="pine", rock="#7d8590"),
    "desert": dict(ground=("#c49a5a", "#dcb978", "#f0d9a0"), road=("#9a6a3a", "#b4844c", "#cfa46c"),
                   trees=("#4f6a2a", "#6e8a34", "#9aae4a"), water=("#3a8ca5", "#8fd3e0"), bank="#e8d49a",
                   flowers=("#c8a060", "#a08050", "#e0c890"), tree_kind="palm", rock="#a0785a",
                   edge_rocks=0.75, edge_density=0.35),
    "swamp": dict(ground=("#3a4a2a", "#4e5e32", "#6a7440"), road=("#5a4630", "#6e5638", "#8a7050"),
                  trees=("#2a3a22", "#3e4e2a", "#5a6a34"), water=("#3a5040", "#6a8a6a"), bank="#5a5a38",
                  flowers=("#8a9a4a", "#b0b860", "#6a7a3a"), tree_kind="dead", rock="#5e625a", pools=3),
}


def theme_of(number):
    return THEME_ORDER[number % len(THEME_ORDER)]


# --- noise -----------------------------------------------------------------------------

def value_noise(rng, w, h, cell):
    small = rng.random((h // cell + 3, w // cell + 3))
    img = Image.fromarray((small * 255).astype(np.uint8)).resize(((w // cell + 3) * cell, (h // cell + 3) * cell),
                                                                 Image.BICUBIC)
    return np.asarray(img, dtype=float)[:h, :w] / 255.0


def fractal(rng, w, h, cells=(160, 60, 24, 8), weights=(0.45, 0.3, 0.17, 0.08)):
    return sum(value_noise(rng, w, h, c) * wt for c, wt in zip(cells, weights))


def ramp(t, colours):
    """Maps 0..1 onto a list of colours."""
    cs = np.array([rgb(c) for c in colours], dtype=float)
    t = np.clip(t, 0, 1) * (len(cs) - 1)
    i = np.clip(t.astype(int), 0, len(cs) - 2)
    f = (t - i)[..., None]
    return cs[i] * (1 - f) + cs[i + 1] * f


# --- level files -------------------------------------------------------------------------

def read_level(path):
    """Routes (lists of main points, y up), tower places and the picture number the level names
    (its root's `index`, or None) of a level file, or None with a message."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        print("maps/make.py: %s: cannot read the level file (%s); no map picture made" % (path, e))
        return None
    routes = []
    for route in root.iter("route"):
        main = route.find("main")
        pts = []
        for p in (main if main is not None else []):
            try:
                pts.append((float(p.get("x")), float(p.get("y"))))
            except (TypeError, ValueError):
                print("maps/make.py: %s: route %s has a point without numbers x, y; point skipped"
                      % (path, route.get("name")))
        width = 24.0
        left, right = route.find("left"), route.find("right")
        if left is not None and right is not None and len(left) and len(right):
            try:
                lx, ly = float(left[0].get("x")), float(left[0].get("y"))
                rx, ry = float(right[0].get("x")), float(right[0].get("y"))
                width = max(12.0, min(80.0, math.hypot(lx - rx, ly - ry)))
            except (TypeError, ValueError):
                pass
        if len(pts) >= 2:
            routes.append((pts, width, route.get("type", "earth")))
        elif pts:
            print("maps/make.py: %s: route %s has a single point; no road drawn for it" % (path, route.get("name")))
    places = []
    for place in root.iter("place"):
        try:
            places.append((float(place.get("x")), float(place.get("y"))))
        except (TypeError, ValueError):
            print("maps/make.py: %s: tower place %s has no numbers x, y; skipped" % (path, place.get("name")))
    picture = None
    if root.get("index") is not None:
        try:
            picture = int(root.get("index"))
        except ValueError:
            print("maps/make.py: %s: index %r is not a number; the level's own number is used" % (path, root.get("index")))
    return routes, places, picture


def level_files(folder):
    """Level number -> the file the game reads for it: map<N>_d.xml when there is one, else map<N>.xml."""
    found = {}
    for path in sorted(glob.glob(os.path.join(folder, "map*.xml"))):
        m = re.fullmatch(r"map(\d+)(_d)?\.xml", os.path.basename(path))
        if m and (m.group(2) or int(m.group(1)) not in found):
            found[int(m.group(1))] = path
    return found


def to_image(points, h=MAP_H):
    return [(x, h - y) for x, y in points]


def extend_to_edges(pts, w, h, reach=80):
    """Roads that start or end near the border run on off the picture."""
    pts = list(pts)
    for end in (0, -1):
        a = pts[end]
        b = pts[1] if end == 0 else pts[-2]
        dx, dy = a[0] - b[0], a[1] - b[1]
        n = math.hypot(dx, dy) or 1
        near = min(a[0], a[1], w - a[0], h - a[1])
        if near < reach:
            far = (a[0] + dx / n * (reach + 60), a[1] + dy / n * (reach + 60))
            if end == 0:
                pts.insert(0, far)
            else:
                pts.append(far)
    return pts


def segment_distance(xs, ys, pts):
    """Distance of every (xs, ys) to a polyline."""
    d = np.full(xs.shape, 1e9)
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        vx, vy = x1 - x0, y1 - y0
        L = vx * vx + vy * vy or 1
        t = np.clip(((xs - x0) * vx + (ys - y0) * vy) / L, 0, 1)
        d = np.minimum(d, np.hypot(xs - (x0 + t * vx), ys - (y0 + t * vy)))
    return d


# --- sprites (decorations and painted trees) -------------------------------------------------

def tree_sprite(kind, colours, seed, size=64):
    dark, mid, lightc = colours
    c = Canvas(size, int(size * 1.25))
    s = size
    rng = np.random.default_rng(seed)
    base_y = int(size * 1.25) - 6
    c.paint(c.ellipse(s * 0.2, base_y - 8, s * 0.9, base_y + 4), (0, 0, 0), 70)
    if kind == "pine":
        c.shape(c.rrect(s * 0.45, base_y - s * 0.3, s * 0.55, base_y, 1), P.WOOD_DARK, width=1.5)
        for i, (w, y) in enumerate(((0.42, 0.72), (0.34, 0.5), (0.25, 0.3))):
            top = base_y - s * (y + 0.42)
            pts = [(s * 0.5, top), (s * (0.5 + w), base_y - s * (y - 0.02)), (s * (0.5 - w), base_y - s * (y - 0.02))]
            c.shape(c.poly(pts), mid if i % 2 else dark, grad=0.35)
            if lightc.startswith("#e"):  # snow caps
                c.paint(c.poly([(s * 0.5, top), (s * (0.5 + w * 0.5), top + s * 0.2), (s * 0.5, top + s * 0.14),
                                (s * (0.5 - w * 0.5), top + s * 0.2)]), lightc, 230)
        return c
    if kind == "palm":
        c.shape(c.lines([(s * 0.5, base_y), (s * 0.46, base_y - s * 0.4), (s * 0.52, base_y - s * 0.75)], 5),
                P.WOOD, width=1.5)
        top = (s * 0.52, base_y - s * 0.78)
        for a in range(9):
            ang = math.radians(-180 + a * 22.5 + rng.uniform(-6, 6))
            ex, ey = top[0] + s * 0.44 * math.cos(ang), top[1] + s * 0.26 * math.sin(ang) + s * 0.16
            mx, my = (top[0] + ex) / 2, (top[1] + ey) / 2 - s * 0.1
            nx, ny = -(ey - top[1]), ex - top[0]
            nn = math.hypot(nx, ny) or 1
            wdt = s * 0.07
            leaf = [top, (mx + nx / nn * wdt, my + ny / nn * wdt), (ex, ey), (mx - nx / nn * wdt, my - ny / nn * wdt)]
            c.shape(c.poly(leaf), mid if a % 2 else dark, width=1.2, grad=0.3)
        c.shape(c.ellipse(top[0] - 4, top[1] - 2, top[0] + 4, top[1] + 6), P.WOOD_DARK, width=1)
        return c
    if kind == "dead":
        c.shape(c.lines([(s * 0.5, base_y), (s * 0.48, base_y - s * 0.55), (s * 0.3, base_y - s * 0.85)], 5),
                "#4a3a2a", width=1.5)
        c.shape(c.lines([(s * 0.48, base_y - s * 0.45), (s * 0.72, base_y - s * 0.8)], 3.5), "#4a3a2a", width=1.5)
        c.shape(c.lines([(s * 0.49, base_y - s * 0.3), (s * 0.25, base_y - s * 0.45)], 3), "#4a3a2a", width=1.5)
        for x, y in ((0.3, 0.85), (0.72, 0.8), (0.25, 0.45)):
            c.shape(c.ellipse(s * x - 6, base_y - s * y - 5, s * x + 6, base_y - s * y + 5), mid, width=1)
        return c
    # round leafy tree: trunk and three overlapping crowns
    c.shape(c.rrect(s * 0.44, base_y - s * 0.42, s * 0.56, base_y, 2), P.WOOD, width=1.5)
    blobs = [(0.5, 0.62, 0.3), (0.32, 0.72, 0.22), (0.68, 0.7, 0.22), (0.5, 0.84, 0.22)]
    for i, (x, y, r) in enumerate(blobs):
        r *= rng.uniform(0.9, 1.1)
        c.shape(c.ellipse(s * (x - r), base_y - s * (y + r) + s * 0.05, s * (x + r), base_y - s * (y - r) + s * 0.05),
                mid if i != 3 else lightc, grad=0.3)
    for _ in range(5):
        x, y = rng.uniform(0.3, 0.7), rng.uniform(0.6, 0.95)
        c.paint(c.ellipse(s * x - 3, base_y - s * y - 3, s * x + 3, base_y - s * y + 3), lightc, 120)
    return c


def bush_sprite(colours, seed, size=40):
    dark, mid, lightc = colours
    c = Canvas(size, int(size * 0.8))
    h = int(size * 0.8)
    c.paint(c.ellipse(4, h - 10, size - 2, h - 1), (0, 0, 0), 70)
    for i, (x, y, r) in enumerate(((0.3, 0.55, 0.24), (0.7, 0.55, 0.24), (0.5, 0.42, 0.28))):
        c.shape(c.ellipse(size * (x - r), h * y - size * r, size * (x + r), h * y + size * r), mid if i < 2 else lightc,
                grad=0.3)
    return c


def rock_sprite(colour, seed, size=40):
    rng = np.random.default_rng(seed)
    c = Canvas(size, int(size * 0.75))
    h = int(size * 0.75)
    c.paint(c.ellipse(3, h - 10, size - 1, h - 1), (0, 0, 0), 80)
    pts = []
    for i in range(9):
        a = math.pi + i * math.pi / 8
        r = rng.uniform(0.75, 1.0)
        pts.append((size / 2 + math.cos(a) * size * 0.44 * r, h - 5 + math.sin(a) * h * 0.8 * r))
    c.shape(c.poly(pts), colour, grad=0.4)
    c.paint(c.lines([(size * 0.35, h * 0.45), (size * 0.45, h * 0.7)], 1), P.OUTLINE, 100)
    return c


def hut_sprite(size=80):
    c = Canvas(size, size)
    k = size / 80

    def b(*v):
        return [x * k for x in v]
    c.paint(c.ellipse(*b(6, 64, 78, 78)), (0, 0, 0), 80)
    c.shape(c.rrect(*b(12, 38, 68, 72), 2 * k), P.WOOD_LIGHT, texture=grain(41, 12, (6, 1)))
    c.shape(c.rrect(*b(34, 50, 46, 72), 2 * k), P.WOOD_DARK, width=1.5)
    c.shape(c.rrect(*b(18, 46, 28, 56), 1), P.FIRE_LIGHT, width=1.5)
    c.shape(c.poly([tuple(b(4, 42)), tuple(b(40, 12)), tuple(b(76, 42))]), "#b88a3a", texture=grain(42, 16, (1, 4)), grad=0.3)
    c.shape(c.rrect(*b(54, 16, 62, 32), 1), P.STONE, width=1.5)
    return c


def chest_sprite(size=48):
    c = Canvas(size, size)
    c.paint(c.ellipse(4, size - 12, size - 2, size - 2), (0, 0, 0), 80)
    x, y, s = 6, 6, size - 12
    c.shape(c.rrect(x, y + s * 0.38, x + s, y + s * 0.95, s * 0.06), P.WOOD, texture=grain(21, 16, (4, 1)))
    c.shape(c.rrect(x, y + s * 0.08, x + s, y + s * 0.45, s * 0.2), P.WOOD_LIGHT, texture=grain(22, 16, (4, 1)))
    for fx in (0.16, 0.76):
        c.shape(c.rrect(x + s * fx, y + s * 0.1, x + s * (fx + 0.08), y + s * 0.95, 1), P.GOLD_DARK, width=1)
    c.shape(c.rrect(x + s * 0.42, y + s * 0.34, x + s * 0.58, y + s * 0.56, 2), P.GOLD, width=1.5)
    return c


def barrel_sprite(size=36):
    c = Canvas(size, int(size * 1.2))
    h = int(size * 1.2)
    c.paint(c.ellipse(3, h - 9, size - 1, h - 1), (0, 0, 0), 80)
    c.shape(c.rrect(5, 6, size - 5, h - 4, 8), P.WOOD, texture=grain(51, 14, (1, 6)))
    for y in (0.25, 0.7):
        c.shape(c.rrect(5, h * y, size - 5, h * y + 3, 1), P.STONE_DARK, width=1)
    c.shape(c.ellipse(6, 3, size - 6, 13), P.WOOD_LIGHT, width=1.5)
    return c


DECORATIONS = {
    "decorations/tree1.png": lambda: tree_sprite("round", THEMES["grass"]["trees"], 1, 72),
    "decorations/tree2.png": lambda: tree_sprite("round", THEMES["grass"]["trees"], 2, 60),
    "decorations/tree_autumn.png": lambda: tree_sprite("round", THEMES["autumn"]["trees"], 3, 68),
    "decorations/pine.png": lambda: tree_sprite("pine", ("#1f4a3a", "#2d6450", "#5c9a3e"), 4, 64),
    "decorations/pine_snow.png": lambda: tree_sprite("pine", THEMES["snow"]["trees"], 5, 64),
    "decorations/palm.png": lambda: tree_sprite("palm", THEMES["desert"]["trees"], 6, 68),
    "decorations/dead_tree.png": lambda: tree_sprite("dead", THEMES["swamp"]["trees"], 7, 64),
    "decorations/bush.png": lambda: bush_sprite(THEMES["grass"]["trees"], 8),
    "decorations/bush_autumn.png": lambda: bush_sprite(THEMES["autumn"]["trees"], 9),
    "decorations/rock1.png": lambda: rock_sprite(P.STONE, 10, 44),
    "decorations/rock2.png": lambda: rock_sprite(P.STONE, 11, 30),
    "decorations/rock_sand.png": lambda: rock_sprite("#a0785a", 12, 40),
    "decorations/hut.png": lambda: hut_sprite(),
    "decorations/chest.png": lambda: chest_sprite(),
    "decorations/barrel.png": lambda: barrel_sprite(),
}


# --- the level map ----------------------------------------------------------------------------

def paste_sprite(img, sprite, x, y):
    """Pastes with the sprite's bottom middle at (x, y)."""
    img.alpha_composite(sprite, (int(x - sprite.width / 2), int(y - sprite.height)))


def paint_level(number, routes, places, theme_name):
    th = THEMES[theme_name]
    rng = np.random.default_rng(1000 + number)
    w, h = MAP_W, MAP_H
    ys, xs = np.mgrid[0:h, 0:w].astype(float)

    # Ground: broad patches of the three ground tones, fine speckle on top.
    n = fractal(rng, w, h)
    col = ramp(0.15 + (n - 0.3) * 1.6, th["ground"])
    col += (rng.random((h, w, 1)) - 0.5) * 14

    # Distances to roads and tower places decide where things may go.
    road_d = np.full((h, w), 1e9)
    road_lines = []
    for pts, width, _ in routes:
        line = extend_to_edges(to_image(pts), w, h)
        road_lines.append((line, width))
        road_d = np.minimum(road_d, segment_distance(xs, ys, line) - (width / 2 + 18))
    place_d = np.full((h, w), 1e9)
    for x, y in places:
        place_d = np.minimum(place_d, np.hypot(xs - x, ys - (h - y)) - 40)
    free = np.minimum(road_d, place_d)
    edge_d = np.minimum.reduce([xs, ys, w - 1 - xs, h - 1 - ys])

    # Water: ponds where there is the most room, away from roads and places.
    wobble = fractal(rng, w, h, (60, 20), (0.7, 0.3))
    room = np.where(edge_d > 30, free, -1)
    water = np.zeros((h, w), dtype=bool)
    for k in range(th.get("pools", 1)):
        cy, cx = np.unravel_index(np.argmax(room[::8, ::8]), room[::8, ::8].shape)
        cx, cy = cx * 8, cy * 8
        radius = min(150.0 if k == 0 else 80.0, room[cy, cx] * 0.75)
        if radius <= 40:
            break
        pond = np.hypot((xs - cx) / 1.5, ys - cy) + (wobble - 0.5) * 50
        here = pond < radius
        bank = (pond < radius + 10) & ~here & ~water
        col[bank] = col[bank] * 0.4 + np.array(rgb(th["bank"])) * 0.6
        depth = np.clip((radius - pond) / radius, 0, 1)
        wc = ramp(1 - depth * 1.3 + (wobble - 0.5) * 0.4, (P.shade(th["water"][0], 0.7), th["water"][0], th["water"][1]))
        col[here] = wc[here]
        ripple = here & (np.sin(ys / 5 + wobble * 9) > 0.93) & (depth > 0.15)
        col[ripple] = col[ripple] * 0.6 + np.array(rgb(th["water"][1])) * 0.4
        water |= here
        room = np.where(pond < radius + 160, -1, room)

    # Roads: a worn edge and the dirt, lighter along the middle; joined roads share one edge.
    if road_lines:
        inside = np.full((h, w), 1e9)  # distance past the road's edge, negative inside
        middle = np.zeros((h, w))      # 1 on a road's centre line, 0 at its edge
        for line, width in road_lines:
            half = width / 2 + 16
            d = segment_distance(xs, ys, line) + (wobble - 0.5) * 12
            inside = np.minimum(inside, d - half)
            middle = np.maximum(middle, 1 - np.clip(d / half, 0, 1))
        edge = (inside < 5) & (inside >= 0)
        core = inside < 0
        col[edge] = col[edge] * 0.55 + np.array(rgb(th["road"][0])) * 0.45
        rn = fractal(rng, w, h, (40, 12, 4), (0.5, 0.3, 0.2))
        rc = ramp(0.25 + rn * 0.6 + middle * 0.15, th["road"])
        col[core] = rc[core]
        pebbles = core & (rng.random((h, w)) < 0.004)
        col[pebbles] = np.array(rgb(th["road"][2]))

    # Tower places: trampled ground.
    for x, y in places:
        d = np.hypot((xs - x) / 1.25, ys - (h - y) - 8) + (wobble - 0.5) * 10
        m = d < 42
        col[m] = col[m] * 0.6 + np.array(rgb(th["road"][1])) * 0.4

    # Grass tufts and flowers where nothing else is.
    img = Image.fromarray(np.clip(col, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    draw = ImageDraw.Draw(img)
    open_ground = (free > 0) & ~water
    tuft = P.shade(th["ground"][0], 0.8)
    for _ in range(2600):
        x, y = int(rng.integers(0, w)), int(rng.integers(0, h))
        if not open_ground[y, x]:
            continue
        if rng.random() < 0.12:
            draw.ellipse([x - 1.5, y - 1.5, x + 1.5, y + 1.5], fill=th["flowers"][int(rng.integers(0, 3))])
        else:
            for k in (-2, 0, 2):
                draw.line([(x + k, y), (x + k * 1.6, y - 4 - abs(k))], fill=tuft, width=1)

    # Forest edges along the border, rocks and bushes in the open, trees in front of things lower down.
    sprites = []
    trees = [tree_sprite(th["tree_kind"], th["trees"], s, size).result() for s, size in ((1, 60), (2, 54), (3, 66))]
    bushes = [bush_sprite(th["trees"], s).result() for s in (4, 5)]
    rocks = [rock_sprite(th["rock"], s, size).result() for s, size in ((6, 36), (7, 26), (8, 44))]
    for _ in range(5000):
        x, y = float(rng.uniform(-10, w + 10)), float(rng.uniform(10, h + 40))
        xi, yi = int(min(max(x, 0), w - 1)), int(min(max(y - 6, 0), h - 1))
        if free[yi, xi] < 22 or water[yi, xi]:
            continue
        depth = edge_d[yi, xi]
        if depth < 70 + 60 * wobble[yi, xi] or (free[yi, xi] > 140 and rng.random() < 0.03):
            if rng.random() > th.get("edge_density", 1.0):
                continue
            if rng.random() < th.get("edge_rocks", 0.0):
                sprites.append((y, rocks[int(rng.integers(0, 3))], x))
            else:
                sprites.append((y, trees[int(rng.integers(0, 3))], x))
        elif rng.random() < 0.004:
            sprites.append((y, rocks[int(rng.integers(0, 3))], x))
        elif rng.random() < 0.005:
            sprites.append((y, bushes[int(rng.integers(0, 2))], x))
    sprites.sort(key=lambda s: s[0])
    for y, sprite, x in sprites:
        paste_sprite(img, sprite, x, y)

    # Light from the upper left, a soft darkening toward the border.
    arr = np.asarray(img.convert("RGB"), dtype=float)
    vignette = 1 - 0.22 * np.clip((np.hypot((xs - w / 2) / (w / 2), (ys - h / 2) / (h / 2)) - 0.6) / 0.8, 0, 1)
    light = 1.04 - 0.08 * (xs / w + ys / h) / 2
    arr *= (vignette * light)[..., None]
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB")


# --- campaign map and title ------------------------------------------------------------------

CAMPAIGN_W, CAMPAIGN_H = 2400, 1152
CAMPAIGN_LAYER = os.path.join(ROOT, "Resources/ini/mapscene/layer.xml")


def read_campaign_locations(path=CAMPAIGN_LAYER):
    """The campaign's flags as (pos, controlA, controlB) in map units (y up), in level order."""
    def point(text):
        x, _, y = (text or "").partition("x")
        return float(x), float(y)
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        print("maps/make.py: %s: cannot read the campaign's locations (%s); the map is painted without them" % (path, e))
        return []
    found = []
    locations = root.find("locations")
    for loc in (locations if locations is not None else []):
        try:
            found.append((point(loc.get("pos")), point(loc.get("controlA")), point(loc.get("controlB"))))
        except ValueError:
            print("maps/make.py: %s: a location without a point \"XxY\"; skipped" % path)
    return found


def campaign_path(locations, h):
    """The dotted path the game draws between the flags, as image points (y down)."""
    pts = []
    for (p0, a, b), (p1, _, _) in zip(locations, locations[1:]):
        for k in range(24):
            t = k / 24
            u = 1 - t
            x = u ** 3 * p0[0] + 3 * u * u * t * a[0] + 3 * u * t * t * b[0] + t ** 3 * p1[0]
            y = u ** 3 * p0[1] + 3 * u * u * t * a[1] + 3 * u * t * t * b[1] + t ** 3 * p1[1]
            pts.append((x, h - y))
    if locations:
        pts.append((locations[-1][0][0], h - locations[-1][0][1]))
    return pts


def mountain_sprite(rng, width, snow=True):
    m = Canvas(width, int(width * 0.8))
    s = width / 150
    peak = ((75 + rng.uniform(-25, 25)) * s, (6 + rng.uniform(0, 50)) * s)
    base = 116 * s
    m.shape(m.poly([(4 * s, base), peak, (146 * s, base)]), "#7d8590", grad=0.35)
    if snow:
        m.paint(m.poly([peak, (peak[0] - 20 * s, peak[1] + 28 * s), (peak[0] - 4 * s, peak[1] + 22 * s),
                        (peak[0] + 8 * s, peak[1] + 32 * s), (peak[0] + 22 * s, peak[1] + 26 * s)]), P.WHITE, 240)
    m.paint(m.poly([peak, (146 * s, base), (peak[0] + 10 * s, base)]), (0, 0, 0), 60)
    return m.result()


def paint_campaign():
    """The campaign map: the march runs from a harbour on the south-east coast, inland and west,
    up into the mountains of the north-west. The land around each flag takes the look of that
    level's battlefield; forests, hills and the river keep clear of the flags and the path."""
    w, h = CAMPAIGN_W, CAMPAIGN_H
    rng = np.random.default_rng(77)
    ys, xs = np.mgrid[0:h, 0:w].astype(float)
    n = fractal(rng, w, h, (260, 100, 40, 12), (0.45, 0.3, 0.17, 0.08))
    n2 = fractal(rng, w, h, (120, 40, 12), (0.55, 0.3, 0.15))
    locations = read_campaign_locations()
    flags = [(p[0], h - p[1]) for p, _, _ in locations]
    path = campaign_path(locations, h)

    # Sea along the east, with a bay below the harbour.
    coast = 1890 + 60 * np.sin(ys / 150) + (n - 0.5) * 150 - 90 * np.exp(-((ys - 1060) / 90) ** 2)
    sea = xs > coast
    # Meadows; the west dries into steppe, the north climbs into snow.
    col = ramp(0.15 + (n - 0.3) * 1.4, (P.GRASS_DARK, P.GRASS, P.GRASS_LIGHT))
    west = np.clip((650 - xs) / 500 + (n - 0.5) * 0.6, 0, 1)[..., None] * 0.75
    col = col * (1 - west) + ramp(n, ("#a0924e", "#bcaa66", "#d4c486")) * west
    north = np.clip((330 - ys) / 220 + (n - 0.5) * 0.8, 0, 1)[..., None]
    col = col * (1 - north) + ramp(n, ("#b9c8d6", "#e8eef4", "#ffffff")) * north

    # The land about each flag looks like its battlefield.
    def near(px, py, radius, soft):
        # a field with a ragged but firm edge, like a change of ground
        d = np.hypot(xs - px, ys - py) * (1 - (edge - 0.5) * 0.9)
        t = np.clip((radius - d) / soft, 0, 1)
        return t * t * (3 - 2 * t)
    edge = fractal(rng, w, h, (90, 35), (0.7, 0.3))
    owner = np.full((h, w), -1)
    best = np.zeros((h, w))
    for i, (fx, fy) in enumerate(flags):
        wgt = near(fx, fy, 125, 12)
        th = THEMES[theme_of(i)]
        patch = ramp(0.1 + (n2 - 0.3) * 1.2, th["ground"])
        col = col * (1 - wgt[..., None]) + patch * wgt[..., None]
        take = wgt > best
        owner[take] = i
        best[take] = wgt[take]

    path_d = segment_distance(xs, ys, path) if len(path) > 1 else np.full((h, w), 1e9)
    flag_d = np.full((h, w), 1e9)
    for fx, fy in flags:
        flag_d = np.minimum(flag_d, np.hypot(xs - fx, ys - fy))

    # A worn trail under the path the game dots, so the march reads even where the dots are dim.
    trail = np.clip(1 - path_d / 8, 0, 1) * 0.45 * (~sea)
    col = col * (1 - trail[..., None]) + np.array(rgb(P.DIRT)) * trail[..., None]

    # Shore, shallows and deep water.
    dist_sea = np.abs(xs - coast)
    shore = (~sea) & (dist_sea < 24)
    col[shore] = col[shore] * 0.3 + np.array(rgb("#e0cc90")) * 0.7
    depth = np.clip((xs - coast) / 260, 0, 1)
    seacol = ramp(0.8 - depth * 0.7 + (n - 0.5) * 0.3, ("#1f4f78", P.WATER, P.WATER_LIGHT))
    col[sea] = seacol[sea]
    waves = sea & (np.sin((xs - coast) / 7) > 0.96) & (depth < 0.4)
    col[waves] = col[waves] * 0.5 + 127
    col += (rng.random((h, w, 1)) - 0.5) * 8
    img = Image.fromarray(np.clip(col, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    draw = ImageDraw.Draw(img)

    # The river comes down from the northern snow to the bay.
    river = smooth([(1520, 220), (1580, 400), (1490, 540), (1610, 690), (1760, 770), (1960, 820)], 4)
    mouth = next((i for i, p in enumerate(river) if sea[int(p[1]), int(p[0])]), len(river) - 1)
    river = river[:mouth + 1]  # it ends where it meets the sea
    for width, colour in ((22, P.shade(P.WATER, 0.8)), (16, P.WATER), (5, P.WATER_LIGHT)):
        for a, b in zip(river, river[1:]):
            draw.line([a, b], fill=colour, width=width)
            draw.ellipse([b[0] - width / 2 + 1, b[1] - width / 2 + 1, b[0] + width / 2 - 1, b[1] + width / 2 - 1],
                         fill=colour)
    # Pools of the swamp levels.
    for i, (fx, fy) in enumerate(flags):
        if theme_of(i) != "swamp":
            continue
        for k in range(5):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(70, 120)
            px, py = fx + math.cos(a) * r, fy + math.sin(a) * r * 0.7
            rw, rh = rng.uniform(18, 34), rng.uniform(9, 16)
            draw.ellipse([px - rw - 3, py - rh - 3, px + rw + 3, py + rh + 3], fill="#4a5a3a")
            draw.ellipse([px - rw, py - rh, px + rw, py + rh], fill="#3a5040")
            draw.ellipse([px - rw * 0.5, py - rh * 0.6, px + rw * 0.2, py - rh * 0.1], fill="#6a8a6a")

    def free(x, y, clear_flag=85, clear_path=38):
        xi, yi = int(np.clip(x, 0, w - 1)), int(np.clip(y, 0, h - 1))
        if sea[yi, xi] or dist_sea[yi, xi] < 40:
            return False
        if flag_d[yi, xi] < clear_flag or path_d[yi, xi] < clear_path:
            return False
        return min(math.hypot(x - rx, y - ry) for rx, ry in river[::3]) > 30

    sprites = []
    # Mountains along the north, and a few hills about the snowy levels further south.
    for _ in range(95):
        x = float(rng.uniform(40, 1950))
        y = float(rng.uniform(60, 300)) + 40 * math.sin(x / 230)
        if free(x, y, 110, 70):
            sprites.append((y + 50, mountain_sprite(rng, int(rng.uniform(110, 170))), x))
    for i, (fx, fy) in enumerate(flags):
        if theme_of(i) != "snow" or fy < 420:
            continue
        for _ in range(14):
            a = rng.uniform(math.pi * 0.9, math.pi * 2.1)
            x, y = fx + math.cos(a) * rng.uniform(90, 170), fy + math.sin(a) * rng.uniform(60, 120)
            if free(x, y, 90, 55):
                sprites.append((y + 40, mountain_sprite(rng, int(rng.uniform(80, 120))), x))

    # Woods: the trees of the nearest level's land, thinner in the dry west.
    kinds = {name: [tree_sprite(th["tree_kind"], th["trees"] if name != "grass" or s != 2 else
                                ("#1f4a3a", "#2d6450", "#5c9a3e"), 60 + s, 34).result() for s in range(3)]
             for name, th in THEMES.items()}
    pine = [tree_sprite("pine", ("#1f4a3a", "#2d6450", "#5c9a3e"), 70 + s, 34).result() for s in range(2)]
    forest = fractal(rng, w, h, (200, 70), (0.7, 0.3))
    for _ in range(2600):
        x, y = float(rng.uniform(20, w - 20)), float(rng.uniform(250, h - 20))
        xi, yi = int(x), int(y)
        if forest[yi, xi] < 0.6 - 0.1 * best[yi, xi] or not free(x, y):
            continue
        if xs[0, xi] < 650 and rng.random() < 0.6:
            continue
        i = owner[yi, xi]
        if i >= 0 and best[yi, xi] > 0.15:
            pics = kinds[theme_of(i)]
        else:
            pics = pine if ys[yi, 0] < 420 else kinds["grass"]
        sprites.append((y, pics[int(rng.integers(0, len(pics)))], x))
    # Each flag stands in a ring of its own land's trees (rocks and palms in the desert).
    for i, (fx, fy) in enumerate(flags):
        theme = theme_of(i)
        for k in range(40):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(80, 125)
            x, y = fx + math.cos(a) * r, fy + math.sin(a) * r * 0.8
            if theme == "desert" or not free(x, y, 75, 34):
                continue
            sprites.append((y, kinds[theme][int(rng.integers(0, 3))], x))
    # Desert levels: rocks and palms near the flag instead of woods.
    for i, (fx, fy) in enumerate(flags):
        if theme_of(i) != "desert":
            continue
        for k in range(9):
            a = rng.uniform(0, 2 * math.pi)
            x, y = fx + math.cos(a) * rng.uniform(80, 150), fy + math.sin(a) * rng.uniform(60, 110)
            if free(x, y):
                pic = kinds["desert"][k % 3] if k % 2 else rock_sprite("#a0785a", 80 + k, 30).result()
                sprites.append((y, pic, x))

    # The harbour by the first flag, a village further on, the enemy's fortress by the last.
    if flags:
        fx, fy = flags[0]
        for dx, dy, size in ((70, -10, 50), (105, 18, 42), (40, 40, 44)):
            sprites.append((fy + dy, hut_sprite(size).result(), fx + dx))
    if len(flags) > 3:
        fx, fy = flags[3]
        for dx, dy, size in ((-80, -20, 46), (-110, 12, 40)):
            sprites.append((fy + dy, hut_sprite(size).result(), fx + dx))
    if len(flags) > 1:
        fx, fy = flags[-1]
        sprites.append((fy - 20, castle_sprite(140).result(), fx + 110))
    sprites.sort(key=lambda s: s[0])
    for y, sprite, x in sprites:
        paste_sprite(img, sprite, x, y)

    # Aged parchment edges.
    arr = np.asarray(img.convert("RGB"), dtype=float)
    r = np.hypot((xs - w / 2) / (w / 2), (ys - h / 2) / (h / 2))
    edge = np.clip((r - 0.88) / 0.5, 0, 1)[..., None]
    arr = arr * (1 - edge * 0.6) + np.array(rgb(P.PARCHMENT_DARK)) * edge * 0.45
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB")


def bricks(c, mask, x0, y0, x1, y1, s, row=5.0, brick=9.0):
    """Mortar lines of a stone wall, kept inside the wall's mask."""
    lines = c.mask()
    d = ImageDraw.Draw(lines)
    y, k = y0, 0
    while y < y1:
        d.line([(x0 * s * SS, y * s * SS), (x1 * s * SS, y * s * SS)], fill=255, width=max(1, int(0.5 * s * SS)))
        x = x0 + (brick / 2 if k % 2 else 0)
        while x < x1:
            d.line([(x * s * SS, y * s * SS), (x * s * SS, (y + row) * s * SS)], fill=255, width=max(1, int(0.5 * s * SS)))
            x += brick
        y += row
        k += 1
    c.paint(ImageChops.multiply(lines, mask), P.STONE_DARK, 150)


def castle_sprite(size):
    """A fortress: curtain wall, two towers and a keep, seen from the front. Units of size/100."""
    c = Canvas(size, int(size * 1.2))
    s = size / 100
    Y = 18  # room above the keep's roof and flag

    def box(x0, y0, x1, y1, colour, r=0.6):
        m = c.rrect(x0 * s, (y0 + Y) * s, x1 * s, (y1 + Y) * s, r)
        c.shape(m, colour, grad=0.25, width=1.5)
        bricks(c, m, x0, y0 + Y, x1, y1 + Y, s)
        return m

    def roof(x0, x1, top, peak):
        c.shape(c.poly([((x0 - 3) * s, (top + Y) * s), ((x0 + x1) / 2 * s, (peak + Y) * s), ((x1 + 3) * s, (top + Y) * s)]),
                P.UI_RED, grad=0.35, width=1.5)
        c.paint(c.poly([((x0 + x1) / 2 * s, (peak + Y) * s), ((x1 + 3) * s, (top + Y) * s), ((x0 + x1) / 2 * s, (top + Y) * s)]),
                (0, 0, 0), 60)

    def window(x, y, w=4, h=7):
        c.shape(c.rrect((x - w / 2) * s, (y + Y) * s, (x + w / 2) * s, (y + h + Y) * s, w / 2 * s), P.FIRE_LIGHT,
                width=1.2, grad=0.2, bevel=False)
        c.glow(c.rrect((x - w / 2) * s, (y + Y) * s, (x + w / 2) * s, (y + h + Y) * s, 1), P.FIRE_LIGHT, 2 * s, 60)

    def merlons(x0, x1, top, step=6):
        x = x0
        while x + 3.5 <= x1 + 0.01:
            c.shape(c.rrect(x * s, (top - 4 + Y) * s, (x + 3.5) * s, (top + 1 + Y) * s, 0.4), P.STONE, width=1.2, grad=0.2)
            x += step

    # keep behind, then the curtain wall, then the towers in front
    box(36, 14, 64, 80, P.shade(P.STONE, 0.9))
    merlons(36, 64, 14, 5.6)
    c.shape(c.lines([(50 * s, (-12 + Y) * s), (50 * s, (2 + Y) * s)], 1.2), P.WOOD_DARK, width=1)
    c.shape(c.poly([(50.5 * s, (-12 + Y) * s), (63 * s, (-8 + Y) * s), (50.5 * s, (-4 + Y) * s)]), P.UI_RED, width=1)
    roof(38, 62, 10, -6)
    window(44, 24)
    window(56, 24)
    window(50, 40)
    for bx in (39, 59):  # hanging banners
        c.shape(c.poly([((bx - 3) * s, (30 + Y) * s), ((bx + 3) * s, (30 + Y) * s), ((bx + 3) * s, (50 + Y) * s),
                        (bx * s, (46 + Y) * s), ((bx - 3) * s, (50 + Y) * s)]), P.UI_BLUE, width=1, grad=0.3)
        c.shape(c.star(bx * s, (37 + Y) * s, 2.2 * s, 1 * s), P.GOLD, width=0.6, bevel=False)
    box(8, 52, 92, 98, P.STONE)
    merlons(8.5, 92, 52)
    for x0 in (2, 78):
        box(x0, 30, x0 + 20, 98, P.STONE_LIGHT)
        merlons(x0 + 0.5, x0 + 20, 30, 4.8)
        roof(x0, x0 + 20, 26, 6)
        window(x0 + 10, 42)
        window(x0 + 10, 62, 3.5, 6)
    # the gate: a dark arch with its portcullis
    gate = c.rrect(40 * s, (70 + Y) * s, 60 * s, (98 + Y) * s, 10 * s)
    c.shape(gate, "#2a1d14", grad=0.1, width=1.5, bevel=False)
    bars = c.mask()
    d = ImageDraw.Draw(bars)
    for x in range(42, 60, 3):
        d.line([(x * s * SS, (70 + Y) * s * SS), (x * s * SS, (98 + Y) * s * SS)], fill=255, width=int(0.8 * s * SS))
    for y in range(74, 98, 4):
        d.line([(40 * s * SS, (y + Y) * s * SS), (60 * s * SS, (y + Y) * s * SS)], fill=255, width=int(0.8 * s * SS))
    c.paint(ImageChops.multiply(bars, gate), P.METAL, 200)
    return c


def paint_title():
    w, h = 1366, 768
    rng = np.random.default_rng(99)
    ys, xs = np.mgrid[0:h, 0:w].astype(float)
    # Evening sky: deep blue above, warm gold toward the horizon.
    t = ys / (h * 0.7)
    col = ramp(t, ("#1d2b53", "#4a4e8a", "#c8706a", "#f4b860", "#ffe0a0"))
    # sun glow behind the fortress
    sun = np.hypot(xs - 930, ys - 360)
    col += (np.clip(1 - sun / 420, 0, 1) ** 2)[..., None] * np.array([90, 60, 20])
    # clouds
    cn = np.asarray(Image.fromarray((fractal(rng, w // 3, h, (90, 30, 10), (0.55, 0.3, 0.15)) * 255).astype(np.uint8))
                    .resize((w, h), Image.BICUBIC), dtype=float) / 255
    cloud = np.clip((cn - 0.52) * 5, 0, 1) * np.clip(1 - ys / 420, 0, 1)
    col = col * (1 - cloud[..., None] * 0.6) + np.array(rgb("#ffd9b0")) * cloud[..., None] * 0.6
    # mountain ranges, far to near
    for i, (base, amp, colour, freq) in enumerate(((430, 90, "#6a6a9a", 240), (500, 70, "#4f5a7a", 170),
                                                   (560, 50, "#3a4a50", 120))):
        ridge = base - amp * (0.5 + 0.5 * np.sin(xs[0] / freq + i * 2)) * (0.6 + 0.8 * fractal(rng, w, 1, (90, 30), (0.7, 0.3))[0])
        m = ys > ridge[None, :]
        haze = 0.35 - i * 0.12
        col[m] = np.array(rgb(colour)) * (1 - haze) + np.array(rgb("#f4b860")) * haze
    # the hill with the fortress
    hill_top = 440 + ((xs[0] - 930) / 420) ** 2 * 160
    hill = ys > hill_top[None, :] + (fractal(rng, w, 1, (50, 15), (0.7, 0.3))[0] * 14)[None, :]
    gn = fractal(rng, w, h, (120, 40, 12), (0.5, 0.3, 0.2))
    hc = ramp(0.2 + gn * 0.7 - np.clip((ys - 440) / 800, 0, 0.3), (P.GRASS_DARK, P.GRASS, P.GRASS_LIGHT))
    shade_side = np.clip((xs - 930) / 700, 0, 1)[..., None] * 0.35
    hc = hc * (1 - shade_side)
    col[hill] = hc[hill]
    # foreground meadow
    fore = ys > 640 + 30 * np.sin(xs / 230) + (gn - 0.5) * 30
    col[fore] = ramp(0.1 + gn * 0.5, (P.GRASS_DARK, "#4a7a34", P.GRASS))[fore]
    img = Image.fromarray(np.clip(col, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    # winding road up the hill
    draw = ImageDraw.Draw(img)
    road = smooth([(520, 790), (720, 700), (640, 640), (840, 600), (780, 560), (930, 530)], 4)
    for i, (a, b) in enumerate(zip(road, road[1:])):
        wdt = 8 + 26 * (a[1] - 520) / 270  # narrower as it climbs away
        draw.line([a, b], fill=P.DIRT_DARK, width=int(wdt + 6))
    for a, b in zip(road, road[1:]):
        wdt = 8 + 26 * (a[1] - 520) / 270
        draw.line([a, b], fill=P.DIRT, width=int(wdt))
        draw.line([a, b], fill=P.DIRT_LIGHT, width=max(1, int(wdt / 3)))
    # the fortress
    fort = castle_sprite(380).result()
    paste_sprite(img, fort, 930, 540)
    # trees framing the picture
    sprites = []
    pics = [tree_sprite("round", THEMES["grass"]["trees"], s, size).result() for s, size in ((1, 120), (2, 100), (3, 140))]
    pines = [tree_sprite("pine", ("#1f4a3a", "#2d6450", "#5c9a3e"), s, size).result() for s, size in ((4, 130), (5, 110))]
    for _ in range(38):
        side = rng.random() < 0.5
        x = float(rng.uniform(-40, 300) if side else rng.uniform(1080, 1420))
        y = float(rng.uniform(560, 800))
        sprites.append((y, (pics + pines)[int(rng.integers(0, 5))], x))
    for _ in range(16):
        x, y = float(rng.uniform(500, 1300)), float(rng.uniform(470, 600))
        if abs(x - 930) < 220:
            continue
        sprites.append((y, pics[1].resize((pics[1].width // 2, pics[1].height // 2), Image.LANCZOS), x))
    sprites.sort(key=lambda s: s[0])
    for y, sprite, x in sprites:
        paste_sprite(img, sprite, x, y)
    # banners of light: a soft vignette frames the middle, where the name is printed
    arr = np.asarray(img.convert("RGB"), dtype=float)
    r = np.hypot((xs - w / 2) / (w / 2), (ys - h / 2) / (h / 2))
    arr *= (1 - 0.35 * np.clip((r - 0.7) / 0.7, 0, 1))[..., None]
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGB")


def smooth(points, rounds):
    """Corner cutting: a polyline turned into a soft curve through the same region."""
    for _ in range(rounds):
        out = [points[0]]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            out += [(0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1), (0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1)]
        points = out + [points[-1]]
    return points


def main():
    stage = artlib.stage_from_argv()
    only = os.environ.get("MAPS_ONLY", "")  # "levels", "campaign", "title" or "decorations" while working on one
    if only in ("", "decorations"):
        for name, fn in DECORATIONS.items():
            artlib.save_frame(fn().result(), stage, "images", name)
    if only in ("", "levels"):
        pictures = {}  # picture number -> (level number, routes, places)
        for number, path in sorted(level_files(os.path.join(ROOT, "Resources/ini/maps")).items()):
            level = read_level(path)
            if level is None:
                continue
            routes, places, picture = level
            picture = number if picture is None else picture
            if picture in pictures and pictures[picture][0] == picture:
                print("maps/make.py: %s: shares map%d.jpg, painted from level %d's routes" % (path, picture, picture))
                continue
            pictures[picture] = (number, routes, places)
        for picture, (number, routes, places) in sorted(pictures.items()):
            artlib.save_file(paint_level(picture, routes, places, theme_of(picture)), stage,
                             "images/maps/map%d.jpg" % picture)
    if only in ("", "campaign"):
        artlib.save_file(paint_campaign(), stage, "images/campaign_map.jpg")
    if only in ("", "title"):
        artlib.save_file(paint_title(), stage, "images/title.jpg")


if __name__ == "__main__":
    main()
