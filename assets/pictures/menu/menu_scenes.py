"""The four full-screen backgrounds: the menu's seaside and three fishing grounds.

Game backgrounds follow the lines the game sprites meet: a calm top bar (y 0..60) for the catch
list and its blue counts, the sky with the boat (y 60..195), the wave band over y 183..229, water
down to the sea bed (sand top near y 540), and a dark bottom bar (y 556..600) for the level number,
the time bar's groove (x 190..615, y 582..594) and the score, which the game writes in white.
"""

import math

import svgkit as k
from svgkit import Svg
from menu_parts import BUTTONS, sign_at, star_path


def cloud(svg, cx, cy, s, fill="#FFFFFF", shade="#DDEFFB"):
    o = k.OUTLINE
    bumps = ((-34, 6, 20), (-12, -8, 26), (16, -4, 22), (36, 8, 16), (0, 10, 22))
    svg.open(transform=f"translate({cx},{cy}) scale({s})")
    for x, y, r in bumps:
        svg.circle(x, y, r + 2.5, o)
    for x, y, r in bumps:
        svg.circle(x, y, r, fill)
    svg.path("M-50,16 Q0,30 50,16 Q30,26 0,26 Q-30,26 -50,16 Z", fill=shade)
    svg.close()


def sun(svg, cx, cy, r):
    glow = svg.radial([(0, "#FFF3B8", 0.9), (0.5, "#FFE680", 0.5), (1, "#FFE680", 0)])
    svg.circle(cx, cy, r * 2.2, glow)
    svg.circle(cx, cy, r, k.SUN, stroke="#F0A020", sw=3)
    svg.circle(cx - r * 0.3, cy - r * 0.3, r * 0.45, "#FFF3B8", opacity=0.8)


def gull(svg, x, y, s=1.0):
    svg.path(f"M{x - 12 * s},{y} q{6 * s},{-8 * s} {12 * s},0 q{6 * s},{-8 * s} {12 * s},0",
             stroke=k.OUTLINE, sw=2.2, stroke_linecap="round", stroke_linejoin="round")


def sailboat(svg, cx, cy, s, hull="#E0533D", sail=k.PAPER):
    o = k.OUTLINE
    svg.open(transform=f"translate({cx},{cy}) scale({s})")
    svg.path("M-40,0 h80 l-12,16 h-56 Z", fill=hull, stroke=o, sw=2.5, stroke_linejoin="round")
    svg.line(0, 0, 0, -60, o, 3)
    svg.path("M3,-58 L36,-6 H3 Z", fill=sail, stroke=o, sw=2.2, stroke_linejoin="round")
    svg.path("M-3,-50 L-28,-6 H-3 Z", fill="#FFE9B0", stroke=o, sw=2.2, stroke_linejoin="round")
    svg.path("M0,-60 l10,4 l-10,4 Z", fill="#FFD200", stroke=o, sw=1.5)
    svg.close()


def lighthouse(svg, x, base):
    o = k.OUTLINE
    # rocky islet
    svg.path(f"M{x - 70},{base + 6} Q{x - 50},{base - 22} {x - 10},{base - 18} Q{x + 30},{base - 30} {x + 70},{base + 6} Z",
             fill=k.ROCK, stroke=o, sw=2.5)
    svg.path(f"M{x - 40},{base - 2} q20,-10 40,-6", stroke=k.lighter(k.ROCK, 0.35), sw=3, stroke_linecap="round")
    # tower with red bands
    top, bottom = base - 128, base - 14
    svg.path(f"M{x - 16},{bottom} L{x - 10},{top} H{x + 10} L{x + 16},{bottom} Z", fill=k.PAPER, stroke=o, sw=2.5)
    for i in range(3):
        y0 = bottom - 12 - i * 34
        svg.path(f"M{x - 15.2},{y0} L{x - 14.1},{y0 - 16} H{x + 14.1} L{x + 15.2},{y0} Z", fill="#E0533D")
    svg.path(f"M{x - 16},{bottom} L{x - 10},{top} H{x + 10} L{x + 16},{bottom} Z", fill="none", stroke=o, sw=2.5)
    svg.rect(x - 12, top - 20, 24, 20, "#FFF3B8", stroke=o, sw=2.5)
    svg.path(f"M{x - 16},{top - 20} L{x},{top - 36} L{x + 16},{top - 20} Z", fill="#E0533D", stroke=o, sw=2.5,
             stroke_linejoin="round")
    svg.rect(x - 18, top - 2, 36, 5, k.WOOD_DARK, stroke=o, sw=2)


