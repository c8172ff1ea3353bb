"""The five kinds of things on the hook: Obj1 .. Obj5.

1 old boot and 2 broken alarm clock are junk (dull, rusty: they cost points or time); 3 message in
a bottle and 4 golden hourglass are finds (bright, sparkling: points or time); 5 is a treasure chest
that settles on the sea bed in a puff of sand, opens once and stays open.

A drifting object steps through all its patterns in a loop, the hooked pose (pattern 4) included,
so kinds 1-4 rock to and fro about their top centre, where the hook holds them, and pattern 4 is
the far end of the swing: the loop stays smooth and the hooked object hangs tilted from the hook.
Kind 5 plays its patterns once and keeps the last, which is therefore also its hooked pose.
"""
import math

from sheet import OUTLINE, Sheet, fmt, path, circle, ellipse, group, rotate
from fishparts import sparkle

ROCK = [-12, -6, 0, 6, 12, 6, 0, -6]


def rocking(name, w, h, draw, pivot_y=5):
    sheet = Sheet(name, w, h, len(ROCK))
    for k, angle in enumerate(ROCK):
        sheet.add(group(draw(sheet.defs, k), rotate(angle, w / 2, pivot_y)))
    return sheet


def boot(d, k):
    leather = d.linear([(0, "#9A7048"), (0.6, "#7A5434"), (1, "#5A3C24")])
    out = path("M8,4 L24,4 L25,24 Q36,24 40,30 Q42,36 36,37 L8,37 Q6,22 8,4 Z", leather, OUTLINE, 2)
    out += path("M7,37 L37,37 Q41,37 40,34 L41,39 Q40,41 36,41 L8,41 Q6,41 7,37 Z", "#3B2A1E", OUTLINE, 2)
    out += path("M6,4 L26,4 L26,9 L6,9 Z", "#6A4A2C", OUTLINE, 2)
    out += path("M24,14 l-6,2 m6,3 l-6,2 m6,3 l-5,2", "none", "#EAD7A8", 1.5)
    out += ellipse(32, 30, 3, 2.4, "#24160C", None)
    out += path("M12,14 L16,15 L15,21 L11,20 Z", "#A8864E", OUTLINE, 1.2)
    # A strand of weed caught on the heel trails behind as the boot rocks.
    out += path(f"M9,20 q{fmt(-3 - ROCK[k] * 0.15)},6 -1,10", "none", "#2F8A3A", 2)
    return out


def alarm_clock(d, k):
    rust = d.radial([(0, "#C08A5A"), (1, "#8A5A36")], 0.4, 0.35, 0.7)
    out = path("M9,12 L5,8 M31,12 L35,8", "none", OUTLINE, 2.5)
    out += circle(8, 9, 4.5, "#8A6A4A", OUTLINE, 2) + circle(32, 9, 4.5, "#8A6A4A", OUTLINE, 2)
    out += path("M20,2 L20,6", "none", OUTLINE, 2) + circle(20, 3, 2, "#8A6A4A", OUTLINE, 1.5)
    out += path("M10,38 L7,43 M30,38 L33,43", "none", OUTLINE, 2.5)
    out += circle(20, 25, 15, rust, OUTLINE, 2)
    out += circle(20, 25, 11, "#EAD7A8", OUTLINE, 1.5)
    for i in range(12):
        a = 2 * math.pi * i / 12
        out += circle(20 + 8.8 * math.sin(a), 25 - 8.8 * math.cos(a), 0.7, OUTLINE, None)
    # The hands run backwards: this clock eats time.
    ma = -2 * math.pi * k / 8
    out += path(f"M20,25 L{fmt(20 + 8 * math.sin(ma))},{fmt(25 - 8 * math.cos(ma))}", "none", OUTLINE, 1.6)
    ha = -2 * math.pi * k / 32 + 2
    out += path(f"M20,25 L{fmt(20 + 5 * math.sin(ha))},{fmt(25 - 5 * math.cos(ha))}", "none", "#C0392B", 2)
    out += circle(20, 25, 1.3, OUTLINE, None)
    out += path("M12,18 L18,25 L15,29 L22,34", "none", "#5E4A3A", 1)
    out += circle(29, 35, 1.6, "#6A8A3A", None) + circle(10, 31, 1.2, "#6A8A3A", None)
    return out


def bottle(d, k):
    glass = d.linear([(0, "#8FE0A8"), (0.5, "#3FAE6A"), (1, "#2A7A4A")], 0, 0, 1, 0)
    out = group(
        path("M4,16 Q4,9 12,9 L28,9 Q32,9 34,12 L40,12 L40,18 L34,18 Q32,21 28,21 L12,21 Q4,21 4,16 Z",
             glass, OUTLINE, 2)
        + path("M40,11.5 L44,11.5 L44,18.5 L40,18.5 Z", "#C8843F", OUTLINE, 1.5)
        + path("M9,12.5 L27,12.5 Q29,15 27,18 L9,18 Q7,15 9,12.5 Z", "#FFF4D6", OUTLINE, 1.2)
        + path("M12,14.3 L24,14.3 M12,16.3 L21,16.3", "none", "#C8843F", 0.9)
        + path("M8,11.5 Q16,10.5 28,11", "none", "#D8F8E0", 1.6),
        "translate(0,10) rotate(-18 22 15)")
    # Glints travel along the glass.
    gx = [14, 20, 26, 32, 26, 20, 14, 8][k]
    out += sparkle(gx, 14 + (gx - 22) * 0.3, 3.4, "#FFFFFF")
    if k % 2 == 0:
        out += sparkle(38, 6, 2.4, "#FFF6B0")
    else:
        out += sparkle(5, 30, 2.2, "#FFF6B0")
    return out


