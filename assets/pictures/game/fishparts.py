"""Shared fish anatomy: body outlines, tails, fins and eyes, all drawn facing right.

Coordinates are pattern pixels. A fish's tail base is the pivot of its tail beat; tails are drawn
from the base towards -x (the back of a right-facing fish).
"""
import math

from sheet import OUTLINE, fmt, path, circle, group


def body_path(xn, yc, xb, top, bottom, tb, xt=None, xm=None, nose_dy=0.0, blunt=0.35):
    """Closed spindle from the nose (xn) to the tail base (xb): top and bottom are the half heights,
    tb the height of the tail stalk, xt/xm where the back and the belly are deepest."""
    xt = xt if xt is not None else xb + (xn - xb) * 0.55
    xm = xm if xm is not None else xb + (xn - xb) * 0.5
    yn = yc + nose_dy
    d = (f"M{fmt(xn)},{fmt(yn)} "
         f"C{fmt(xn)},{fmt(yn - top * blunt * 2)} {fmt(xt + (xn - xt) * 0.45)},{fmt(yc - top)} "
         f"{fmt(xt)},{fmt(yc - top)} "
         f"C{fmt(xt - (xt - xb) * 0.5)},{fmt(yc - top)} {fmt(xb + (xt - xb) * 0.25)},{fmt(yc - tb / 2)} "
         f"{fmt(xb)},{fmt(yc - tb / 2)} "
         f"L{fmt(xb)},{fmt(yc + tb / 2)} "
         f"C{fmt(xb + (xm - xb) * 0.25)},{fmt(yc + tb / 2)} {fmt(xm - (xm - xb) * 0.5)},{fmt(yc + bottom)} "
         f"{fmt(xm)},{fmt(yc + bottom)} "
         f"C{fmt(xm + (xn - xm) * 0.45)},{fmt(yc + bottom)} {fmt(xn)},{fmt(yn + bottom * blunt * 2)} "
         f"{fmt(xn)},{fmt(yn)} Z")
    return d


def tail_forked(length, half, stalk):
    L, H, t = length, half, stalk / 2
    return (f"M2,{fmt(-t)} Q{fmt(-L * 0.45)},{fmt(-H * 0.3)} {fmt(-L)},{fmt(-H)} "
            f"Q{fmt(-L * 0.55)},0 {fmt(-L)},{fmt(H)} Q{fmt(-L * 0.45)},{fmt(H * 0.3)} 2,{fmt(t)} Z")


def tail_fan(length, half, stalk):
    L, H, t = length, half, stalk / 2
    return (f"M2,{fmt(-t)} Q{fmt(-L * 0.35)},{fmt(-H)} {fmt(-L)},{fmt(-H * 0.85)} "
            f"Q{fmt(-L * 1.15)},0 {fmt(-L)},{fmt(H * 0.85)} Q{fmt(-L * 0.35)},{fmt(H)} 2,{fmt(t)} Z")


def tail_lunate(length, half, stalk, lower=None):
    L, H, t = length, half, stalk / 2
    Hl = lower if lower is not None else H
    return (f"M2,{fmt(-t)} Q{fmt(-L * 0.35)},{fmt(-H * 0.45)} {fmt(-L)},{fmt(-H)} "
            f"Q{fmt(-L * 0.5)},{fmt(-H * 0.15)} {fmt(-L * 0.42)},0 "
            f"Q{fmt(-L * 0.5)},{fmt(Hl * 0.15)} {fmt(-L * 0.9)},{fmt(Hl)} "
            f"Q{fmt(-L * 0.3)},{fmt(Hl * 0.45)} 2,{fmt(t)} Z")


