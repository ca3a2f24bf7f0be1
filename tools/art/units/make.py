#!/usr/bin/python3
"""Towers, tower places, enemies and the hero: make.py STAGE writes their frames
into STAGE/atlases/towers/ and STAGE/atlases/creeps/."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit  # noqa: E402,F401  (puts tools/art/lib on the path)
import towers  # noqa: E402


def main(argv):
    stage = kit.artlib.stage_from_argv(argv)
    only = os.environ.get("ART_ONLY", "")
    if only in ("", "towers"):
        towers.make(stage)
    if only in ("", "creeps"):
        import creeps
        creeps.make(stage)


if __name__ == "__main__":
    main(sys.argv)
