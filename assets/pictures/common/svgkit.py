"""Small helpers for drawing Tarnwick's pictures as SVG text.

Every picture is built as a tree of SVG elements in an `Svg`, then written with `save`. The output
depends only on the calls made (ids are numbered in order, numbers are printed with fixed
precision), so the build gives the same files, and the same archives, every time.
"""

import subprocess
from xml.sax.saxutils import escape

# Palette shared with the game pictures (see STYLE.md).
OUTLINE = "#3B2414"
SKY_TOP, SKY_MID, SKY_HAZE = "#4FA8E8", "#9FD6F5", "#FFE6B0"
SUN, SUN_LIGHT = "#FFD84A", "#FFF3B8"
SEA_SURFACE, SEA_MID, SEA_DEEP = "#36B6D9", "#1F86BF", "#0F4E86"
SAND, SAND_DARK = "#E8C47A", "#C99A52"
ROCK, ROCK_DARK = "#8C8C9A", "#5E5E70"
WEED, WEED_DARK = "#5DBB4A", "#2F8A3A"
WOOD_LIGHT, WOOD, WOOD_DARK = "#E3A862", "#C8843F", "#8A5226"
PAPER, PAPER_SHADOW = "#FFF4D6", "#EAD7A8"
HIGHLIGHT, GLOW = "#FFD200", "#FFF08A"
ACCENT = "#B5471F"     # headings on paper
SEA_GLASS = "#2C7A8A"  # mid tone that carries both black and yellow game text
NIGHT = "#13294A"      # deep board colour that carries white, yellow and the game's blue
KEY = "#FF00FF"

TITLE_FONT = "Comic Neue"
SMALL_FONT = "Liberation Sans"


def require_fonts(*families):
    """Stops the build when a font the pictures are lettered in is missing: fontconfig would quietly
    stand another in, and the pictures would change from machine to machine."""
    try:
        listed = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit(f"cannot list the installed fonts (fc-list): {e}")
    installed = {name.strip() for line in listed.splitlines() for name in line.split(",")}
    missing = [f for f in families if f not in installed]
    if missing:
        raise SystemExit("fonts missing: " + ", ".join(missing) + " (install fonts-comic-neue and fonts-liberation2)")


def num(v):
    """A coordinate as short, stable text."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        out.append(f'{name}="{num(v) if isinstance(v, (int, float)) else escape(str(v), {chr(34): "&quot;"})}"')
    return " ".join(out)


def mix(a, b, t):
    """Colour a..b at t (0..1), both '#RRGGBB'."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def darker(c, t=0.3):
    return mix(c, "#000000", t)


def lighter(c, t=0.3):
    return mix(c, "#FFFFFF", t)


class Svg:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs = []
        self.body = []
        self._ids = 0

    # -- plumbing
    def new_id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, element):
        self.body.append(element)
        return element

    def open(self, **kw):
        self.body.append(f"<g {attrs(**kw)}>")

    def close(self):
        self.body.append("</g>")

    def text_svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + defs + "\n".join(self.body) + "</svg>\n"

    def save(self, path):
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(self.text_svg())

    # -- paints
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        """A vertical (default) gradient; stops are (offset, colour) pairs."""
        gid = self.new_id("g")
        s = "".join(f'<stop offset="{num(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        """Stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self.new_id("r")
        s = ""
        for st in stops:
            op = f' stop-opacity="{num(st[2])}"' if len(st) > 2 else ""
            s += f'<stop offset="{num(st[0])}" stop-color="{st[1]}"{op}/>'
        self.defs.append(f'<radialGradient id="{gid}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}">{s}</radialGradient>')
        return f"url(#{gid})"

    def clip_rect(self, x, y, w, h, rx=0):
        cid = self.new_id("c")
        self.defs.append(f'<clipPath id="{cid}"><rect {attrs(x=x, y=y, width=w, height=h, rx=rx)}/></clipPath>')
        return f"url(#{cid})"

    # -- shapes
    def rect(self, x, y, w, h, fill, stroke=None, sw=None, rx=0, **kw):
        return self.add(f"<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>")

    def circle(self, cx, cy, r, fill, stroke=None, sw=None, **kw):
        return self.add(f"<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>")

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, sw=None, **kw):
        return self.add(f"<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>")

    def path(self, d, fill="none", stroke=None, sw=None, **kw):
        return self.add(f"<path {attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>")

    def line(self, x1, y1, x2, y2, stroke, sw, **kw):
        return self.add(f"<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=sw, stroke_linecap='round', **kw)}/>")

    def text(self, x, y, s, size, fill, family=TITLE_FONT, weight="bold", anchor="start",
             stroke=None, sw=None, **kw):
        """Text with its baseline at y; an outline, if any, is painted under the fill."""
        a = attrs(x=x, y=y, font_family=family, font_size=size, font_weight=weight, text_anchor=anchor,
                  fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round" if stroke else None,
                  paint_order="stroke" if stroke else None, **kw)
        return self.add(f"<text {a}>{escape(s)}</text>")


def wave_path(x0, x1, y, amp, length, bottom=None):
    """A wavy top edge from x0 to x1 around y, closed down to `bottom` when given."""
    pts = []
    x = x0
    up = True
    d = f"M{num(x0)},{num(y)}"
    while x < x1:
        nx = min(x + length, x1)
        cy = y - amp if up else y + amp
        d += f" Q{num((x + nx) / 2)},{num(cy)} {num(nx)},{num(y)}"
        up = not up
        x = nx
    if bottom is not None:
        d += f" L{num(x1)},{num(bottom)} L{num(x0)},{num(bottom)} Z"
    return d


