#!/usr/bin/python3
"""Plain stand-ins for the battle's pictures, so the end-to-end run clicks on
buttons of known sizes whatever the state of the real art: a resource folder
whose ini/ and lang/ are the shipped ones and whose images are flat shapes.

    placeholder_art.py SOURCE_RESOURCES OUT
"""
import os
import sys

from PIL import Image, ImageDraw

SIZE_BUTTON = (64, 64)

ATLASES = {
    "images": {
        "gamescene/empty_touch.png": ((40, 40), "ring", (255, 255, 255)),
        "gamescene/circle.png": ((256, 256), "ring", (255, 255, 255)),
        "gamescene/wave_direction1.png": (SIZE_BUTTON, "disc", (200, 60, 40)),
        "gamescene/wave_direction2.png": ((24, 24), "disc", (250, 200, 60)),
        "gamescene/wave_direction3.png": ((72, 72), "ring", (250, 220, 90)),
        "gamescene/timenorm.png": (SIZE_BUTTON, "disc", (70, 110, 200)),
        "gamescene/timenorm_on.png": (SIZE_BUTTON, "disc", (110, 150, 240)),
        "gamescene/timefast.png": (SIZE_BUTTON, "disc", (200, 120, 40)),
        "gamescene/timefast_on.png": (SIZE_BUTTON, "disc", (240, 160, 80)),
        "gamescene/menu_ring.png": ((220, 220), "ring", (230, 210, 160)),
        "gamescene/confirm.png": (SIZE_BUTTON, "disc", (60, 190, 80)),
        "gamescene/upgrade.png": (SIZE_BUTTON, "disc", (60, 140, 220)),
        "gamescene/sell.png": (SIZE_BUTTON, "disc", (220, 180, 40)),
        "gamescene/dig.png": (SIZE_BUTTON, "disc", (140, 100, 60)),
        "gamescene/lock.png": (SIZE_BUTTON, "disc", (90, 90, 90)),
        "gamescene/cost_plate.png": ((60, 22), "box", (40, 30, 20)),
        "gamescene/towericon_archer.png": (SIZE_BUTTON, "box", (120, 170, 90)),
        "gamescene/towericon_mortar.png": (SIZE_BUTTON, "box", (150, 120, 110)),
        "gamescene/chest.png": ((48, 40), "box", (160, 110, 40)),
        "common/panel_dark.png": ((96, 96), "box", (30, 30, 40)),
        "common/icon_gold.png": ((40, 40), "disc", (250, 200, 50)),
        "common/icon_lives.png": ((40, 40), "disc", (220, 50, 60)),
    },
    "towers": {
        "towerplace/wood.png": ((110, 70), "ellipse", (140, 100, 60)),
        "towerplace/stone.png": ((110, 70), "ellipse", (150, 150, 150)),
        "towerplace/none.png": ((110, 70), "ellipse", (120, 110, 80)),
        "towerplace/undug.png": ((110, 70), "ellipse", (80, 90, 60)),
    },
    "effects": {
        "flame_0001.png": ((32, 48), "disc", (250, 140, 30)),
    },
}


def shape(size, kind, colour):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    box = (0, 0, size[0] - 1, size[1] - 1)
    fill = colour + (255,)
    if kind == "box":
        draw.rectangle(box, fill=fill, outline=(0, 0, 0, 255))
    elif kind == "ring":
        draw.ellipse(box, outline=fill, width=max(2, size[0] // 20))
    else:
        draw.ellipse(box, fill=fill, outline=(0, 0, 0, 255))
    return image


def write_atlas(folder, name, frames):
    x = 0
    placed = []
    height = 0
    for frame, (size, kind, colour) in sorted(frames.items()):
        placed.append((frame, x, size, shape(size, kind, colour)))
        x += size[0] + 2
        height = max(height, size[1])
    sheet = Image.new("RGBA", (x, height), (0, 0, 0, 0))
    entries = []
    for frame, left, size, image in placed:
        sheet.paste(image, (left, 0))
        entries.append(
            "<key>%s</key><dict><key>frame</key><string>{{%d,0},{%d,%d}}</string>"
            "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{%d,%d}</string></dict>" % (frame, left, size[0], size[1], size[0], size[1]))
    sheet.save(os.path.join(folder, name + ".png"))
    with open(os.path.join(folder, name + ".plist"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>')
        out.write("".join(entries))
        out.write("</dict><key>metadata</key><dict><key>textureFileName</key><string>%s.png</string></dict>"
                  "</dict></plist>\n" % name)


def main():
    source, out = sys.argv[1], sys.argv[2]
    images = os.path.join(out, "images")
    os.makedirs(os.path.join(images, "maps"), exist_ok=True)
    for folder in ("ini", "lang"):
        link = os.path.join(out, folder)
        if not os.path.lexists(link):
            os.symlink(os.path.join(os.path.abspath(source), folder), link)
    for name, frames in ATLASES.items():
        write_atlas(images, name, frames)
    ground = Image.new("RGB", (1366, 768), (96, 128, 72))
    draw = ImageDraw.Draw(ground)
    # The level's two roads; pictures count y downwards, the map upwards.
    for points in ([(30, 200), (500, 200), (500, 450), (1330, 450)], [(30, 650), (700, 650), (700, 450)]):
        draw.line([(x, 768 - y) for x, y in points], fill=(170, 150, 110), width=36)
    ground.save(os.path.join(images, "maps", "map1.jpg"), quality=90)
    square = os.path.join(os.path.abspath(source), "images", "square.png")
    if os.path.exists(square) and not os.path.exists(os.path.join(images, "square.png")):
        os.symlink(square, os.path.join(images, "square.png"))


if __name__ == "__main__":
    main()