def sky(svg, w, y0, y1, top, mid, haze):
    fill = svg.linear([(0, top), (0.6, mid), (1, haze)])
    svg.rect(0, y0, w, y1 - y0, fill)


def sea_band(svg, y0, y1, top, bottom):
    fill = svg.linear([(0, top), (1, bottom)])
    svg.rect(0, y0, 800, y1 - y0, fill)


def sparkle_lines(svg, y0, y1, colour, seed):
    for i in range(14):
        x = (seed * 97 + i * 131) % 760 + 20
        y = y0 + ((seed * 31 + i * 57) % max(1, int(y1 - y0)))
        wl = 18 + (i * 13) % 26
        svg.path(f"M{x},{y} q{wl / 2},-4 {wl},0", stroke=colour, sw=2.2, stroke_linecap="round", opacity=0.8)


# ------------------------------------------------------------------ menu background

def draw_menu_background():
    svg = Svg(800, 600)
    o = k.OUTLINE
    sky(svg, 800, 0, 300, k.SKY_TOP, k.SKY_MID, k.SKY_HAZE)
    sun(svg, 715, 80, 40)
    cloud(svg, 80, 70, 1.0)
    cloud(svg, 250, 150, 0.7)
    cloud(svg, 560, 160, 0.8)
    gull(svg, 190, 210, 1.0)
    gull(svg, 215, 226, 0.7)
    gull(svg, 620, 230, 0.9)
    # far hills behind the horizon
    svg.path("M0,300 Q90,262 190,288 Q260,270 330,300 Z", fill="#7FB98A", stroke=o, sw=2)
    svg.path("M520,300 Q600,278 690,292 L800,286 V300 Z", fill="#8CC497", stroke=o, sw=2)
    sea_band(svg, 298, 540, k.SEA_SURFACE, k.SEA_MID)
    svg.line(0, 299, 800, 299, "#BDEBF7", 2.5)
    sparkle_lines(svg, 320, 500, "#BDEBF7", 3)
    lighthouse(svg, 700, 312)
    sailboat(svg, 110, 372, 1.0)
    sailboat(svg, 610, 420, 0.7, hull="#2F8FD0")
    # beach: sand over the bottom, quiet where the hint lines (y 540..575) are written
    svg.path(k.wave_path(0, 800, 532, 6, 80, 600), fill=k.SAND, stroke=o, sw=2.5)
    svg.path(k.wave_path(0, 800, 532, 6, 80), stroke="#FFFFFF", sw=3, opacity=0.8)
    svg.rect(0, 586, 800, 14, k.SAND_DARK, opacity=0.5)
    starfish(svg, 24, 566, 12, 10)
    shell(svg, 572, 582)
    # the signpost: the menu's signs hang on it
    post = svg.linear([(0, k.WOOD_LIGHT), (0.5, k.WOOD), (1, k.WOOD_DARK)], 0, 0, 1, 0)
    # it ends in the sand above the line where the screens write their hints (y 540)
    svg.rect(388, 156, 24, 378, post, stroke=o, sw=3, rx=4)
    svg.path("M374,538 Q400,524 426,538 Z", fill=k.SAND_DARK, stroke=o, sw=2)
    # a gull resting on the post top
    gull_sitting(svg, 400, 154)
    for name in ("MP", "Start", "Opt", "HScores", "Help", "Visit", "Exit"):
        x, y, w, h, _, _ = BUTTONS[name]
        # two ropes from the post to each sign
        svg.line(395, y + 4, 392, y - 2, o, 3)
        sign_at(svg, name, False)
    return svg


