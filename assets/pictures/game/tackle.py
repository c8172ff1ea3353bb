"""The angler's boat and tackle: Player, Udochka (rod), Poplavok (float), Leska (line), Kruk (hook).

The game hangs the float, the line and the hook at the boat's x and the rod 7 pixels right of it,
so everything that carries the line draws it in one screen column: pixel column 8 of the float,
the line and the hook, which is column 1 of the rod. The hook's point sits at column 3, rows 14-17,
where the shark's bite test looks for it. Over the sky the line is dark, under water it is pale.
"""
import math

from sheet import OUTLINE, Sheet, fmt, path, circle, ellipse, group, pts

LINE_DRY = "#3B2414"
LINE_WET = "#EEF8FC"
SKIN = "#F6C9A0"


def player():
    sheet = Sheet("Player", 110, 128, 1)
    d = sheet.defs
    out = ""
    # Angler (behind the boat's side): striped jumper, ginger beard, yellow sou'wester.
    body = "M63,97 Q61,64 68,54 Q80,45 92,54 Q99,64 97,97 Z"
    out += path(body, "#2E5FA8", OUTLINE, 2.5)
    bclip = d.clip(f'<path d="{body}"/>')
    out += group("".join(path(f"M58,{y} L102,{y}", "none", "#FFF4D6", 3.2) for y in (60, 68, 76, 84, 92)),
                 clip=bclip)
    out += path(body, "none", OUTLINE, 2.5)
    # Arms reach forward to the rod grip; the fists are part of the rod picture.
    for arm in ("M73,56 Q64,58 59,63", "M91,58 Q90,72 71,71"):
        out += path(arm, "none", OUTLINE, 8.5) + path(arm, "none", "#3A6DB8", 5)
    out += path("M88,62 Q88,68 80,69", "none", "#FFF4D6", 1.6)
    out += ellipse(80, 29, 14, 14.5, d.radial([(0, "#FFE0C2"), (1, SKIN)], 0.4, 0.35, 0.7), OUTLINE, 2.5)
    out += path("M66,30 Q68,48 80,50 Q92,48 94,30 Q90,38 80,38 Q70,38 66,30 Z", "#E07A2E", OUTLINE, 2)
    out += path("M72,40 Q80,36 86,40", "none", "#B85A1E", 1.5)
    out += ellipse(70, 31, 4, 3.5, "#F59A8A", OUTLINE, 1.5)
    out += ellipse(75.5, 25.5, 2, 2.8, "#24160C", None) + circle(76, 24.4, 0.8, "#FFFFFF", None)
    out += ellipse(78, 32.5, 3, 1.8, "#F5A898", None)
    out += path("M72,20 Q75.5,18.5 79.5,20.5", "none", OUTLINE, 1.6)
    hat = "M62,20 Q64,4 80,3 Q96,4 98,20 Z"
    out += path("M56,22 Q80,13 104,24 Q106,28 100,27 Q80,20 60,27 Q54,27 56,22 Z", "#FFD84A", OUTLINE, 2)
    out += path(hat, d.linear([(0, "#FFF08A"), (1, "#F2B822")]), OUTLINE, 2.5)
    out += path("M66,12 Q72,7 80,6.5", "none", "#FFF8D0", 2)
    # The catch bucket in the stern.
    out += path("M94,74 L107,74 L105,91 L96,91 Z", d.linear([(0, "#9FB4C4"), (1, "#5E7284")], 0, 0, 1, 0),
                OUTLINE, 2)
    out += path("M95,78 L106,78", "none", "#5E7284", 1.5)
    out += path("M99,74 q1,-7 5,-9 l2,4 q-3,1 -4,5", "#F6BE47", OUTLINE, 1.5)
    # Boat: bow up at the left, where the line goes over the side.
    hull = "M1,78 Q7,89 20,91 L100,91 Q106,90 109,81 L107,110 Q100,126 80,127 L30,127 Q12,125 5,108 Z"
    out += path(hull, d.linear([(0, "#E3A862"), (0.5, "#C8843F"), (1, "#8A5226")]), OUTLINE, 3)
    clip = d.clip(f'<path d="{hull}"/>')
    planks = "".join(path(f"M4,{y} Q50,{y + 3} 107,{y - 1}", "none", "#8A5226", 1.5) for y in (106, 116))
    stripe = path("M2,91 Q10,97 22,97.5 L106,97.5 L108,94 L108,89 Q100,91 20,91 Q8,89 1,80 Z", "#FFF4D6", None)
    stripe += path("M2,92 Q10,97.5 22,98 L108,98", "none", "#2E7FC2", 2.2)
    out += group(planks + stripe, clip=clip)
    out += path("M1,78 Q7,89 20,91 L100,91 Q106,90 109,81", "none", OUTLINE, 3)
    out += path("M3,81 Q8,88 20,89 L100,89 Q104,88 107,83", "none", "#F2C788", 1.5)
    sheet.add(out)
    return sheet


