#!/usr/bin/env python3
"""Writes the desktop icon's SVG: the game's goldfish leaping out of a round patch of sea.

Usage: python3 icon.py <out.svg>

The fish is the game's own drawing (game/fish.py), so the icon always matches the fish that
swim in the game. Output is deterministic.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(os.path.dirname(HERE), "pictures", "game")
sys.path.insert(0, GAME)
sys.path.insert(1, os.path.join(os.path.dirname(HERE), "pictures", "common"))

import fish  # noqa: E402
from sheet import Defs, fmt  # noqa: E402

SIZE = 256


def icon_svg():
    defs = Defs("icon_")
    _, w, h, draw, _ = fish.SPECIES[7]  # the goldfish
    sea = defs.linear([(0, "#7FD3F5"), (0.5, "#2A8FD0"), (1, "#0E4F8C")])
    sky = defs.linear([(0, "#FFF4C8"), (1, "#FFD56A")])
    r = SIZE / 2 - 8
    c = SIZE / 2
    badge = defs.clip(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r)}"/>')
    waves = "".join(
        f'<path d="M0,{y} q16,-10 32,0 t32,0 t32,0 t32,0 t32,0 t32,0 t32,0 t32,0 V{SIZE} H0 Z" '
        f'fill="{colour}"/>'
        for y, colour in ((132, sea), (176, "#1D74B5"), (214, "#135E9C")))
    # The fish leaps diagonally up to the right, scaled to fill the badge.
    scale = 3.4
    fish_svg = draw(defs, 0.6, 2.0)
    leap = (f'<g transform="translate({fmt(c)},{fmt(c - 12)}) rotate(-24) scale({fmt(scale)}) '
            f'translate({fmt(-w / 2)},{fmt(-h / 2)})">{fish_svg}</g>')
    splash = "".join(
        f'<circle cx="{x}" cy="{y}" r="{rr}" fill="#FFFFFF" fill-opacity="0.9"/>'
        for x, y, rr in ((70, 150, 7), (56, 136, 5), (88, 140, 4), (190, 112, 5)))
    body = (f'<g clip-path="{badge}"><rect width="{SIZE}" height="{SIZE}" fill="{sky}"/>{waves}'
            f'{splash}</g>{leap}'
            f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r)}" fill="none" stroke="#0B3A66" '
            f'stroke-width="8"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">{defs.svg()}{body}</svg>\n')


def main(argv):
    if len(argv) != 2:
        print("usage: icon.py <out.svg>", file=sys.stderr)
        return 2
    with open(argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.write(icon_svg())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