def rounded_rect_path(x, y, w, h, r):
    return (f"M{num(x + r)},{num(y)} H{num(x + w - r)} Q{num(x + w)},{num(y)} {num(x + w)},{num(y + r)} "
            f"V{num(y + h - r)} Q{num(x + w)},{num(y + h)} {num(x + w - r)},{num(y + h)} H{num(x + r)} "
            f"Q{num(x)},{num(y + h)} {num(x)},{num(y + h - r)} V{num(y + r)} Q{num(x)},{num(y)} {num(x + r)},{num(y)} Z")


def wood_board(svg, x, y, w, h, rx=8, base=WOOD, sw=3, grain=True, planks=1):
    """A wooden board lit from the top left: body, light and dark edges, grain, outline."""
    fill = svg.linear([(0, lighter(base, 0.18)), (0.5, base), (1, darker(base, 0.12))])
    svg.rect(x, y, w, h, fill, rx=rx)
    clip = svg.clip_rect(x, y, w, h, rx)
    svg.open(clip_path=clip)
    if planks > 1:
        ph = h / planks
        for i in range(1, planks):
            svg.line(x, y + ph * i, x + w, y + ph * i, darker(base, 0.35), 2)
    if grain:
        step = max(7, h / 5)
        yy = y + step * 0.7
        k = 0
        while yy < y + h - 3:
            gx = x + 12 + (k * 37) % max(1, int(w * 0.5))
            gl = min(w * 0.45, 40 + (k * 53) % 90)
            svg.path(f"M{num(gx)},{num(yy)} q{num(gl / 2)},-2 {num(gl)},0", stroke=darker(base, 0.2), sw=1.4,
                     stroke_linecap="round", opacity=0.8)
            yy += step
            k += 1
    svg.rect(x + 3, y + 2, w - 6, 3, lighter(base, 0.35), rx=1.5, opacity=0.9)
    svg.rect(x + 3, y + h - 5, w - 6, 3, darker(base, 0.25), rx=1.5)
    svg.close()
    svg.rect(x, y, w, h, "none", stroke=OUTLINE, sw=sw, rx=rx)


def nail(svg, cx, cy, r=3):
    svg.circle(cx, cy, r, "#B9B2A6", stroke=OUTLINE, sw=1.2)
    svg.circle(cx - r * 0.3, cy - r * 0.3, r * 0.35, "#F2EEE6")


def paper(svg, x, y, w, h, rx=6, sw=2.5, fill=PAPER):
    svg.rect(x + 3, y + 4, w, h, darker(WOOD, 0.45), rx=rx)  # solid drop shadow on the wood
    svg.rect(x, y, w, h, fill, stroke=OUTLINE, sw=sw, rx=rx)
    svg.rect(x + 4, y + h - 7, w - 8, 3, PAPER_SHADOW, rx=1.5)


def sign(svg, x, y, w, h, label, lit, size=None, rx=None):
    """A button sign. At rest: wood with cream letters. Lit: sunny yellow with dark letters and a
    warm glow rim, so the lit picture covers the resting one exactly and reads as lit up."""
    rx = rx if rx is not None else min(10, h / 3)
    size = size or round(h * 0.62)
    sw = 3 if h >= 30 else 2
    inset = sw / 2
    if lit:
        fill = svg.linear([(0, "#FFF6B0"), (0.45, HIGHLIGHT), (1, "#F2A900")])
        svg.rect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, fill, rx=rx)
        svg.rect(x + inset + 3, y + inset + 2, w - 2 * inset - 6, max(2, h * 0.12), "#FFFBE0", rx=1.5, opacity=0.9)
        svg.rect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, "none", stroke=OUTLINE, sw=sw, rx=rx)
        svg.text(x + w / 2, y + h / 2 + size * 0.36, label, size, OUTLINE, anchor="middle")
        if h >= 30 and w >= 200:
            # little fish swimming in towards the label mark the chosen sign
            cy = y + h / 2
            for fx, facing in ((x + 20, 1), (x + w - 20, -1)):
                svg.path(f"M{num(fx - 9 * facing)},{num(cy)} q{num(9 * facing)},-8 {num(18 * facing)},0 "
                         f"q{num(-9 * facing)},8 {num(-18 * facing)},0 Z M{num(fx - 9 * facing)},{num(cy)} "
                         f"l{num(-6 * facing)},-5 v10 Z", fill="#2F8FD0", stroke=OUTLINE, sw=1.6,
                         stroke_linejoin="round")
                svg.circle(fx + 4 * facing, cy - 1.5, 1.3, OUTLINE)
    elif h < 24:
        # small chips: light wood with dark letters stays crisp at this size
        wood_board(svg, x + inset, y + inset, w - 2 * inset, h - 2 * inset, rx=rx, base=WOOD_LIGHT, sw=sw,
                   grain=False)
        svg.text(x + w / 2, y + h / 2 + size * 0.36, label, size, OUTLINE, anchor="middle")
    else:
        wood_board(svg, x + inset, y + inset, w - 2 * inset, h - 2 * inset, rx=rx, sw=sw, grain=h >= 24)
        svg.text(x + w / 2, y + h / 2 + size * 0.36, label, size, PAPER, anchor="middle",
                 stroke=OUTLINE, sw=max(2, size * 0.16))
