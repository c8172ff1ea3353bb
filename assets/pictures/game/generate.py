#!/usr/bin/env python3
"""Writes the SVG sources of the game pictures (Data/GameImgs.dxg) into the given folder.

Usage: python3 generate.py <outdir>

Every picture named in manifest.txt is produced here, with the pattern grid the manifest gives;
the run fails if the two disagree, so the archive can never be packed from a stale or mis-sized
sheet. Output is deterministic: the same sources always give the same bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(os.path.dirname(HERE), "common"))

import fish  # noqa: E402
import hud  # noqa: E402
import objects  # noqa: E402
import scenery  # noqa: E402
import tackle  # noqa: E402
from fishparts import BEAT  # noqa: E402
from sheet import Sheet  # noqa: E402


def fish_sheet(prefix, species, mirror):
    name, w, h, draw, _ = fish.SPECIES[species]
    sheet = Sheet(f"{prefix}{species}Fish", w, h, len(BEAT))
    for beat in BEAT:
        sheet.add(draw(sheet.defs, beat, 2.0), mirror=mirror)
    return sheet


def all_sheets():
    sheets = []
    for s in range(1, 11):
        sheets.append(fish_sheet("L", s, False))
    for s in range(1, 11):
        sheets.append(fish_sheet("R", s, True))
    sheets += hud.icons()
    sheets += objects.sheets()
    sheets += tackle.sheets()
    sheets += scenery.sheets()
    sheets += hud.time_bar()
    return sheets


def read_manifest():
    entries = []
    with open(os.path.join(HERE, "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            entries.append((fields[0], fields[1], int(fields[2]), int(fields[3])))
    return entries


def main(argv):
    if len(argv) != 2:
        print("usage: generate.py <outdir>", file=sys.stderr)
        return 2
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    sheets = {s.name: s for s in all_sheets()}
    errors = []
    for name, svgfile, pw, ph in read_manifest():
        sheet = sheets.pop(name, None)
        if sheet is None:
            errors.append(f"{name}: no picture is drawn for it")
            continue
        if (sheet.cell_w, sheet.cell_h) != (pw, ph):
            errors.append(f"{name}: drawn with {sheet.cell_w}x{sheet.cell_h} patterns, manifest says {pw}x{ph}")
        if svgfile != f"{name}.svg":
            errors.append(f"{name}: manifest file {svgfile}, expected {name}.svg")
        with open(os.path.join(outdir, f"{name}.svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(sheet.svg())
    for name in sheets:
        errors.append(f"{name}: drawn but not in manifest.txt")
    for e in errors:
        print(f"generate.py: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
