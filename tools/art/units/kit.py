"""Drawing kit shared by the unit and effect generators.

A frame is SVG markup in its own pixel box. Frames are gathered into one sheet
per batch and rendered by artlib in a single rsvg-convert call (one process per
hundred frames instead of one each), then cut apart, outlined and shadowed
with Pillow and written as PNG.
"""

import math
import os
import sys

from PIL import Image, ImageFilter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import artlib  # noqa: E402
import palette as P  # noqa: E402


def f(v):
    """Short number text for SVG."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


class Defs:
    """Gradients made on demand: every solid colour gets a light-from-upper-left ramp."""

    def __init__(self):
        self.items = {}

    def grad(self, colour, lift=0.35, drop=0.68):
        key = "g%s_%d_%d" % (colour.lstrip("#"), int(lift * 100), int(drop * 100))
        if key not in self.items:
            self.items[key] = (
                '<linearGradient id="%s" x1="0.15" y1="0" x2="0.85" y2="1">'
                '<stop offset="0" stop-color="%s"/><stop offset="0.45" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></linearGradient>'
                % (key, P.light(colour, lift), colour, P.shade(colour, drop)))
        return "url(#%s)" % key

    def radial(self, inner, outer, key=None, inner_op=1.0, outer_op=0.0):
        key = key or "r%s%s_%d_%d" % (inner.lstrip("#"), outer.lstrip("#"), int(inner_op * 100), int(outer_op * 100))
        if key not in self.items:
            self.items[key] = (
                '<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">'
                '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="%s"/></radialGradient>'
                % (key, inner, f(inner_op), outer, f(outer_op)))
        return "url(#%s)" % key

    def filter_blur(self, sd):
        key = "blur%d" % int(sd * 10)
        if key not in self.items:
            self.items[key] = ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                               '<feGaussianBlur stdDeviation="%s"/></filter>' % (key, f(sd)))
        return "url(#%s)" % key

    def markup(self):
        return "".join(self.items[k] for k in sorted(self.items))


class Pen:
    """Writes shapes: solid shaded fills with a thin inner line (the 2 px outer outline is added after render)."""

    def __init__(self, defs):
        self.d = defs
        self.out = []

    def add(self, s):
        self.out.append(s)

    def _style(self, colour, line, flat, opacity, width):
        if colour is None:
            fill = "none"
        elif colour.startswith("url("):
            fill = colour
        else:
            fill = colour if flat else self.d.grad(colour)
        s = 'fill="%s"' % fill
        if line:
            s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (P.OUTLINE, f(width))
        if opacity < 1:
            s += ' opacity="%s"' % f(opacity)
        return s

    def ellipse(self, cx, cy, rx, ry, colour, line=True, flat=False, opacity=1.0, width=1.3):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            f(cx), f(cy), f(rx), f(ry), self._style(colour, line, flat, opacity, width)))

    def circle(self, cx, cy, r, colour, **kw):
        self.ellipse(cx, cy, r, r, colour, **kw)

    def rect(self, x, y, w, h, colour, r=0, line=True, flat=False, opacity=1.0, width=1.3):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
            f(x), f(y), f(w), f(h), f(r), self._style(colour, line, flat, opacity, width)))

    def poly(self, points, colour, line=True, flat=False, opacity=1.0, width=1.3):
        self.add('<polygon points="%s" %s/>' % (pts(points), self._style(colour, line, flat, opacity, width)))

    def path(self, d, colour, line=True, flat=False, opacity=1.0, width=1.3):
        self.add('<path d="%s" %s/>' % (d, self._style(colour, line, flat, opacity, width)))

    def line(self, points, colour=P.OUTLINE, width=1.3, opacity=1.0, cap="round"):
        self.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                 'stroke-linejoin="round" opacity="%s"/>' % (pts(points), colour, f(width), cap, f(opacity)))

    def limb(self, a, b, width, colour):
        """A limb: a thick rounded stroke with an outline under it."""
        self.line([a, b], P.OUTLINE, width + 2.4)
        self.line([a, b], colour, width)

    def group(self, transform, inner, opacity=1.0, filt=None):
        extra = ''
        if opacity < 1:
            extra += ' opacity="%s"' % f(opacity)
        if filt:
            extra += ' filter="%s"' % filt
        self.add('<g transform="%s"%s>%s</g>' % (transform, extra, "".join(inner)))

    def sub(self):
        return Pen(self.d)

    def markup(self):
        return "".join(self.out)


class Frame:
    """One picture to make: a canvas, its markup and what to do after render."""

    def __init__(self, path, w, h, markup, outline=True, shadow=None, glow=None, margin=0):
        self.path, self.w, self.h, self.markup = path, w, h, markup
        self.margin = margin  # room added round the drawing on every side (the centre stays put)
        self.outline = outline
        self.shadow = shadow  # (cx, cy, rx, ry) soft ellipse under the figure
        self.glow = glow      # (colour, radius) soft coloured halo


def add_glow(img, colour, radius):
    a = img.getchannel("A").filter(ImageFilter.GaussianBlur(radius))
    a = a.point(lambda v: min(255, int(v * 1.6)))
    g = Image.new("RGBA", img.size, P.rgb(colour) + (0,))
    g.putalpha(a)
    g.alpha_composite(img)
    return g


def render(frames, defs, stage, atlas, where, pad=4):
    """Render frames (one sheet, one rsvg call), finish them and write them as frames of atlas."""
    if not frames:
        return
    cols = max(1, int(math.sqrt(len(frames))))
    cw = max(fr.w + 2 * fr.margin for fr in frames) + pad * 2
    ch = max(fr.h + 2 * fr.margin for fr in frames) + pad * 2
    rows = (len(frames) + cols - 1) // cols
    parts = []
    for i, fr in enumerate(frames):
        x, y = (i % cols) * cw + pad, (i // cols) * ch + pad
        m = fr.margin
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d" overflow="hidden">%s</svg>'
                     % (x, y, fr.w + 2 * m, fr.h + 2 * m, -m, -m, fr.w + 2 * m, fr.h + 2 * m, fr.markup))
    sheet = artlib.render_svg(artlib.svg(cols * cw, rows * ch, "<defs>%s</defs>%s" % (defs.markup(), "".join(parts))),
                              source=where)
    for i, fr in enumerate(frames):
        x, y = (i % cols) * cw + pad, (i // cols) * ch + pad
        img = sheet.crop((x, y, x + fr.w + 2 * fr.margin, y + fr.h + 2 * fr.margin))
        if fr.outline:
            img = artlib.outline(img)
        if fr.glow:
            img = add_glow(img, *fr.glow)
        if fr.shadow:
            cx, cy, rx, ry = fr.shadow
            cx, cy = cx + fr.margin, cy + fr.margin
            img = artlib.ground_shadow(img, (cx - rx, cy - ry, cx + rx, cy + ry), blur=max(1.5, ry * 0.35))
        artlib.save_frame(img, stage, atlas, fr.path)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy - r * math.sin(a))


def lerp(a, b, t):
    return a + (b - a) * t