def rod_points(tip, ctrl, grip=(52, 26), n=14):
    """Points along the rod blank from the grip to the tip (a quadratic bend)."""
    out = []
    for i in range(n + 1):
        t = i / n
        x = (1 - t) ** 2 * grip[0] + 2 * (1 - t) * t * ctrl[0] + t * t * tip[0]
        y = (1 - t) ** 2 * grip[1] + 2 * (1 - t) * t * ctrl[1] + t * t * tip[1]
        out.append((x, y))
    return out


def tapered(points, w0, w1):
    left, right = [], []
    for i, (x, y) in enumerate(points):
        j0, j1 = max(0, i - 1), min(len(points) - 1, i + 1)
        dx, dy = points[j1][0] - points[j0][0], points[j1][1] - points[j0][1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = (w0 + (w1 - w0) * i / (len(points) - 1)) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return "M" + pts(left) + " L" + pts(list(reversed(right))) + " Z"


def rod():
    # Pattern 0 at rest, 1 bent while reeling in, 2 bent further with a catch on.
    sheet = Sheet("Udochka", 72, 54, 3)
    bends = [((1.5, 4), (26, 10)), ((3, 14), (30, 8)), ((5, 24), (34, 6))]
    for tip, ctrl in bends:
        out = path(f"M{fmt(tip[0])},{fmt(tip[1])} L1.5,54", "none", LINE_DRY, 1.4)
        blank = rod_points(tip, ctrl)
        out += path(tapered(blank, 4.2, 1.8), "#D9442E", OUTLINE, 1.5)
        out += path(tapered(blank[:8], 2.0, 1.0), "#FF8A70", None)
        out += path("M50,24 L70,36 L67,40 L47,28 Z", "#E3A862", OUTLINE, 1.8)
        out += path("M55,27 L61,30.5 M62,31.5 L66,34", "none", "#C8843F", 1.2)
        out += circle(58, 34, 4, "#B9C4CE", OUTLINE, 1.5) + circle(58, 34, 1.3, "#5E7284", None)
        out += path("M58,34 L62,38", "none", OUTLINE, 1.5)
        out += ellipse(52, 26, 4.5, 4, SKIN, OUTLINE, 1.8)
        out += ellipse(64, 34, 4.5, 4, SKIN, OUTLINE, 1.8)
        for i, (x, y) in enumerate(blank[4:13:4]):
            out += circle(x, y + 1.5, 1.1, "#B9C4CE", OUTLINE, 0.8)
        sheet.add(out)
    return sheet


def float_():
    sheet = Sheet("Poplavok", 17, 52, 1)
    d = sheet.defs
    out = path("M8.5,0 L8.5,12", "none", LINE_DRY, 1)
    out += path("M8.5,29 L8.5,52", "none", LINE_WET, 1)
    # Half sunk: the part below the waterline (y 24) is seen through the water.
    ball = circle(8.5, 24, 5.5, d.linear([(0, "#FF6A4A"), (0.5, "#E8442E"), (0.5, "#FFFFFF"), (1, "#DCEAF0")]),
                  OUTLINE, 1.5)
    out += path("M7.2,19 L7.6,10 L9.4,10 L9.8,19 Z", "#FFFFFF", OUTLINE, 1)
    out += path("M7.6,13 L7.6,10 L9.4,10 L9.4,13 Z", "#E8442E", None)
    out += ball
    out += circle(6.6, 21.5, 1.3, "#FFD0C0", None)
    out += group(path("M2,24 L15,24 L15,31 L2,31 Z", "#36B6D9", None), opacity=0.55,
                 clip=d.clip('<circle cx="8.5" cy="24" r="6.3"/>'))
    out += path("M1,24.5 Q4.5,22.5 7,24.5 M10,24.5 Q12.5,22.5 16,24.5", "none", "#F2FCFF", 1.4)
    sheet.add(out)
    return sheet


def line():
    sheet = Sheet("Leska", 10, 4, 1)
    sheet.add(f'<rect x="8" y="0" width="1" height="4" fill="{LINE_WET}"/>')
    return sheet


def hook():
    sheet = Sheet("Kruk", 12, 20, 1)
    steel = "M8.5,2.5 L8.5,14 Q8.5,18.5 5.5,18.5 Q2.5,18.5 2.5,14.5 L2.5,8.5"
    out = path(steel, "none", OUTLINE, 3.4)
    out += path("M2.5,8.5 L4.8,11.2", "none", OUTLINE, 2.6)
    out += circle(8.5, 2.2, 1.8, "none", OUTLINE, 2.6)
    out += path(steel, "none", "#D5DDE4", 1.5)
    out += path("M2.5,8.8 L4.4,11", "none", "#D5DDE4", 1.1)
    out += circle(8.5, 2.2, 1.8, "none", "#D5DDE4", 1.1)
    # A worm on the bend.
    out += path("M9.8,15 Q11.5,17 9.5,18.8 Q7,20 5,19.2", "none", OUTLINE, 3)
    out += path("M9.8,15 Q11.5,17 9.5,18.8 Q7,20 5,19.2", "none", "#F28CA0", 1.6)
    sheet.add(out)
    return sheet


def sheets():
    return [player(), rod(), float_(), line(), hook()]