def starfish(svg, cx, cy, r, tilt):
    pts = []
    for i in range(10):
        a = math.radians(tilt) - math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.5
        pts.append(f"{k.num(cx + rr * math.cos(a))},{k.num(cy + rr * math.sin(a))}")
    svg.path("M" + " L".join(pts) + " Z", fill="#F2844A", stroke=k.OUTLINE, sw=2, stroke_linejoin="round")


def shell(svg, cx, cy):
    o = k.OUTLINE
    svg.path(f"M{cx - 10},{cy + 4} Q{cx},{cy - 16} {cx + 10},{cy + 4} Z", fill="#F7C9C0", stroke=o, sw=2)
    for dx in (-5, 0, 5):
        svg.line(cx, cy + 3, cx + dx, cy - 7, "#D9897C", 1.2)


def gull_sitting(svg, cx, cy):
    o = k.OUTLINE
    svg.ellipse(cx, cy - 12, 16, 11, "#FFFFFF", stroke=o, sw=2.5)
    svg.circle(cx + 12, cy - 24, 8, "#FFFFFF", stroke=o, sw=2.5)
    svg.path(f"M{cx + 19},{cy - 25} l9,2 l-9,3 Z", fill="#F5B335", stroke=o, sw=1.5, stroke_linejoin="round")
    svg.circle(cx + 14, cy - 26, 1.8, o)
    svg.path(f"M{cx - 14},{cy - 14} q10,-8 22,2 q-10,6 -22,-2 Z", fill="#C9D3DC", stroke=o, sw=1.8)
    svg.line(cx - 4, cy - 2, cx - 4, cy + 2, "#F5B335", 2.5)
    svg.line(cx + 4, cy - 2, cx + 4, cy + 2, "#F5B335", 2.5)


# ------------------------------------------------------------------ game backgrounds

GAME_LOOKS = {
    # kind: sky top, sky mid, horizon, sea top, sea deep, sand, sand shade, far shore
    1: ("#4FA8E8", "#8FCDF2", "#FFE6B0", k.SEA_SURFACE, k.SEA_DEEP, k.SAND, k.SAND_DARK, "#7FB98A"),
    2: ("#5B78C8", "#E59AA8", "#FFC98A", "#3AB0CF", "#14406F", "#EBC08A", "#C7935C", "#9A7FB0"),
    3: ("#3E9FE0", "#A9DDF6", "#E8F6FF", "#2FC0C8", "#0E5A78", "#E3D39A", "#B9A66B", "#6FAE7C"),
}


def top_bar(svg):
    """The catch list board: icons at y 3..38, their blue counts at y 40..56."""
    o = k.OUTLINE
    fill = svg.linear([(0, "#FFF8E4"), (1, "#F4E6C2")])
    svg.rect(0, 0, 800, 60, fill)
    svg.rect(0, 58, 800, 4, k.WOOD_DARK)
    svg.line(0, 62, 800, 62, o, 2.5)
    svg.rect(0, 0, 94, 60, "#F1DDB0")
    svg.line(94, 0, 94, 58, k.PAPER_SHADOW, 2)
    svg.text(47, 26, "Catch", 18, k.WOOD_DARK, anchor="middle")
    svg.text(47, 46, "these:", 15, k.WOOD_DARK, anchor="middle")
    # rope along the board's edge
    for x in range(0, 800, 16):
        svg.path(f"M{x},{60} q8,5 16,0", stroke="#E2C68E", sw=2)