def tail_veil(length, half, stalk, wave):
    """Flowing double-lobed tail; wave (-1..1) ripples its trailing edge."""
    L, H, t = length, half, stalk / 2
    w = wave * 3
    return (f"M2,{fmt(-t)} C{fmt(-L * 0.3)},{fmt(-H * 0.9)} {fmt(-L * 0.8)},{fmt(-H * 1.1 + w)} "
            f"{fmt(-L)},{fmt(-H * 0.7 + w)} "
            f"C{fmt(-L * 1.05)},{fmt(-H * 0.3)} {fmt(-L * 0.65)},{fmt(-H * 0.05 - w)} {fmt(-L * 0.72)},{fmt(-w * 0.5)} "
            f"C{fmt(-L * 0.65)},{fmt(H * 0.05 + w)} {fmt(-L * 1.05)},{fmt(H * 0.3)} {fmt(-L * 0.95)},{fmt(H * 0.75 - w)} "
            f"C{fmt(-L * 0.75)},{fmt(H * 1.1 - w)} {fmt(-L * 0.3)},{fmt(H * 0.9)} 2,{fmt(t)} Z")


def tail_rays(length, half, colour, sw, count=3):
    """A few fin rays fanning out from the base, for texture."""
    out = []
    for i in range(count):
        f = (i + 1) / (count + 1) * 2 - 1
        out.append(path(f"M-1,{fmt(f * 1.5)} L{fmt(-length * 0.7)},{fmt(f * half * 0.75)}", "none",
                        colour, sw * 0.5))
    return "".join(out)


def tail_at(d, xb, yc, angle, squash, fill, sw, rays=""):
    """Places a tail outline at its base, beating by angle degrees and squashed by the stroke."""
    return group(path(d, fill, OUTLINE, sw) + rays,
                 f"translate({fmt(xb)},{fmt(yc)}) rotate({fmt(angle)}) scale({fmt(squash)},1)")


def fin(x, y, length, width, angle, fill, sw, hook=0.0):
    """A leaf-shaped fin rooted at (x, y), pointing along angle degrees (0 = towards +x)."""
    L, W = length, width
    d = (f"M0,0 Q{fmt(L * 0.45)},{fmt(-W)} {fmt(L)},{fmt(hook)} "
         f"Q{fmt(L * 0.5)},{fmt(W * 0.45)} 0,0 Z")
    return group(path(d, fill, OUTLINE, sw * 0.8), f"translate({fmt(x)},{fmt(y)}) rotate({fmt(angle)})")


def eye(x, y, r, sw, look=0.35, brow=None):
    """Cartoon eye: white, dark pupil looking forward, glint; brow tilts an angry line above it."""
    out = circle(x, y, r, "#FFFFFF", OUTLINE, sw * 0.75)
    pr = r * 0.58
    px = x + r * look * 0.8
    out += circle(px, y, pr, "#24160C", None)
    out += circle(px + pr * 0.35, y - pr * 0.4, max(0.8, r * 0.2), "#FFFFFF", None)
    if brow is not None:
        out += path(f"M{fmt(x - r * 1.1)},{fmt(y - r * 1.2 - brow)} L{fmt(x + r * 1.1)},{fmt(y - r * 0.8 + brow)}",
                    "none", OUTLINE, sw * 0.9)
    return out


def sparkle(x, y, r, colour="#FFFFFF"):
    """Four-pointed glint."""
    k = r * 0.28
    d = (f"M{fmt(x)},{fmt(y - r)} Q{fmt(x + k)},{fmt(y - k)} {fmt(x + r)},{fmt(y)} "
         f"Q{fmt(x + k)},{fmt(y + k)} {fmt(x)},{fmt(y + r)} Q{fmt(x - k)},{fmt(y + k)} {fmt(x - r)},{fmt(y)} "
         f"Q{fmt(x - k)},{fmt(y - k)} {fmt(x)},{fmt(y - r)} Z")
    return path(d, colour, None)


# Tail-beat phases of the stroke frames: pattern 0 rests, patterns 1..4 swing the tail through one
# full beat (up, back, down, back) so the loop returns smoothly to the resting pose.
BEAT = [0.0, math.sin(2 * math.pi / 5), math.sin(4 * math.pi / 5), math.sin(6 * math.pi / 5),
        math.sin(8 * math.pi / 5)]
