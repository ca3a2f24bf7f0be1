"""Frames of the atlas the engine tests read (tests/data/atlas/fixture.*):
packed by the same packer as the game's atlases, so the tests see its output."""
import os

from PIL import Image

RED = (255, 0, 0, 255)


def draw(folder):
    os.makedirs(folder, exist_ok=True)
    block = Image.new("RGBA", (40, 30), (0, 0, 0, 0))
    block.paste(Image.new("RGBA", (10, 6), RED), (5, 4))   # trimmed to 10x6, offset (-10, 8)
    block.save(os.path.join(folder, "block.png"))
    block.save(os.path.join(folder, "block_copy.png"))       # the same pixels share a place
    Image.new("RGBA", (8, 8), (0, 255, 0, 255)).save(os.path.join(folder, "full.png"))
    Image.new("RGBA", (16, 16), (0, 0, 0, 0)).save(os.path.join(folder, "clear.png"))