def bottom_bar(svg):
    """Level number (white, from x 80), time bar groove and the score (white, from x 690)."""
    o = k.OUTLINE
    fill = svg.linear([(0, "#5C3820"), (1, "#3E2414")])
    svg.rect(0, 556, 800, 44, fill)
    svg.line(0, 556, 800, 556, o, 3)
    svg.line(0, 559, 800, 559, "#7A4E2E", 2)
    svg.text(10, 586, "LEVEL", 15, k.HIGHLIGHT, family=k.SMALL_FONT)
    svg.text(190, 574, "TIME", 12, k.HIGHLIGHT, family=k.SMALL_FONT)
    svg.text(690, 567, "SCORE", 10, k.HIGHLIGHT, family=k.SMALL_FONT)
    # the groove the time bar shrinks over
    svg.rect(186, 578, 454, 20, "#1E120A", rx=4)
    svg.rect(190, 582, 426, 12, "#0E0804", rx=2)


def sea_bed(svg, look, kind):
    o = k.OUTLINE
    sand, shade = look[5], look[6]
    svg.path(k.wave_path(0, 800, 542, 5, 70, 560), fill=sand, stroke=o, sw=2.5)
    for i in range(18):
        x = (i * 47 + kind * 23) % 790 + 5
        svg.circle(x, 550 + (i * 7) % 5, 1.6, shade)
    rocks = {1: ((150, 548, 30), (700, 546, 24)), 2: ((40, 548, 26), (470, 548, 34)),
             3: ((260, 548, 28), (740, 546, 30))}[kind]
    for x, y, r in rocks:
        svg.path(f"M{x - r},{y + 4} Q{x - r},{y - r * 0.9} {x},{y - r * 0.8} Q{x + r},{y - r * 0.7} {x + r},{y + 4} Z",
                 fill=k.ROCK, stroke=o, sw=2.5)
        svg.path(f"M{x - r * 0.6},{y - r * 0.3} q{r * 0.4},{-r * 0.4} {r * 0.8},{-r * 0.4}",
                 stroke=k.lighter(k.ROCK, 0.35), sw=3, stroke_linecap="round")
    if kind == 2:
        coral(svg, 560, 548, "#F2844A")
        coral(svg, 250, 550, "#E86AA0")
    else:
        shell(svg, 330 if kind == 1 else 520, 548)
        starfish(svg, 620 if kind == 1 else 90, 549, 9, 20)


def coral(svg, x, base, colour):
    o = k.OUTLINE
    d = (f"M{x},{base} C{x - 4},{base - 20} {x - 18},{base - 24} {x - 20},{base - 40} "
         f"M{x},{base - 16} C{x + 8},{base - 26} {x + 16},{base - 30} {x + 14},{base - 46} "
         f"M{x - 2},{base - 24} C{x - 2},{base - 34} {x + 2},{base - 40} {x},{base - 52}")
    svg.path(d, stroke=o, sw=9, stroke_linecap="round")
    svg.path(d, stroke=colour, sw=5, stroke_linecap="round")


def light_rays(svg, top, bottom):
    for i, x in enumerate((120, 300, 470, 650)):
        w = 40 + i * 6
        svg.path(f"M{x},{top} L{x + w},{top} L{x + w + 70},{bottom} L{x + 50},{bottom} Z", fill="#FFFFFF",
                 opacity=0.06)


def far_shore(svg, look, kind):
    o = k.OUTLINE
    c = look[7]
    if kind == 1:
        svg.path("M0,196 Q80,168 170,190 Q230,176 300,196 Z", fill=c, stroke=o, sw=2)
        lighthouse_small(svg, 640, 196)
    elif kind == 2:
        svg.path("M450,196 Q540,160 640,186 Q720,170 800,180 V196 Z", fill=c, stroke=o, sw=2)
    else:
        svg.path("M0,196 Q60,180 140,192 L180,196 Z", fill=c, stroke=o, sw=2)
        svg.path("M560,196 Q650,170 760,190 L800,196 Z", fill=c, stroke=o, sw=2)


