"""Packs a folder of frames into one sheet and its property-list atlas.

The atlas is the format the engine's frame cache reads (format 2): for every
frame its rectangle on the sheet, its offset (centre of the trimmed picture
from the centre of the original, y up), the original size and rotated false.
Frames are trimmed to their opaque pixels; frames with the same trimmed pixels
share one place on the sheet.
"""
import hashlib
import os
import plistlib
import re

from PIL import Image

MAX_SIDE = 2048
PADDING = 2  # transparent pixels between frames, so filtering never bleeds


class PackError(SystemExit):
    def __init__(self, message):
        super().__init__("art: " + message)


def list_frames(folder):
    """Frame names (paths under folder, with '/') of every PNG in it, sorted."""
    names = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for f in files:
            if f.endswith(".png"):
                names.append(os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/"))
    return sorted(names)


class Frame:
    def __init__(self, name, path):
        self.name = name
        try:
            img = Image.open(path)
            img.load()
        except OSError as err:
            raise PackError("%s: not a picture (%s)" % (path, err))
        img = img.convert("RGBA")
        self.source_size = img.size
        box = img.getchannel("A").getbbox()
        if box is None:  # fully transparent: one clear pixel keeps the frame usable
            box = (0, 0, 1, 1)
        self.box = box
        self.image = img.crop(box)
        self.key = hashlib.sha1(self.image.tobytes() + repr(self.image.size).encode()).hexdigest()
        self.x = self.y = 0

    @property
    def size(self):
        return self.image.size

    def offset(self):
        left, top, right, bottom = self.box
        w, h = right - left, bottom - top
        sw, sh = self.source_size
        return (left + w / 2.0 - sw / 2.0, sh / 2.0 - (top + h / 2.0))


class MaxRects:
    """Maximal-rectangles packing with the best-short-side-fit rule."""

    def __init__(self, width, height):
        self.free = [(0, 0, width, height)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                score = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        untouched, pieces = [], []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                untouched.append((fx, fy, fw, fh))
                continue
            if x > fx:
                pieces.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                pieces.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                pieces.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                pieces.append((fx, y + h, fw, fy + fh - y - h))
        # Untouched rectangles held none of each other before; only the new
        # pieces can be held inside another, or hold an untouched one.
        pieces = sorted(set(pieces))
        kept = []
        for i, a in enumerate(pieces):
            if any(_inside(a, b) for b in untouched) or \
                    any(j != i and _inside(a, b) and (a != b) for j, b in enumerate(pieces)):
                continue
            kept.append(a)
        untouched = [a for a in untouched if not any(_inside(a, b) for b in kept)]
        self.free = untouched + kept


def _inside(a, b):
    return b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def _try_pack(shapes, width, height):
    packer = MaxRects(width, height)
    places = []
    for w, h in shapes:
        spot = packer.insert(w + PADDING, h + PADDING)
        if spot is None:
            return None
        places.append(spot)
    return places


def _candidate_sizes():
    sides = [64, 128, 256, 512, 1024, 2048]
    sizes = [(w, h) for w in sides for h in sides if h <= w * 2 and w <= h * 2]
    return sorted(sizes, key=lambda s: (s[0] * s[1], s[0]))


def pack(atlas, folder):
    """Packs every frame under folder. Returns (sheet image, frames in name order)."""
    names = list_frames(folder)
    if not names:
        raise PackError("atlas %s: no frames in %s" % (atlas, folder))
    frames = [Frame(n, os.path.join(folder, n)) for n in names]
    unique = {}
    for f in frames:
        unique.setdefault(f.key, f)
    # Largest first, ties by name: the same frames always pack the same way.
    order = sorted(unique.values(), key=lambda f: (-max(f.size), -f.size[0] * f.size[1], f.name))
    shapes = [f.size for f in order]
    for f in order:
        if max(f.size) + PADDING > MAX_SIDE:
            raise PackError("atlas %s: frame %s is %dx%d after trimming, larger than a %dx%d sheet"
                            % (atlas, f.name, f.size[0], f.size[1], MAX_SIDE, MAX_SIDE))
    area = sum((w + PADDING) * (h + PADDING) for w, h in shapes)
    for width, height in _candidate_sizes():
        if width * height < area or any(w + PADDING > width or h + PADDING > height for w, h in shapes):
            continue
        places = _try_pack(shapes, width, height)
        if places is not None:
            break
    else:
        raise PackError("atlas %s: %d frames (%d px of area) do not fit on one %dx%d sheet; "
                        "split the family or make the frames smaller"
                        % (atlas, len(frames), area, MAX_SIDE, MAX_SIDE))
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for f, (x, y) in zip(order, places):
        f.x, f.y = x + PADDING // 2, y + PADDING // 2
        sheet.paste(f.image, (f.x, f.y))
    for f in frames:
        first = unique[f.key]
        f.x, f.y = first.x, first.y
    return sheet, frames


def _num(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def plist_text(sheet_name, sheet_size, frames):
    """The atlas's property list, written by plistlib in the frames' order and
    indented by four spaces a level, as the game's files are."""
    described = {}
    for f in frames:
        w, h = f.size
        ox, oy = f.offset()
        sw, sh = f.source_size
        described[f.name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (f.x, f.y, w, h),
            "offset": "{%s,%s}" % (_num(ox), _num(oy)),
            "rotated": False,
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (f.box[0], f.box[1], w, h),
            "sourceSize": "{%d,%d}" % (sw, sh),
        }
    if len(described) != len(frames):
        raise ValueError("two frames of one atlas share a name")
    metadata = {"format": 2, "realTextureFileName": sheet_name, "size": "{%d,%d}" % sheet_size,
                "textureFileName": sheet_name}
    text = plistlib.dumps({"frames": described, "metadata": metadata}, sort_keys=False).decode("utf-8")
    return re.sub(r"(?m)^\t+", lambda tabs: "    " * len(tabs.group(0)), text)


def write_atlas(atlas, folder, out_dir):
    """Packs folder into out_dir/<atlas>.png and out_dir/<atlas>.plist; returns the frames."""
    sheet, frames = pack(atlas, folder)
    os.makedirs(out_dir, exist_ok=True)
    sheet.save(os.path.join(out_dir, atlas + ".png"), "PNG", optimize=False, compress_level=9)
    with open(os.path.join(out_dir, atlas + ".plist"), "w", encoding="utf-8", newline="\n") as out:
        out.write(plist_text(atlas + ".png", sheet.size, frames))
    return sheet, frames


def read_required(path):
    """The frames a manifest requires: lines "atlas::frame", '#' comments,
    {a,b,c} expanded (several braces give every combination)."""
    required = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "::" not in line:
                raise PackError("%s:%d: expected atlas::frame, got '%s'" % (path, number, line))
            for name in _expand(line):
                atlas, frame = name.split("::", 1)
                required.append((atlas, frame, "%s:%d" % (path, number)))
    return required


def _expand(text):
    start = text.find("{")
    if start < 0:
        return [text]
    end = text.find("}", start)
    if end < 0:
        return [text]
    return [r for choice in text[start + 1:end].split(",")
            for r in _expand(text[:start] + choice.strip() + text[end + 1:])]
