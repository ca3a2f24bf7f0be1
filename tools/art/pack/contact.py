"""Pictures for the style guide: contact sheets of atlases and the palette."""
import os

from PIL import Image, ImageDraw, ImageFont

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CELL = 96          # largest side a frame is shown at
LABEL_H = 26       # two lines of small text under each frame
COLUMNS = 10
BACKGROUND = (58, 62, 70)
CHECKER = (70, 75, 84)


def _font(size):
    try:
        return ImageFont.truetype(LABEL_FONT, size)
    except OSError:
        raise SystemExit("art: %s is missing (run tools/art/bootstrap)" % LABEL_FONT)


def _wrap(draw, text, font, width):
    """The name broken at '/' or '_' into at most two lines that fit."""
    if draw.textlength(text, font=font) <= width:
        return [text]
    for cut in range(len(text) - 1, 0, -1):
        if text[cut - 1] in "/_" and draw.textlength(text[:cut], font=font) <= width:
            rest = text[cut:]
            while draw.textlength(rest, font=font) > width and len(rest) > 2:
                rest = rest[:-2] + "\u2026"
            return [text[:cut], rest]
    while draw.textlength(text, font=font) > width and len(text) > 2:
        text = text[:-2] + "\u2026"
    return [text]


def contact_sheet(title, frames):
    """frames: list of (name, RGBA image at its original size). Returns an RGB picture."""
    font = _font(10)
    head = _font(16)
    cell_w = CELL + 12
    cell_h = CELL + LABEL_H + 8
    cols = max(1, min(COLUMNS, len(frames)))
    rows = (len(frames) + cols - 1) // cols
    width = max(cols * cell_w, 320)
    sheet = Image.new("RGB", (width, 28 + rows * cell_h), BACKGROUND)
    draw = ImageDraw.Draw(sheet)
    draw.text((6, 5), "%s (%d frames)" % (title, len(frames)), font=head, fill=(240, 236, 226))
    for i, (name, img) in enumerate(frames):
        x0 = (i % cols) * cell_w + 6
        y0 = 28 + (i // cols) * cell_h
        # A checker behind each frame shows its transparent parts.
        for cy in range(0, CELL, 12):
            for cx in range(0, CELL, 12):
                if (cx // 12 + cy // 12) % 2:
                    draw.rectangle((x0 + cx, y0 + cy, x0 + min(cx + 11, CELL - 1), y0 + min(cy + 11, CELL - 1)),
                                   fill=CHECKER)
        w, h = img.size
        scale = min(1.0, float(CELL) / max(w, h))
        if scale < 1.0:
            img = img.resize((max(1, round(w * scale)), max(1, round(h * scale))), Image.LANCZOS)
        sheet.paste(img, (x0 + (CELL - img.size[0]) // 2, y0 + (CELL - img.size[1]) // 2), img)
        for n, line in enumerate(_wrap(draw, name, font, cell_w - 4)):
            draw.text((x0 - 2, y0 + CELL + 2 + n * 12), line, font=font, fill=(225, 220, 205))
    return sheet


def atlas_contact_sheet(atlas, sheet, frames):
    """A contact sheet of a packed atlas (frames from atlas.pack), at original sizes."""
    shown = []
    for f in frames:
        w, h = f.size
        img = Image.new("RGBA", f.source_size, (0, 0, 0, 0))
        img.paste(sheet.crop((f.x, f.y, f.x + w, f.y + h)), f.box[:2])
        shown.append((f.name, img))
    return contact_sheet("atlas %s" % atlas, shown)


def palette_picture(colours):
    """colours: dict name -> '#rrggbb', shown as labelled swatches in the given order."""
    font = _font(11)
    cols = 6
    sw, sh = 172, 64
    rows = (len(colours) + cols - 1) // cols
    pic = Image.new("RGB", (cols * sw, rows * sh), (250, 248, 242))
    draw = ImageDraw.Draw(pic)
    for i, (name, hexc) in enumerate(colours.items()):
        x, y = (i % cols) * sw, (i // cols) * sh
        draw.rectangle((x + 4, y + 4, x + sw - 5, y + 40), fill=hexc, outline=(34, 23, 15), width=2)
        draw.text((x + 6, y + 44), "%s %s" % (name, hexc), font=font, fill=(34, 23, 15))
    return pic


def save(pic, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pic.save(path, "PNG", optimize=False, compress_level=9)


# Frames shown at their real size on the battle ground in the style guide's
# sample picture: (atlas, name patterns), first matches in name order.
SAMPLES = [
    ("towers", ["archer1/base.png", "archer3/base.png", "mortar2/base.png", "frost3/base.png",
                "tesla2/base.png", "flame3/base.png", "towerplace/stone.png"]),
    ("creeps", ["goblin/walk_side_0001.png", "wolf/walk_side_0001.png", "orc/walk_side_0001.png",
                "bat/walk_side_0001.png", "golem/walk_side_0001.png", "ogre/walk_side_0001.png",
                "knight/walk_side_0001.png"]),
    ("effects", ["arrow.png", "shell.png", "bolt.png", "explosion_0003.png", "ice_patch.png"]),
    ("images", ["common/button_normal.png", "common/star_full.png", "common/icon_gold.png",
                "common/icon_lives.png", "gamescene/icon_pause.png", "gamescene/towericon_archer.png"]),
]


def samples_picture(packed, ground):
    """packed: atlas -> (sheet, frames) from atlas.pack. Rows of real-size
    sprites on the ground colour, one row per atlas; None when nothing matched."""
    rows = []
    for atlas, names in SAMPLES:
        if atlas not in packed:
            continue
        sheet, frames = packed[atlas]
        by_name = {f.name: f for f in frames}
        row = []
        for n in names:
            f = by_name.get(n)
            if f is None:
                continue
            img = Image.new("RGBA", f.source_size, (0, 0, 0, 0))
            img.paste(sheet.crop((f.x, f.y, f.x + f.size[0], f.y + f.size[1])), f.box[:2])
            row.append(img)
        if row:
            rows.append(row)
    if not rows:
        return None
    gap = 16
    width = max(sum(i.size[0] for i in r) + gap * (len(r) + 1) for r in rows)
    height = sum(max(i.size[1] for i in r) for r in rows) + gap * (len(rows) + 1)
    pic = Image.new("RGBA", (width, height), ground + (255,))
    y = gap
    for r in rows:
        x = gap
        tallest = max(i.size[1] for i in r)
        for img in r:
            pic.alpha_composite(img, (x, y + tallest - img.size[1]))
            x += img.size[0] + gap
        y += tallest + gap
    return pic.convert("RGB")