def lighthouse_small(svg, x, base):
    o = k.OUTLINE
    svg.path(f"M{x - 30},{base} Q{x},{base - 14} {x + 30},{base} Z", fill=k.ROCK, stroke=o, sw=2)
    svg.path(f"M{x - 7},{base - 8} L{x - 5},{base - 56} H{x + 5} L{x + 7},{base - 8} Z", fill=k.PAPER, stroke=o, sw=2)
    svg.rect(x - 6.5, base - 26, 13, 8, "#E0533D")
    svg.rect(x - 6, base - 66, 12, 10, "#FFF3B8", stroke=o, sw=2)
    svg.path(f"M{x - 8},{base - 66} L{x},{base - 74} L{x + 8},{base - 66} Z", fill="#E0533D", stroke=o, sw=2)


def wreck(svg, x, base, tone):
    """A sunken boat far off in the blue: one soft tone, no outline, so it stays behind the fish."""
    svg.path(f"M{x - 90},{base - 10} Q{x - 80},{base - 52} {x - 20},{base - 56} L{x + 70},{base - 40} "
             f"Q{x + 96},{base - 30} {x + 92},{base - 6} Z", fill=tone, opacity=0.55)
    svg.path(f"M{x - 10},{base - 54} L{x + 6},{base - 140} L{x + 14},{base - 138} L{x + 4},{base - 52} Z", fill=tone,
             opacity=0.55)
    for i in range(3):
        svg.circle(x - 50 + i * 34, base - 34, 5, k.darker(tone, 0.25), opacity=0.5)


def pier(svg, x, look):
    """A wooden jetty on the right: deck above the waves, piles down to the sea bed."""
    o = k.OUTLINE
    under = k.mix(look[4], "#2A3A40", 0.4)
    for px in (x - 40, x + 30, x + 100):
        svg.rect(px - 7, 150, 14, 396, svg.linear([(0, k.WOOD), (0.25, under), (1, k.darker(under, 0.2))]),
                 stroke=o, sw=2, rx=3)
        svg.path(f"M{px - 7},{240 + (px % 3) * 40} q7,-6 14,0", stroke=k.WEED_DARK, sw=3, opacity=0.8)
    k.wood_board(svg, x - 80, 138, 220, 16, rx=4, base=k.WOOD, sw=2.5, grain=False)
    for px in (x - 40, x + 30, x + 100):
        svg.rect(px - 9, 124, 18, 16, k.WOOD_DARK, stroke=o, sw=2, rx=3)
    svg.line(x - 78, 126, x + 138, 126, k.WOOD_LIGHT, 3)


def draw_game_background(kind):
    look = GAME_LOOKS[kind]
    svg = Svg(800, 600)
    sky(svg, 800, 60, 200, look[0], look[1], look[2])
    if kind == 1:
        sun(svg, 720, 110, 30)
        cloud(svg, 140, 110, 0.7)
        cloud(svg, 470, 92, 0.55)
    elif kind == 2:
        sun(svg, 200, 170, 34)
        cloud(svg, 620, 100, 0.6, fill="#FFE1D6", shade="#F2B8B0")
        cloud(svg, 330, 80, 0.45, fill="#FFE1D6", shade="#F2B8B0")
    else:
        cloud(svg, 90, 95, 0.8)
        cloud(svg, 400, 120, 0.6)
        cloud(svg, 700, 86, 0.7)
        gull(svg, 560, 140, 0.8)
    far_shore(svg, look, kind)
    # water from the surface down; the wave band covers 183..229 and meets the surface colour
    sea = svg.linear([(0, look[3]), (0.35, k.mix(look[3], look[4], 0.45)), (1, look[4])])
    svg.rect(0, 192, 800, 368, sea)
    svg.path(k.wave_path(0, 800, 196, 3, 40), stroke="#BDEBF7", sw=2.5)
    light_rays(svg, 230, 540)
    sparkle_lines(svg, 250, 320, k.lighter(look[3], 0.35), kind)
    if kind == 1:
        wreck(svg, 560, 546, k.mix(look[4], look[3], 0.35))
    if kind == 3:
        pier(svg, 690, look)
    sea_bed(svg, look, kind)
    top_bar(svg)
    bottom_bar(svg)
    return svg
