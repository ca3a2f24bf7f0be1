"""Bitmap fonts (BMFont text format: .fnt + one page .png) from free fonts
Debian ships, with the outline and shadow baked in. Latin and Cyrillic.

Fonts (see Resources/fonts/LICENSES.md):
  Old Standard Bold (fonts-oldstandard, SIL OFL 1.0): title and captions
  Yanone Kaffeesatz Bold (fonts-yanone-kaffeesatz, SIL OFL 1.1): buttons, numbers
  Gentium Plus Bold (fonts-sil-gentiumplus, SIL OFL 1.1): small text
White fills are tinted by the label's colour; the title's gold is baked in.
In the amount fonts (`button`, `number`) "&" is a gold coin and "@" a crystal,
the currency signs the game writes before amounts; they keep their colours,
so labels showing them are white.
"""
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
import artlib  # noqa: E402
import palette  # noqa: E402
from paint import Canvas, coin, gem  # noqa: E402

OLD_STANDARD = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf"
KAFFEESATZ = "/usr/share/fonts/opentype/yanone-kaffeesatz/YanoneKaffeesatz-Bold.otf"
GENTIUM_BOLD = "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Bold.ttf"

WHITE = (255, 255, 255, 255)
OUTLINE = palette.rgb(palette.OUTLINE) + (255,)
SHADOW = (0, 0, 0, 120)

# name, font file, size, fill (one colour, or top and bottom of a gradient), outline px, shadow offset
FONTS = [
    ("title", OLD_STANDARD, 64, (palette.rgb(palette.FIRE_LIGHT) + (255,), palette.rgb(palette.GOLD_DARK) + (255,)), 3, (0, 3)),
    ("caption", OLD_STANDARD, 36, WHITE, 2, (0, 2)),
    ("kestrelfont2", OLD_STANDARD, 36, WHITE, 2, (0, 2)),
    ("button", KAFFEESATZ, 28, WHITE, 2, (0, 2)),
    ("number", KAFFEESATZ, 24, WHITE, 2, (0, 1)),
    ("small", GENTIUM_BOLD, 18, WHITE, 1, (0, 1)),
]

CHARS = ([chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xA0, 0x100)]
         + ["\u0401", "\u0451"] + [chr(c) for c in range(0x410, 0x450)]
         + list("\u2013\u2014\u2018\u2019\u201C\u201D\u201E\u2022\u2026\u2116\u2190\u2192\u00D7"))

# Fonts whose "&" and "@" are drawn as the currency icons, and the drawings.
ICON_FONTS = ("button", "number")
ICON_SIGNS = {"&": "coin", "@": "gem"}

PAGE_WIDTH_LIMIT = 1024
SPACING = 2


def has_glyph(font, ch, missing):
    if ch.isspace():
        return True
    mask = font.getmask(ch)
    return mask.size != missing.size or bytes(mask) != bytes(missing)


def glyph(font, ch, fill, outline, shadow, ascent, base):
    """(image or None, xoffset, yoffset, xadvance) of one character."""
    advance = int(round(font.getlength(ch))) + outline
    l, t, r, b = font.getbbox(ch, anchor="ls", stroke_width=outline)
    if ch.isspace() or r <= l or b <= t:
        return None, 0, 0, advance
    sx, sy = shadow
    w, h = r - l + abs(sx) + 2, b - t + abs(sy) + 2
    ox, oy = -l + 1 + max(0, -sx), -t + 1 + max(0, -sy)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if shadow != (0, 0):
        d.text((ox + sx, oy + sy), ch, font=font, anchor="ls", fill=SHADOW, stroke_width=outline, stroke_fill=SHADOW)
        # The shadow sits under the letter, never darkening it through its own alpha.
    body = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(body).text((ox, oy), ch, font=font, anchor="ls", fill=OUTLINE, stroke_width=outline,
                              stroke_fill=OUTLINE)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((ox, oy), ch, font=font, anchor="ls", fill=255)
    if isinstance(fill[0], tuple):  # a gradient from the cap line to the baseline
        top, bottom = fill
        colour = Image.new("RGBA", (1, h))
        for y in range(h):
            k = min(1.0, max(0.0, (y - (oy - ascent)) / float(ascent)))
            colour.putpixel((0, y), tuple(int(round(top[i] + (bottom[i] - top[i]) * k)) for i in range(4)))
        colour = colour.resize((w, h))
    else:
        colour = Image.new("RGBA", (w, h), fill)
    body.paste(colour, (0, 0), mask)
    img.alpha_composite(body)
    box = img.getchannel("A").getbbox()
    if box is None:
        return None, 0, 0, advance
    img = img.crop(box)
    return img, box[0] - ox, box[1] - oy + base, advance