def hourglass(d, k):
    gold = d.linear([(0, "#FFE680"), (0.5, "#FFC22E"), (1, "#D8900A")], 0, 0, 1, 0)
    glass = "#DDF6FF"
    out = path("M8,8 Q8,18 17,23 Q8,28 8,38 L26,38 Q26,28 17,23 Q26,18 26,8 Z", glass, OUTLINE, 1.8)
    # Sand runs from the top bulb into the bottom one over the loop.
    fallen = 8 + k * 0.9
    out += group(path(f"M6,{fmt(13 + k * 1.1)} L28,{fmt(13 + k * 1.1)} L28,24 L6,24 Z", "#F2C04A", None),
                 clip=d.clip('<path d="M8,8 Q8,18 17,23 Q26,18 26,8 Z"/>'))
    out += group(path(f"M6,{fmt(36 - fallen * 0.6)} Q17,{fmt(31 - fallen * 0.7)} 28,{fmt(36 - fallen * 0.6)} L28,40 L6,40 Z",
                      "#F2C04A", None),
                 clip=d.clip('<path d="M8,38 Q8,28 17,23 Q26,28 26,38 Z"/>'))
    out += path("M17,23 L17,36", "none", "#F2C04A", 1.2)
    out += path("M8,8 Q8,18 17,23 Q8,28 8,38 L26,38 Q26,28 17,23 Q26,18 26,8 Z", "none", OUTLINE, 1.8)
    out += path("M11,11 Q11,17 15,20", "none", "#FFFFFF", 1.3)
    out += path("M3,3 L31,3 L31,8 L3,8 Z M3,38 L31,38 L31,43 L3,43 Z", gold, OUTLINE, 2)
    out += path("M5,8 L5,38 M29,8 L29,38", "none", OUTLINE, 3.6)
    out += path("M5,8 L5,38 M29,8 L29,38", "none", "#FFC22E", 1.6)
    spots = [(2, 18), (32, 28), (30, 14), (4, 32)]
    x, y = spots[k % 4]
    out += sparkle(x, y, 3.2, "#FFFFFF")
    return out


def chest():
    """Kind 5: lands in a cloud of sand (0), the sand settles (1), the lid lifts (2, 3) and the chest
    stays open, gold showing (4 - also how it looks on the hook)."""
    w, h = 56, 50
    sheet = Sheet("Obj5", w, h, 5)
    d = sheet.defs
    wood = d.linear([(0, "#E3A862"), (0.5, "#C8843F"), (1, "#8A5226")])
    for k in range(5):
        out = ""
        lift = [0, 0, 5, 0, 0][k]
        if k >= 3:
            # Open: the lid stands up behind the box, its inside showing, gold heaped in front.
            out += path("M8,22 L11,5 Q28,1 45,5 L48,22 Z", wood, OUTLINE, 2.5)
            out += path("M12,20 L14,8 Q28,5 42,8 L44,20 Z", "#8A5226", OUTLINE, 1.5)
        if k >= 2:
            out += path("M10,24 Q14,16 20,19 Q25,12 31,18 Q37,14 40,20 Q45,18 46,24 Z", "#FFD84A", OUTLINE, 1.8)
            out += circle(22, 20, 2, "#FFF08A", OUTLINE, 1) + circle(34, 18.5, 2, "#FFF08A", OUTLINE, 1)
            out += circle(28, 16, 2.2, "#E8442E", OUTLINE, 1)
        out += path("M6,22 L50,22 L48,47 L8,47 Z", wood, OUTLINE, 2.5)
        out += path("M7,31 L49,31 M7.5,39 L48.5,39", "none", "#8A5226", 1.5)
        out += path("M13,22 L14,47 M42,22 L41,47", "none", "#6A6A7A", 4) + \
            path("M13,22 L14,47 M42,22 L41,47", "none", "#B4B4C2", 2)
        if k < 3:
            # Closed, or lifting on a glint of gold (pattern 2).
            out += group(path("M7,22 Q7,10 28,10 Q49,10 49,22 Z", wood, OUTLINE, 2.5)
                         + path("M13,12 L13,22 M42,12 L42,22", "none", "#B4B4C2", 2.5),
                         f"translate(0,{-lift}) rotate({-4 if lift else 0} 49 22)")
        out += path("M24,22 L32,22 L32,30 L24,30 Z", "#FFD84A", OUTLINE, 1.5) + circle(28, 25.5, 1.2, OUTLINE, None)
        if k >= 3:
            out += sparkle(18, 8, 4, "#FFFFFF") + sparkle(40, 4, 3, "#FFF6B0")
        if k == 4:
            out += sparkle(8, 16, 2.6, "#FFF6B0")
        # Sand thrown up by the landing, settling over the first patterns.
        cloud = [1.0, 0.55, 0.25, 0, 0][k]
        if cloud:
            for cx, cy, r in ((6, 44, 7), (16, 47, 6), (40, 47, 6), (50, 44, 7), (28, 48, 5), (3, 36, 4),
                              (53, 36, 4)):
                out += circle(cx, cy, r * cloud + 1, "#E8C47A", OUTLINE, 1.5)
        sheet.add(out)
    return sheet


def sheets():
    return [
        rocking("Obj1", 46, 46, boot),
        rocking("Obj2", 44, 46, alarm_clock),
        rocking("Obj3", 48, 44, bottle),
        rocking("Obj4", 40, 46, hourglass),
        chest(),
    ]
