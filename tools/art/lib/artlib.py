"""Shared helpers for the art generators (tools/art/<family>/make.py).

A generator starts with

    import os, sys
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
    import artlib, palette

    stage = artlib.stage_from_argv()          # the STAGE folder the build gives

and then draws:

    img = artlib.render_svg(artlib.svg(64, 64, '<circle cx="32" cy="32" r="20" fill="%s"/>' % palette.GOLD),
                            source="coin")    # the name shown if it fails to render
    img = artlib.outline(img)                 # 2 px OUTLINE around the opaque shape
    img = artlib.ground_shadow(img)           # soft ellipse under a unit
    artlib.save_frame(img, stage, "images", "common/icon_gold.png")
    artlib.save_file(img, stage, "images/progbar1.png")

Everything here is deterministic: the same input gives the same bytes.
"""
import io
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageFilter

import palette

__all__ = [
    "ArtError", "stage_from_argv", "svg", "render_svg", "outline", "drop_shadow",
    "ground_shadow", "flip", "save_frame", "save_file", "frame_path",
]


class ArtError(SystemExit):
    """Stops the build with a message (the build prints it and fails)."""

    def __init__(self, message):
        super().__init__("art: " + message)


def stage_from_argv(argv=None):
    """The staging folder given as the generator's one argument (created if missing)."""
    argv = sys.argv if argv is None else argv
    if len(argv) != 2:
        raise ArtError("usage: %s STAGE" % os.path.basename(argv[0]))
    os.makedirs(argv[1], exist_ok=True)
    return argv[1]


def svg(width, height, body, view_box=None):
    """Wraps SVG elements in a document of width x height pixels.

    view_box ("x y w h") lets a drawing be written at design size and rendered
    larger or smaller; by default one user unit is one pixel.
    """
    vb = view_box or "0 0 %g %g" % (width, height)
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="%s">%s</svg>' % (width, height, vb, body))


def render_svg(document, source, width=None, height=None):
    """Renders an SVG document (a string) to an RGBA Pillow image with rsvg-convert.

    source names the drawing in the error message when it does not render
    (malformed SVG, rsvg-convert missing). width/height override the size the
    document states.
    """
    cmd = ["rsvg-convert", "--format=png"]
    if width:
        cmd.append("--width=%d" % width)
    if height:
        cmd.append("--height=%d" % height)
    try:
        done = subprocess.run(cmd, input=document.encode("utf-8"), capture_output=True, check=False)
    except FileNotFoundError:
        raise ArtError("%s: rsvg-convert is not installed (run tools/art/bootstrap)" % source)
    if done.returncode != 0 or not done.stdout:
        why = done.stderr.decode("utf-8", "replace").strip() or "no picture"
        raise ArtError("%s: the drawing does not render: %s" % (source, why))
    img = Image.open(io.BytesIO(done.stdout))
    img.load()
    return img.convert("RGBA")


def _disc_dilate(alpha, radius):
    """Max of alpha over a disc of the given radius (numpy array in, array out)."""
    r = int(np.ceil(radius))
    h, w = alpha.shape
    padded = np.pad(alpha, r)
    out = np.zeros_like(alpha)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= radius * radius + 0.25:
                np.maximum(out, padded[r + dy:r + dy + h, r + dx:r + dx + w], out=out)
    return out


def outline(img, width=palette.OUTLINE_WIDTH, colour=palette.OUTLINE):
    """The image with a solid outline of `width` px around its opaque parts.

    The canvas keeps its size: leave `width` px of margin in the drawing.
    """
    img = img.convert("RGBA")
    alpha = np.asarray(img.getchannel("A"))
    grown = _disc_dilate(alpha, width)
    r, g, b = palette.rgb(colour)
    ring = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    ring[..., 0], ring[..., 1], ring[..., 2] = r, g, b
    ring[..., 3] = grown
    base = Image.fromarray(ring, "RGBA")
    base.alpha_composite(img)
    return base


def drop_shadow(img, offset=(3, 3), blur=2, colour=(0, 0, 0, 110)):
    """The image over a blurred copy of its silhouette shifted down-right
    (light from the upper left). The canvas keeps its size."""
    img = img.convert("RGBA")
    alpha = img.getchannel("A").point(lambda a: a * colour[3] // 255)
    shadow = Image.new("RGBA", img.size, colour[:3] + (0,))
    shadow.putalpha(alpha)
    moved = Image.new("RGBA", img.size, (0, 0, 0, 0))
    moved.paste(shadow, offset)
    if blur:
        moved = moved.filter(ImageFilter.GaussianBlur(blur))
    moved.alpha_composite(img)
    return moved


def ground_shadow(img, box=None, colour=palette.SHADOW, blur=1.5):
    """The image over a soft ellipse on the ground (under a unit or tower).

    box = (left, top, right, bottom) of the ellipse; by default a flat ellipse
    across the lower part of the opaque area.
    """
    from PIL import ImageDraw
    img = img.convert("RGBA")
    if box is None:
        bbox = img.getchannel("A").getbbox() or (0, 0) + img.size
        left, top, right, bottom = bbox
        w = right - left
        h = max(4, (bottom - top) // 5)
        box = (left + w * 0.12, bottom - h, right - w * 0.12, bottom + h * 0.2)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).ellipse(box, fill=tuple(colour))
    if blur:
        layer = layer.filter(ImageFilter.GaussianBlur(blur))
    layer.alpha_composite(img)
    return layer


def flip(img):
    """Left-right mirror (a unit walking left from its right-facing frame)."""
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def frame_path(stage, atlas, name):
    """Where the frame `name` of `atlas` goes in the staging folder."""
    return os.path.join(stage, "atlases", atlas, name)


def _save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    ext = os.path.splitext(path)[1].lower()
    if ext == ".png":
        img.save(path, "PNG", optimize=False, compress_level=9)
    elif ext in (".jpg", ".jpeg"):
        img.convert("RGB").save(path, "JPEG", quality=88, optimize=True, progressive=False,
                                subsampling=0)
    else:
        raise ArtError("%s: only .png and .jpg pictures are written" % path)


def save_frame(img, stage, atlas, name):
    """Writes one frame of an atlas (name like "gamescene/icon_pause.png")."""
    if not name.endswith(".png"):
        raise ArtError("frame %s::%s: frame names end in .png" % (atlas, name))
    _save(img.convert("RGBA"), frame_path(stage, atlas, name))


def save_file(img, stage, path):
    """Writes a plain picture copied as it is to Resources/<path> (.png or .jpg)."""
    _save(img, os.path.join(stage, "files", path))
