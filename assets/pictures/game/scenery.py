"""Scenery: the wave band (Volna), bubbles (Puzir, Puziri) and swaying seaweed (Vodorosl1, 2).

The wave band slides between x -1 and -100 in front of the boat, so it is 904 pixels wide (it
still covers the 800-pixel screen at -100) and opaque from its crests down, hiding the hull's
underwater part. Seaweed loops: the game steps its patterns in order and wraps to 0, so the sway
runs through one full period over the patterns.
"""
import math

from sheet import OUTLINE, Sheet, fmt, path, circle, pts
from svgkit import SEA_SURFACE as SURFACE

FOAM = "#F2FCFF"


def volna():
    # The opaque water ends above y 40 (screen 223), where the line below the float takes over.
    w, h = 904, 40
    sheet = Sheet("Volna", w, h, 1)
    d = sheet.defs
    crest = []
    for i in range(0, w * 2 + 1):
        x = i / 2
        y = 13 - 6 * abs(math.sin(math.pi * x / 52)) ** 0.6 + 1.6 * math.sin(2 * math.pi * x / 151 + 1.3)
        crest.append((x, y))
    bottom = []
    for i in range(0, w + 1, 2):
        x = i
        y = 34 + 3 * math.sin(2 * math.pi * x / 97 + 0.4) + 1.2 * math.sin(2 * math.pi * x / 41)
        bottom.append((x, y))
    band = "M" + pts(crest) + " L" + pts(list(reversed(bottom))) + " Z"
    out = path(band, d.linear([(0, "#7FD8EE"), (0.35, "#4CC0E0"), (1, SURFACE)]), None)
    out += path("M" + pts(crest), "none", OUTLINE, 2.5)
    # Foam on the crest tops and a paler ripple below them.
    foam = []
    for k in range(0, w // 52 + 2):
        cx = 26 + k * 52
        foam.append(f"M{fmt(cx - 14)},{fmt(crest[min(len(crest) - 1, max(0, int((cx - 14) * 2)))][1] + 3)} "
                    f"Q{fmt(cx)},{fmt(crest[min(len(crest) - 1, int(cx * 2))][1] + 0.5)} "
                    f"{fmt(cx + 14)},{fmt(crest[min(len(crest) - 1, int((cx + 14) * 2))][1] + 3)}")
    out += path(" ".join(foam), "none", FOAM, 2.2)
    ripples = []
    for k in range(0, w // 38 + 1):
        x = k * 38 + (k % 3) * 7
        y = 20 + (k % 2) * 5
        ripples.append(f"M{x},{y} q5,-2.5 10,0 q5,2.5 10,0")
    out += path(" ".join(ripples), "none", "#9FE4F4", 1.6)
    out += path("M" + pts(bottom), "none", "#2AA3CC", 1.6)
    sheet.add(out)
    return sheet


def bubble(cx, cy, r):
    out = circle(cx, cy, r, "none", "#DDF6FF", 1.6)
    out += path(f"M{fmt(cx - r * 0.55)},{fmt(cy - r * 0.1)} A{fmt(r * 0.6)},{fmt(r * 0.6)} 0 0 1 "
                f"{fmt(cx + r * 0.05)},{fmt(cy - r * 0.6)}", "none", "#FFFFFF", 1.4)
    return out


def bubbles():
    one = Sheet("Puzir", 10, 10, 1)
    one.add(bubble(5, 5, 3.8))
    many = Sheet("Puziri", 18, 24, 1)
    many.add(bubble(11, 6.5, 5) + bubble(5.5, 14, 3.4) + bubble(11.5, 20, 2.6))
    return [one, many]


def strand(base_x, base_y, height, width, phase, sway, curl, leaves):
    """One ribbon of weed: a tapered blade whose sway grows towards the tip."""
    n = 24
    centre = []
    for i in range(n + 1):
        t = i / n
        x = base_x + sway * t ** 1.5 * math.sin(phase + t * curl) + 2.5 * math.sin(t * 7 + base_x)
        y = base_y - height * t
        centre.append((x, y))
    left, right = [], []
    for i, (x, y) in enumerate(centre):
        t = i / n
        wd = width * (1 - t * 0.75) * (0.8 + 0.2 * math.sin(t * 11 + base_x)) / 2
        left.append((x - wd, y))
        right.append((x + wd, y))
    tip = centre[-1]
    blade = "M" + pts(left) + f" Q{fmt(tip[0])},{fmt(tip[1] - 4)} " + pts(list(reversed(right))[:1]) + \
            " L" + pts(list(reversed(right))) + " Z"
    leaf = ""
    for j in range(leaves):
        i = 5 + j * (n - 7) // max(1, leaves - 1) if leaves > 1 else n // 2
        x, y = centre[i]
        side = 1 if j % 2 == 0 else -1
        ln = width * 1.9 * (1 - i / n * 0.5)
        a = math.radians(-60 + 15 * math.sin(phase + i * 0.3)) if side > 0 else math.radians(-120 - 15 * math.sin(phase + i * 0.3))
        ex, ey = x + math.cos(a) * ln, y + math.sin(a) * ln
        mx, my = (x + ex) / 2, (y + ey) / 2
        px, py = -(ey - y) / ln * ln * 0.32, (ex - x) / ln * ln * 0.32
        leaf += path(f"M{fmt(x)},{fmt(y)} Q{fmt(mx + px)},{fmt(my + py)} {fmt(ex)},{fmt(ey)} "
                     f"Q{fmt(mx - px)},{fmt(my - py)} {fmt(x)},{fmt(y)} Z", "#5DBB4A", OUTLINE, 1.5)
        leaf += path(f"M{fmt(x)},{fmt(y)} L{fmt(mx)},{fmt(my)}", "none", "#2F8A3A", 1)
    mid = path("M" + pts(centre[:-2]), "none", "#8ED873", 1.2)
    return leaf, blade, mid


def seaweed(name, w, h, blades, frames=8):
    sheet = Sheet(name, w, h, frames)
    for k in range(frames):
        phase = 2 * math.pi * k / frames
        out = ""
        fill = sheet.defs.linear([(0, "#6FCB58"), (1, "#2F8A3A")], 0, 0, 1, 0)
        for bx, bh, bw, sway, curl, leaves, lag in blades:
            leaf, blade, mid = strand(bx, h - 6, bh, bw, phase - lag, sway, curl, leaves)
            out += leaf + path(blade, fill, OUTLINE, 2) + mid
        # Pebbles hold the roots down on the sand.
        out += path(f"M{fmt(w * 0.2)},{h} Q{fmt(w * 0.22)},{h - 9} {fmt(w * 0.4)},{h - 8} "
                    f"Q{fmt(w * 0.5)},{h - 12} {fmt(w * 0.62)},{h - 7} Q{fmt(w * 0.8)},{h - 8} {fmt(w * 0.8)},{h} Z",
                    "#8C8C9A", OUTLINE, 2)
        out += path(f"M{fmt(w * 0.3)},{h - 7} Q{fmt(w * 0.4)},{h - 10} {fmt(w * 0.48)},{h - 9}", "none", "#B4B4C2", 1.5)
        sheet.add(out)
    return sheet


def sheets():
    tall = seaweed("Vodorosl1", 66, 236, [
        (28, 222, 15, 14, 2.6, 6, 0.0),
        (42, 176, 14, 12, 3.0, 5, 0.9),
        (17, 134, 13, 10, 2.2, 4, 1.7),
        (50, 96, 11, 9, 2.4, 3, 2.4),
    ])
    short = seaweed("Vodorosl2", 56, 124, [
        (25, 110, 14, 9, 2.4, 4, 0.0),
        (37, 84, 13, 8, 2.8, 3, 1.1),
        (14, 64, 11, 6, 2.0, 2, 2.0),
    ])
    return [volna()] + bubbles() + [tall, short]
