"""The game's one palette. Every drawing takes its colours from here.

Light comes from the upper left; shade is the same hue darker (SHADE), light
the same hue lighter (LIGHT). Outlines are OUTLINE, 2 px at design size.
"""

# Terrain and nature
GRASS_DARK = "#3f6b2f"
GRASS = "#5e8c3a"
GRASS_LIGHT = "#8db255"
DIRT_DARK = "#7a5232"
DIRT = "#a8784a"
DIRT_LIGHT = "#d2a56d"
WATER = "#3a7ca5"
WATER_LIGHT = "#7fc3dc"

# Stone, wood, metal
STONE_DARK = "#55575e"
STONE = "#8a8d94"
STONE_LIGHT = "#c3c5c9"
WOOD_DARK = "#5a3720"
WOOD = "#8b5a33"
WOOD_LIGHT = "#b98450"
METAL = "#a9b3bd"
GOLD = "#f2c14e"
GOLD_DARK = "#b8862b"

# Magic and effects
FIRE = "#f26b38"
FIRE_LIGHT = "#ffd166"
ICE = "#9ad9f0"
ICE_DARK = "#4aa3c8"
ARCANE = "#9b5de5"
ARCANE_LIGHT = "#d0a8ff"
POISON = "#7bc043"
LIGHTNING = "#e8f4ff"

# Enemies
BLOOD = "#b3263a"
SKIN_GREEN = "#6f9a4a"
SKIN_GREY = "#8e8478"
BONE = "#e6dcc3"

# The interface: parchment, wood and stone tones
PARCHMENT = "#efe0bd"
PARCHMENT_DARK = "#c9ad7a"
INK = "#3b2a1a"
UI_WOOD = "#6e4526"
UI_WOOD_LIGHT = "#9c6a3c"
UI_STONE = "#6b6f78"
UI_RED = "#c0392b"
UI_GREEN = "#3f8f3f"
UI_BLUE = "#2f6fa8"
WHITE = "#fbf7ee"

OUTLINE = "#22170f"
OUTLINE_WIDTH = 2
SHADOW = (0, 0, 0, 90)  # drop shadow under units, RGBA


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def shade(hex_colour, factor=0.7):
    r, g, b = rgb(hex_colour)
    return "#%02x%02x%02x" % (int(r * factor), int(g * factor), int(b * factor))


def light(hex_colour, factor=0.35):
    r, g, b = rgb(hex_colour)
    return "#%02x%02x%02x" % tuple(int(c + (255 - c) * factor) for c in (r, g, b))


ALL = {k: v for k, v in globals().items() if k.isupper() and isinstance(v, str) and v.startswith("#")}
