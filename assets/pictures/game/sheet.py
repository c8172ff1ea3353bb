"""Sprite sheets as SVG: patterns laid out in a grid, row by row, as the archive numbers them.

Each cell is drawn in its own coordinates (0,0 at the cell's top left) and clipped to the cell, so
a swinging tail or a rocking object can never bleed into the neighbouring pattern.
"""

from svgkit import KEY, OUTLINE  # noqa: F401  (the palette shared with the menu pictures)


def fmt(v):
    """Short, stable number text: the same input always gives the same SVG bytes."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


class Defs:
    """Gradients and clip paths shared by one sheet, named uniquely within it."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.items = []
        self.count = 0

    def new_id(self, kind):
        self.count += 1
        return f"{self.prefix}{kind}{self.count}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.new_id("g")
        body = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"/>' for o, c in stops)
        self.items.append(
            f'<linearGradient id="{gid}" gradientUnits="{units}" x1="{fmt(x1)}" y1="{fmt(y1)}" '
            f'x2="{fmt(x2)}" y2="{fmt(y2)}">{body}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.new_id("r")
        body = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"/>' for o, c in stops)
        focus = ""
        if fx is not None:
            focus = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
        self.items.append(
            f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{focus}>{body}'
            f'</radialGradient>')
        return f"url(#{gid})"

    def clip(self, inner):
        cid = self.new_id("c")
        self.items.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"

    def svg(self):
        return "<defs>" + "".join(self.items) + "</defs>" if self.items else ""


class Sheet:
    """One picture: cols x rows patterns of cell_w x cell_h pixels."""

    def __init__(self, name, cell_w, cell_h, count, cols=None):
        self.name = name
        self.cell_w = cell_w
        self.cell_h = cell_h
        self.count = count
        self.cols = cols or count
        self.rows = (count + self.cols - 1) // self.cols
        self.defs = Defs(name.lower() + "_")
        self.cells = []

    @property
    def width(self):
        return self.cols * self.cell_w

    @property
    def height(self):
        return self.rows * self.cell_h

    def add(self, content, mirror=False):
        """Adds the next pattern; with mirror the cell's drawing is flipped left to right."""
        i = len(self.cells)
        assert i < self.count, f"{self.name}: too many patterns"
        x = (i % self.cols) * self.cell_w
        y = (i // self.cols) * self.cell_h
        clip = self.defs.clip(f'<rect x="0" y="0" width="{self.cell_w}" height="{self.cell_h}"/>')
        inner = content
        if mirror:
            inner = f'<g transform="translate({self.cell_w},0) scale(-1,1)">{content}</g>'
        self.cells.append(
            f'<g transform="translate({x},{y})"><g clip-path="{clip}">{inner}</g></g>')

    def svg(self):
        assert len(self.cells) == self.count, f"{self.name}: {len(self.cells)} of {self.count} patterns"
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">' + self.defs.svg() + "".join(self.cells)
            + "</svg>\n")


def path(d, fill, stroke=OUTLINE, sw=2.0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round" stroke-linecap="round"' \
        if stroke else ""
    return f'<path d="{d}" fill="{fill}"{st}{extra}/>'


def circle(cx, cy, r, fill, stroke=OUTLINE, sw=2.0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{fmt(sw)}"' if stroke else ""
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"{st}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=OUTLINE, sw=2.0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{fmt(sw)}"' if stroke else ""
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{fill}"'
            f'{st}{extra}/>')


def group(content, transform=None, clip=None, opacity=None):
    attrs = ""
    if transform:
        attrs += f' transform="{transform}"'
    if clip:
        attrs += f' clip-path="{clip}"'
    if opacity is not None:
        attrs += f' opacity="{fmt(opacity)}"'
    return f"<g{attrs}>{content}</g>"


def rotate(deg, cx, cy):
    return f"rotate({fmt(deg)} {fmt(cx)} {fmt(cy)})"