def icon_glyph(kind, cap, shadow, base):
    """(image, xoffset, yoffset, xadvance) of a currency sign: the icon's fill is
    as tall as a capital and stands on the baseline; it keeps its own colours."""
    ow = palette.OUTLINE_WIDTH
    r = cap / 2.0 if kind == "gem" else cap * 0.47
    half_width = r * 0.85 if kind == "gem" else r
    margin = ow + 4  # room for the outline and the crystal's soft shadow
    size = int(2 * r + 2 * margin + 1)
    cx = cy = size / 2.0
    c = Canvas(size, size)
    if kind == "gem":
        gem(c, cx, cy, r, palette.UI_BLUE)
    else:
        coin(c, cx, cy, r)
    icon = c.result()
    # The font's own hard shadow under the icon, as under the letters.
    img = Image.new("RGBA", (size + abs(shadow[0]), size + abs(shadow[1])), (0, 0, 0, 0))
    if shadow != (0, 0):
        under = Image.new("RGBA", icon.size, SHADOW[:3] + (0,))
        under.putalpha(icon.getchannel("A").point(lambda v: v * SHADOW[3] // 255))
        img.alpha_composite(under, (max(0, shadow[0]), max(0, shadow[1])))
    img.alpha_composite(icon, (max(0, -shadow[0]), max(0, -shadow[1])))
    box = img.getchannel("A").getbbox()
    img = img.crop(box)
    pen = cx + max(0, -shadow[0]) - half_width - ow - 1  # one pixel of bearing before the outline
    baseline = cy + max(0, -shadow[1]) + r
    advance = int(round(2 * half_width + 2 * ow + 3))  # and two after it
    return img, int(round(box[0] - pen)), int(round(box[1] - baseline)) + base, advance


def pack_page(glyphs):
    """Shelf packing, tallest first; returns (page size, {char: (x, y)})."""
    order = sorted((c for c in glyphs if glyphs[c][0] is not None),
                   key=lambda c: (-glyphs[c][0].size[1], ord(c)))
    area = sum((glyphs[c][0].size[0] + SPACING) * (glyphs[c][0].size[1] + SPACING) for c in order)
    width = 256
    while width < PAGE_WIDTH_LIMIT and width * width < area * 1.3:
        width *= 2
    places = {}
    x = y = shelf = 0
    for c in order:
        w, h = glyphs[c][0].size
        if x + w + SPACING > width:
            x, y, shelf = 0, y + shelf, 0
        places[c] = (x + 1, y + 1)
        x += w + SPACING
        shelf = max(shelf, h + SPACING)
    height = y + shelf
    height = (height + 15) // 16 * 16
    if height > 2048:
        raise artlib.ArtError("font page over 2048 px high")
    return (width, height), places


def make_font(stage, name, path, size, fill, outline, shadow):
    try:
        font = ImageFont.truetype(path, size)
    except OSError:
        raise artlib.ArtError("fonts/%s: cannot open %s (run tools/art/bootstrap)" % (name, path))
    ascent, descent = font.getmetrics()
    base = ascent + outline
    line_height = ascent + descent + 2 * outline + shadow[1]
    missing = font.getmask("\uFFFF")
    glyphs = {}
    for ch in CHARS:
        if has_glyph(font, ch, missing):
            glyphs[ch] = glyph(font, ch, fill, outline, shadow, ascent, base)
    if name in ICON_FONTS:
        cap = -font.getbbox("H", anchor="ls")[1]
        for ch, kind in ICON_SIGNS.items():
            glyphs[ch] = icon_glyph(kind, cap, shadow, base)
    (pw, ph), places = pack_page(glyphs)
    page = Image.new("RGBA", (pw, ph), (0, 0, 0, 0))
    for ch, (x, y) in places.items():
        page.paste(glyphs[ch][0], (x, y))
    lines = ['info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=%d,%d outline=%d' % ("velmarch-" + name, size,
                                                            SPACING, SPACING, outline),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (line_height, base, pw, ph),
             'page id=0 file="%s.png"' % name,
             'chars count=%d' % len(glyphs)]
    for ch in sorted(glyphs, key=ord):
        img, xo, yo, adv = glyphs[ch]
        x, y = places.get(ch, (0, 0))
        w, h = img.size if img is not None else (0, 0)
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), x, y, w, h, xo, yo, adv))
    artlib.save_file(page, stage, "fonts/%s.png" % name)
    out = os.path.join(stage, "files", "fonts", name + ".fnt")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return glyphs


LICENSES = """# Fonts

The bitmap fonts here are drawn by `tools/art/fonts/make.py` from these fonts,
as Debian ships them. All are under the SIL Open Font License, which
allows bundling and redistributing them and pictures made from them with
software, free or sold; the fonts themselves are not sold on their own. The
licence text is in the Debian packages (`/usr/share/doc/<package>/copyright`)
and at https://openfontlicense.org.

| files | font | Debian package | licence | copyright |
|---|---|---|---|---|
| `title`, `caption`, `kestrelfont2` | Old Standard Bold | fonts-oldstandard | SIL OFL 1.0 | (c) 2006 Alexey Kryukov |
| `button`, `number` | Yanone Kaffeesatz Bold | fonts-yanone-kaffeesatz | SIL OFL 1.1 | (c) 2004-2010 Jan Gerner (yanone.de) |
| `small` | Gentium Plus Bold | fonts-sil-gentiumplus | SIL OFL 1.1 with Reserved Font Names | (c) 2003-2022 SIL International (www.sil.org) |

The bitmap fonts are pictures of the letters, not fonts of their own; their
`face` lines carry our file names, not the Reserved Font Names.

## The texts' font

Texts without a bitmap font are drawn with DejaVu Sans, the system's copy
from the Debian package fonts-dejavu-core (a dependency of the game's
package; no copy of it is kept here). DejaVu is not under the SIL Open Font
License: it carries the Bitstream Vera font licence, "Copyright (c) 2003 by
Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark of
Bitstream, Inc.", and the DejaVu changes are in the public domain. That
licence allows using, copying, changing and distributing the fonts, also
as part of a larger software package that is sold, but not selling them on
their own; changed fonts must not be named "Bitstream" or "Vera". The full
text is in `/usr/share/doc/fonts-dejavu-core/copyright`.
"""


def main():
    stage = artlib.stage_from_argv()
    for spec in FONTS:
        make_font(stage, *spec)
    with open(os.path.join(stage, "files", "fonts", "LICENSES.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(LICENSES)


if __name__ == "__main__":
    main()
