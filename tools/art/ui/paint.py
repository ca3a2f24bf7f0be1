"""Drawing helpers shared by the interface and the map pictures.

Shapes are drawn as masks at SS times the design size, filled with a lit
gradient (light from the upper left), outlined and shaded, then scaled down,
which gives clean anti-aliased edges with nothing but Pillow and NumPy.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import palette as P  # noqa: E402

SS = 4  # supersampling factor


def rgb(c):
    return P.rgb(c) if isinstance(c, str) else tuple(c[:3])


class Canvas:
    """An RGBA picture drawn at SS times its design size."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def s(self, v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def pts(self, points):
        return [(x * SS, y * SS) for x, y in points]

    def over(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)

    # --- masks -------------------------------------------------------------
    def ellipse(self, x0, y0, x1, y1):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(x0, y0, x1, y1), fill=255)
        return m

    def rrect(self, x0, y0, x1, y1, r):
        m = self.mask()
        ImageDraw.Draw(m).rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=255)
        return m

    def poly(self, points):
        m = self.mask()
        ImageDraw.Draw(m).polygon(self.pts(points), fill=255)
        return m

    def lines(self, points, width, joint="curve"):
        m = self.mask()
        d = ImageDraw.Draw(m)
        d.line(self.pts(points), fill=255, width=int(width * SS), joint=joint)
        r = width * SS / 2
        for x, y in (points[0], points[-1]):
            d.ellipse([x * SS - r, y * SS - r, x * SS + r, y * SS + r], fill=255)
        return m

    def ring(self, cx, cy, r_out, r_in):
        m = self.ellipse(cx - r_out, cy - r_out, cx + r_out, cy + r_out)
        inner = self.ellipse(cx - r_in, cy - r_in, cx + r_in, cy + r_in)
        return ImageChops.subtract(m, inner)

    def star(self, cx, cy, r_out, r_in, points=5, turn=-90):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(turn + i * 180 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.poly(pts)

    # --- painting ----------------------------------------------------------
    def shape(self, mask, colour, outline=P.OUTLINE, width=P.OUTLINE_WIDTH, bevel=True, grad=0.3,
              shadow=False, texture=None):
        """Fills a mask with a lit gradient, outline and bevel, and lays it on top."""
        bb = mask.getbbox()
        if not bb:
            return mask
        # Work on the shape's own corner of the picture: filters cost by area.
        m = int((width + 5) * SS) + 2
        x0, y0 = max(0, bb[0] - m), max(0, bb[1] - m)
        x1, y1 = min(self.img.width, bb[2] + m), min(self.img.height, bb[3] + m)
        if (x1 - x0) * (y1 - y0) < self.img.width * self.img.height * 0.8:
            sub = Canvas.__new__(Canvas)
            sub.w, sub.h = self.w, self.h
            sub.img = self.img.crop((x0, y0, x1, y1))
            sub.shape(mask.crop((x0, y0, x1, y1)), colour, outline, width, bevel, grad, shadow, texture)
            self.img.paste(sub.img, (x0, y0))
            return mask
        if shadow:
            sh = mask.filter(ImageFilter.GaussianBlur(2 * SS))
            sh = ImageChops.offset(sh, SS, 2 * SS)
            layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            layer.putalpha(sh.point(lambda v: v * 90 // 255))
            self.over(layer)
        if outline is not None and width > 0:
            grow = mask.filter(ImageFilter.MaxFilter(int(width * SS) * 2 + 1))
            self.over(solid(self.img.size, outline, grow))
        fill = gradient_fill(self.img.size, mask, colour, grad)
        if texture is not None:
            fill = texture(fill)
        self.over(fill)
        if bevel:
            bw = max(1, int(1.5 * SS))
            top = ImageChops.subtract(mask, ImageChops.offset(mask, bw, bw))
            dark = ImageChops.subtract(mask, ImageChops.offset(mask, -bw, -bw))
            self.over(solid(self.img.size, P.light(colour if isinstance(colour, str) else "#%02x%02x%02x" % rgb(colour), 0.5),
                            top.point(lambda v: v * 150 // 255)))
            self.over(solid(self.img.size, (0, 0, 0), dark.point(lambda v: v * 70 // 255)))
        return mask

    def paint(self, mask, colour, alpha=255):
        self.over(solid(self.img.size, colour, mask.point(lambda v: v * alpha // 255)))

    def glow(self, mask, colour, radius, alpha=200):
        g = mask.filter(ImageFilter.GaussianBlur(radius * SS))
        self.over(solid(self.img.size, colour, g.point(lambda v: min(255, v * alpha // 128))))


# --- small icons the interface and the fonts share ------------------------

def coin(c, cx, cy, r, face=P.GOLD, mark=True):
    """A gold coin of radius r (the gold currency)."""
    c.shape(c.ellipse(cx - r, cy - r, cx + r, cy + r), face, grad=0.35)
    c.shape(c.ring(cx, cy, r * 0.72, r * 0.6), P.GOLD_DARK, outline=None, bevel=False)
    if mark:
        c.shape(c.star(cx, cy, r * 0.45, r * 0.2, 4, -90), P.light(face, 0.5), outline=None, bevel=False, grad=0)


def gem(c, cx, cy, r, colour=P.UI_BLUE):
    """A cut crystal r from its centre to its top and bottom points (the campaign currency)."""
    outer = [(cx, cy - r), (cx + r * 0.85, cy - r * 0.35), (cx + r * 0.55, cy + r * 0.2), (cx, cy + r),
             (cx - r * 0.55, cy + r * 0.2), (cx - r * 0.85, cy - r * 0.35)]
    c.shape(c.poly(outer), colour, grad=0.4, shadow=True)
    c.paint(c.poly([(cx, cy - r), (cx - r * 0.85, cy - r * 0.35), (cx - r * 0.3, cy - r * 0.3)]), P.WHITE, 140)
    c.paint(c.poly([(cx - r * 0.3, cy - r * 0.3), (cx + r * 0.3, cy - r * 0.3), (cx, cy + r)]), P.WHITE, 60)
    c.paint(c.poly([(cx + r * 0.85, cy - r * 0.35), (cx + r * 0.3, cy - r * 0.3), (cx, cy + r), (cx + r * 0.55, cy + r * 0.2)]),
            (0, 0, 0), 50)


def solid(size, colour, alpha_mask):
    layer = Image.new("RGBA", size, rgb(colour) + (0,))
    layer.putalpha(alpha_mask)
    return layer


def gradient_fill(size, mask, colour, amount):
    """Colour lit from the upper left within the mask's bounds."""
    bbox = mask.getbbox() or (0, 0, size[0], size[1])
    x0, y0, x1, y1 = bbox
    w, h = size
    ys = np.clip((np.arange(h) - y0) / max(1, y1 - y0), 0, 1)[:, None]
    xs = np.clip((np.arange(w) - x0) / max(1, x1 - x0), 0, 1)[None, :]
    t = 0.75 * ys + 0.25 * xs  # 0 at the lit corner
    base = np.array(rgb(colour), dtype=float)
    lightc = base + (255 - base) * amount
    darkc = base * (1 - amount)
    tt = t[..., None]
    col = np.where(tt < 0.5, lightc + (base - lightc) * (tt / 0.5), base + (darkc - base) * ((tt - 0.5) / 0.5))
    arr = np.dstack([np.clip(col, 0, 255).astype(np.uint8), np.asarray(mask, dtype=np.uint8)])
    return Image.fromarray(arr, "RGBA")


def grain(seed, strength=18, scale=(1, 6)):
    """A texture function: streaky noise for wood or paper."""
    def apply(img):
        rng = np.random.default_rng(seed)
        w, h = img.size
        sx, sy = scale
        small = rng.normal(0, 1, (max(1, h // (sy * SS)) + 1, max(1, w // (sx * SS)) + 1))
        n = np.asarray(Image.fromarray(((small * 40) + 128).clip(0, 255).astype(np.uint8)).resize((w, h), Image.BICUBIC),
                       dtype=float) - 128
        arr = np.asarray(img, dtype=float).copy()
        arr[..., :3] = np.clip(arr[..., :3] + n[..., None] * strength / 40, 0, 255)
        return Image.fromarray(arr.astype(np.uint8), "RGBA")
    return apply
