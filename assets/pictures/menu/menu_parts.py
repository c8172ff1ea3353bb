"""Buttons, screen panels, the question box, the check box, the results board, title and logo."""

import svgkit as k
from svgkit import Svg

# Every button: screen position where the screens create it, size, label, label size.
# Sizes follow the pointer regions the screens test (a region spans the button it selects).
BUTTONS = {
    # main menu, top to bottom on screen: MP, Start, Opt, HScores, Help, Visit, Exit
    "MP": (261, 177, 278, 38, "Multiplayer", 24),
    "Start": (261, 228, 278, 38, "Start Game", 24),
    "Opt": (261, 272, 278, 38, "Options", 24),
    "HScores": (261, 322, 278, 38, "High Scores", 24),
    "Help": (261, 370, 278, 38, "Help", 24),
    "Visit": (261, 419, 278, 38, "Visit Our Website", 22),
    "Exit": (261, 468, 278, 38, "Exit", 24),
    # options (On and Off serve both the music and the sound row)
    "Win": (301, 230, 90, 20, "Window", 16),
    "Full": (447, 230, 144, 20, "Full Screen", 16),
    "On": (301, 278, 34, 20, "On", 16),
    "Off": (391, 278, 44, 20, "Off", 16),
    "OptBack": (41, 465, 104, 24, "Back", 17),
    # high scores
    "Clear": (40, 465, 182, 19, "Clear Table", 14),
    "World": (372, 465, 262, 19, "World High Scores", 14),
    "HScrBack": (41, 505, 104, 24, "Back", 17),
    # help
    "Previos": (40, 465, 92, 17, "\u25c0 Previous", 12),
    "Next": (569, 465, 51, 17, "Next \u25b6", 12),
    # lobby
    "BCreate": (50, 186, 230, 36, "Create New Game", 21),
    "BJoin": (50, 233, 230, 36, "Join Game", 21),
    "BUpdate": (322, 459, 190, 28, "Refresh List", 18),
    "BDirect": (648, 457, 120, 28, "Direct IP", 18),
    # match room
    "BStart": (51, 185, 230, 36, "Start Match", 21),
    "BReady": (51, 235, 230, 36, "Ready", 21),
    "BRndCnt": (321, 456, 210, 30, "Number of Levels", 17),
}

# Panels: picture, screen position, size, heading.
PANELS = {
    "FonOpt": (33, 128, 734, 406, "OPTIONS"),
    "FonHScr": (33, 129, 734, 406, "HIGH SCORES"),
    "FonHelp": (32, 128, 734, 406, "HELP"),
    "FonMP": (33, 129, 752, 406, "MULTIPLAYER"),
    "FonMP2": (33, 129, 752, 406, "GAME ROOM"),
}


def sign_at(svg, name, lit, ox=0, oy=0, at=None):
    """Button `name` drawn into `svg`, whose top-left sits at screen (ox, oy)."""
    x, y, w, h, label, size = BUTTONS[name]
    if at is not None:
        x, y = at
    k.sign(svg, x - ox, y - oy, w, h, label, lit, size=size)


def draw_button(name):
    _, _, w, h, _, _ = BUTTONS[name]
    svg = Svg(w, h)
    sign_at(svg, name, True, *BUTTONS[name][:2])
    return svg


def rope_corner(svg, x, y):
    svg.circle(x, y, 7, "#D9BF8C", stroke=k.OUTLINE, sw=2)
    svg.path(f"M{x - 5},{y - 3} q5,4 10,0 M{x - 5},{y + 2} q5,4 10,0", stroke=k.darker("#D9BF8C", 0.35), sw=1.5)


def panel_frame(svg, w, h, title):
    """The wooden notice board every menu screen sits on, with its heading plank."""
    k.wood_board(svg, 1.5, 1.5, w - 3, h - 3, rx=16, base=k.WOOD_DARK, sw=3, grain=False, planks=1)
    inner = svg.linear([(0, "#B97A3D"), (1, "#A5682F")])
    svg.rect(12, 52, w - 24, h - 64, inner, stroke=k.OUTLINE, sw=2, rx=10)
    for i in range(1, 8):
        yy = 52 + (h - 64) * i / 8
        svg.line(14, yy, w - 14, yy, k.darker("#A5682F", 0.18), 1.5)
    # heading plank
    tw = max(220, len(title) * 22 + 60)
    k.wood_board(svg, (w - tw) / 2, 7, tw, 40, rx=10, base=k.WOOD, sw=3)
    svg.text(w / 2, 37, title, 28, k.PAPER, anchor="middle", stroke=k.OUTLINE, sw=5, letter_spacing=2)
    for cx, cy in ((20, 20), (w - 20, 20), (20, h - 20), (w - 20, h - 20)):
        k.nail(svg, cx, cy, 4)


def dark_rail(svg, x, y, w, h):
    """A dark inset board: the game's yellow selection frames are drawn on it."""
    fill = svg.linear([(0, "#4A2C17"), (1, "#5C3820")])
    svg.rect(x, y, w, h, fill, stroke=k.OUTLINE, sw=2.5, rx=8)
    svg.rect(x + 4, y + h - 6, w - 8, 2, "#704629", rx=1)


def text_field(svg, x, y, w, h):
    """A white entry field: the game writes the typed text on it."""
    svg.rect(x, y, w, h, "#FFFDF3", stroke=k.OUTLINE, sw=2, rx=5)
    svg.rect(x + 3, y + 3, w - 6, 3, "#E9E1C8", rx=1.5)


def label(svg, x, y, s, size=17, anchor="start", fill=k.PAPER):
    svg.text(x, y, s, size, fill, anchor=anchor, stroke=k.OUTLINE, sw=4)


def draw_options_panel():
    ox, oy, w, h, title = PANELS["FonOpt"]
    svg = Svg(w, h)
    panel_frame(svg, w, h, title)
    # left paper with the row captions, each level with its row of choices
    k.paper(svg, 24, 84, 216, 300 - 84)
    rows = (("Display", 240), ("Music", 288), ("Sound", 336), ("Your Name", 383))
    for (text, sy), icon in zip(rows, (icon_screen, icon_note, icon_speaker, icon_angler)):
        svg.text(222, sy - oy + 7, text, 19, k.OUTLINE, anchor="end")
        icon(svg, 62, sy - oy)
    # dark rail under the choices: the row frames (yellow, 10 px around) fall on it
    dark_rail(svg, 281 - ox, 210 - oy, 330, 210)
    for _, sy in rows:
        svg.path(f"M{240},{sy - oy} H{281 - ox}", stroke=k.OUTLINE, sw=5, stroke_linecap="round")
        svg.path(f"M{240},{sy - oy} H{281 - ox}", stroke="#E2C68E", sw=2.5, stroke_linecap="round")
    for name, at in (("Win", None), ("Full", None), ("On", None), ("Off", None),
                     ("On", (301, 326)), ("Off", (391, 326))):
        sign_at(svg, name, False, ox, oy, at)
    text_field(svg, 294 - ox, 362 - oy, 303, 43)
    # a little anchor picture on the right
    draw_anchor(svg, 680 - ox + 20, 300 - oy, 1.1)
    sign_at(svg, "OptBack", False, ox, oy)
    return svg


def icon_screen(svg, cx, cy):
    o = k.OUTLINE
    svg.rect(cx - 16, cy - 12, 32, 21, "#BDEBF7", stroke=o, sw=2.5, rx=3)
    svg.path(k.wave_path(cx - 14, cx + 14, cy + 2, 2, 7, cy + 7), fill=k.SEA_MID)
    svg.rect(cx - 16, cy - 12, 32, 21, "none", stroke=o, sw=2.5, rx=3)
    svg.path(f"M{cx - 8},{cy + 15} h16 M{cx},{cy + 9} v6", stroke=o, sw=2.5, stroke_linecap="round")


def icon_note(svg, cx, cy):
    o = k.OUTLINE
    svg.path(f"M{cx - 6},{cy + 8} V{cy - 12} L{cx + 12},{cy - 16} V{cy + 4}", stroke=o, sw=3,
             stroke_linejoin="round")
    svg.ellipse(cx - 10, cy + 9, 6, 4.5, k.ACCENT, stroke=o, sw=2)
    svg.ellipse(cx + 8, cy + 5, 6, 4.5, k.ACCENT, stroke=o, sw=2)


def icon_speaker(svg, cx, cy):
    o = k.OUTLINE
    svg.path(f"M{cx - 14},{cy - 5} h7 l9,-8 v26 l-9,-8 h-7 Z", fill=k.WOOD_LIGHT, stroke=o, sw=2.5,
             stroke_linejoin="round")
    svg.path(f"M{cx + 7},{cy - 6} q5,6 0,12 M{cx + 11},{cy - 10} q9,10 0,20", stroke=o, sw=2.5,
             stroke_linecap="round")


def icon_angler(svg, cx, cy):
    o = k.OUTLINE
    svg.circle(cx, cy - 5, 7, "#FFD9B0", stroke=o, sw=2.2)
    svg.path(f"M{cx - 9},{cy - 8} q9,-11 18,0 Z", fill="#F5B335", stroke=o, sw=2, stroke_linejoin="round")
    svg.path(f"M{cx - 12},{cy + 14} q0,-12 12,-12 q12,0 12,12 Z", fill="#2F8FD0", stroke=o, sw=2.2,
             stroke_linejoin="round")


def draw_anchor(svg, cx, cy, s):
    o = k.OUTLINE
    steel, steel_dark = "#9FB3C2", "#5F7787"
    svg.open(transform=f"translate({cx},{cy}) scale({s})")
    svg.circle(0, -62, 11, "none", stroke=o, sw=9)
    svg.circle(0, -62, 11, "none", stroke=steel, sw=5)
    svg.rect(-5, -52, 10, 100, steel, stroke=o, sw=2.5, rx=3)
    svg.rect(-30, -40, 60, 10, steel, stroke=o, sw=2.5, rx=4)
    svg.path("M-48,18 Q-44,58 0,62 Q44,58 48,18", stroke=o, sw=11, stroke_linecap="round")
    svg.path("M-48,18 Q-44,58 0,62 Q44,58 48,18", stroke=steel, sw=6, stroke_linecap="round")
    svg.path("M-58,24 L-48,10 L-38,26 Z", fill=steel_dark, stroke=o, sw=2.5, stroke_linejoin="round")
    svg.path("M58,24 L48,10 L38,26 Z", fill=steel_dark, stroke=o, sw=2.5, stroke_linejoin="round")
    # rope wound round the shank
    svg.path("M0,-50 C30,-40 -30,-20 0,-10 C30,0 -25,15 6,30", stroke=o, sw=6, stroke_linecap="round")
    svg.path("M0,-50 C30,-40 -30,-20 0,-10 C30,0 -25,15 6,30", stroke="#E2C68E", sw=3.2, stroke_linecap="round")
    svg.close()


def draw_trophy(svg, cx, cy):
    o = k.OUTLINE
    gold = svg.linear([(0, "#FFF1A0"), (0.5, "#FFC83A"), (1, "#D9921A")], 0, 0, 1, 0)
    svg.path(f"M{cx - 40},{cy - 60} h80 q0,60 -40,72 q-40,-12 -40,-72 Z", fill=gold, stroke=o, sw=3)
    svg.path(f"M{cx - 40},{cy - 50} q-28,2 -22,24 q5,16 26,16", stroke=o, sw=7)
    svg.path(f"M{cx + 40},{cy - 50} q28,2 22,24 q-5,16 -26,16", stroke=o, sw=7)
    svg.path(f"M{cx - 40},{cy - 50} q-28,2 -22,24 q5,16 26,16", stroke="#FFC83A", sw=3.5)
    svg.path(f"M{cx + 40},{cy - 50} q28,2 22,24 q-5,16 -26,16", stroke="#FFC83A", sw=3.5)
    svg.rect(cx - 8, cy + 10, 16, 22, gold, stroke=o, sw=2.5)
    svg.rect(cx - 32, cy + 30, 64, 14, k.WOOD, stroke=o, sw=2.5, rx=3)
    svg.rect(cx - 40, cy + 42, 80, 16, k.WOOD_DARK, stroke=o, sw=2.5, rx=3)
    svg.path(f"M{cx - 26},{cy - 50} q2,30 18,46", stroke="#FFF8D0", sw=4, stroke_linecap="round", opacity=0.9)
    # a fish on the cup
    svg.path(f"M{cx - 14},{cy - 30} q14,-14 28,0 q-14,14 -28,0 Z M{cx + 14},{cy - 30} l8,-7 v14 Z",
             fill="#2F8FD0", stroke=o, sw=1.8)
    svg.circle(cx - 8, cy - 31, 1.8, o)
    # stars
    for sx, sy, r in ((cx - 58, cy - 72, 8), (cx + 60, cy - 80, 6), (cx + 54, cy + 8, 5)):
        svg.path(star_path(sx, sy, r), fill=k.HIGHLIGHT, stroke=o, sw=1.5)


def star_path(cx, cy, r):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{k.num(cx + rr * math.cos(a))},{k.num(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def draw_scores_panel():
    ox, oy, w, h, title = PANELS["FonHScr"]
    svg = Svg(w, h)
    panel_frame(svg, w, h, title)
    # the table paper: rows are written at x 82 and 410, y 220 to 427 (Courier New 16 bold)
    k.paper(svg, 60 - ox, 186 - oy, 500, 272)
    svg.text(82 - ox, 205 - oy, "No.  Name", 15, k.WOOD_DARK)
    svg.text(538 - ox, 205 - oy, "Score", 15, k.WOOD_DARK, anchor="end")
    svg.line(72 - ox, 212 - oy, 548 - ox, 212 - oy, k.PAPER_SHADOW, 2)
    for r in range(10):
        yy = 197 + 23 * (r + 1) + 21
        if r < 9:
            svg.line(76 - ox, yy - oy, 544 - ox, yy - oy, "#F1E4C0", 1.2)
    # trophy on the right
    k.paper(svg, 582 - ox, 186 - oy, 170, 272, fill="#FFF8E6")
    draw_trophy(svg, 667 - ox, 328 - oy)
    svg.text(667 - ox, 430 - oy, "Best ten anglers", 14, k.WOOD_DARK, anchor="middle")
    sign_at(svg, "Clear", False, ox, oy)
    sign_at(svg, "World", False, ox, oy)
    sign_at(svg, "HScrBack", False, ox, oy)
    return svg


def draw_help_panel():
    ox, oy, w, h, title = PANELS["FonHelp"]
    svg = Svg(w, h)
    panel_frame(svg, w, h, title)
    sign_at(svg, "Previos", False, ox, oy)
    sign_at(svg, "Next", False, ox, oy)
    sign_at(svg, "HScrBack", False, ox, oy)
    return svg


def sonar_board(svg, x, y, w, h):
    """Deep blue board of the session and member lists."""
    fill = svg.linear([(0, "#1B3A63"), (1, k.NIGHT)])
    svg.rect(x, y, w, h, fill, stroke=k.OUTLINE, sw=3, rx=8)


def draw_lobby_panel():
    ox, oy, w, h, title = PANELS["FonMP"]
    svg = Svg(w, h)
    panel_frame(svg, w, h, title)
    sign_at(svg, "BCreate", False, ox, oy)
    sign_at(svg, "BJoin", False, ox, oy)
    # the two name fields; the game frames them in yellow at (50,335)-(280,365) and (50,405)-(280,435)
    dark_rail(svg, 40 - ox, 288 - oy, 250, 156)
    label(svg, 56 - ox, 316 - oy, "New game name:", 16)
    text_field(svg, 54 - ox, 338 - oy, 222, 25)
    label(svg, 56 - ox, 386 - oy, "Player name:", 16)
    text_field(svg, 54 - ox, 408 - oy, 222, 25)
    # sessions: rows at (320, 222 + 24 i), hover frame (310..780)
    label(svg, 320 - ox, 212 - oy, "Games", 19)
    label(svg, 760 - ox, 212 - oy, "click one, then Join", 13, anchor="end", fill="#F6E3BD")
    sonar_board(svg, 306 - ox, 218 - oy, 478, 236)
    # one pale card per row; the hover frame's edges fall in the dark gaps between them
    for r in range(10):
        top = 225 + 24 * r
        if top + 20 > 452:
            break
        svg.rect(314 - ox, top - oy, 462, 20, "#EAF6F8" if r % 2 == 0 else "#DCEFF3", rx=4)
    sign_at(svg, "BUpdate", False, ox, oy)
    sign_at(svg, "BDirect", False, ox, oy)
    sign_at(svg, "HScrBack", False, ox, oy, (42, 505))
    return svg


def draw_room_panel():
    ox, oy, w, h, title = PANELS["FonMP2"]
    svg = Svg(w, h)
    panel_frame(svg, w, h, title)
    sign_at(svg, "BStart", False, ox, oy)
    sign_at(svg, "BReady", False, ox, oy)
    # members: names at (320, 210 + 25 i), states at (640, ...), up to six
    k.paper(svg, 306 - ox, 180 - oy, 462, 190)
    svg.text(320 - ox, 201 - oy, "Players", 15, k.WOOD_DARK)
    svg.text(640 - ox, 201 - oy, "State", 15, k.WOOD_DARK)
    for r in range(1, 6):
        yy = 208 + 25 * r
        svg.line(316 - ox, yy - oy, 758 - ox, yy - oy, "#F1E4C0", 1.2)
    # the number of levels is written in yellow at (550, 450)
    svg.rect(542 - ox, 446 - oy, 70, 38, k.NIGHT, stroke=k.OUTLINE, sw=2.5, rx=6)
    sign_at(svg, "BRndCnt", False, ox, oy)
    label(svg, 620 - ox, 471 - oy, "2 to 16", 15)
    # a painting of the harbour under the buttons
    k.paper(svg, 48 - ox, 292 - oy, 234, 150)
    svg.rect(56 - ox, 300 - oy, 218, 134, svg.linear([(0, k.SKY_TOP), (0.6, k.SKY_MID), (1, k.SKY_HAZE)]), rx=3)
    svg.rect(56 - ox, 372 - oy, 218, 62, svg.linear([(0, k.SEA_SURFACE), (1, k.SEA_MID)]), rx=3)
    svg.rect(56 - ox, 300 - oy, 218, 134, "none", stroke=k.OUTLINE, sw=2, rx=3)
    draw_little_boat(svg, 115 - ox, 372 - oy, "#E0533D")
    draw_little_boat(svg, 215 - ox, 398 - oy, "#2F8FD0")
    sign_at(svg, "HScrBack", False, ox, oy, (42, 505))
    return svg


def draw_little_boat(svg, cx, cy, colour):
    o = k.OUTLINE
    svg.path(f"M{cx - 48},{cy} h96 l-14,24 h-68 Z", fill=colour, stroke=o, sw=2.5, stroke_linejoin="round")
    svg.rect(cx - 44, cy + 4, 88, 4, k.lighter(colour, 0.4))
    svg.line(cx, cy, cx, cy - 52, o, 3)
    svg.path(f"M{cx + 3},{cy - 50} l32,40 h-32 Z", fill=k.PAPER, stroke=o, sw=2, stroke_linejoin="round")
    svg.path(f"M{cx - 3},{cy - 44} l-24,34 h24 Z", fill="#FFE9B0", stroke=o, sw=2, stroke_linejoin="round")
    svg.path(k.wave_path(cx - 60, cx + 60, cy + 26, 3, 12), stroke="#7FD3EE", sw=3, stroke_linecap="round")


def draw_panels():
    return {
        "fonopt.svg": draw_options_panel(),
        "fonhscr.svg": draw_scores_panel(),
        "fonhelp.svg": draw_help_panel(),
        "fonmp.svg": draw_lobby_panel(),
        "fonmp2.svg": draw_room_panel(),
    }


def draw_question_box():
    """The box under every question. It sits at (220,120) for the exit questions and at (200,187)
    for name entry, the address entry and game over; the game writes black and yellow text on it,
    so its face is a middle sea-glass tone that carries both."""
    w, h = 400, 240
    svg = Svg(w, h)
    k.wood_board(svg, 1.5, 1.5, w - 3, h - 3, rx=16, base=k.WOOD, sw=3, grain=False)
    face = svg.linear([(0, "#3A8C9B"), (1, "#2A7281")])
    svg.rect(12, 12, w - 24, h - 24, face, stroke=k.OUTLINE, sw=2.5, rx=10)
    svg.path(k.wave_path(14, w - 14, h - 34, 4, 22, h - 14), fill="#286878")
    svg.rect(16, h - 18, w - 32, 4, "#286878")
    svg.rect(12, 12, w - 24, h - 24, "none", stroke=k.OUTLINE, sw=2.5, rx=10)
    lifebuoy(svg, w - 46, 48, 24)
    for cx, cy in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)):
        k.nail(svg, cx, cy, 3.5)
    return svg


def lifebuoy(svg, cx, cy, r):
    o = k.OUTLINE
    svg.circle(cx, cy, r, "none", stroke=o, sw=r * 0.55 + 5)
    svg.circle(cx, cy, r, "none", stroke="#FFFFFF", sw=r * 0.55)
    import math
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        d = 0.42
        x1, y1 = cx + r * math.cos(a - d), cy + r * math.sin(a - d)
        x2, y2 = cx + r * math.cos(a + d), cy + r * math.sin(a + d)
        svg.path(f"M{k.num(x1)},{k.num(y1)} A{r},{r} 0 0 1 {k.num(x2)},{k.num(y2)}", stroke="#E0533D", sw=r * 0.55)
    svg.circle(cx, cy, r - r * 0.275, "none", stroke=o, sw=1.5)
    svg.circle(cx, cy, r + r * 0.275, "none", stroke=o, sw=1.5)
    svg.path(f"M{cx - r - 6},{cy + 4} q{-8},{14} {2},{26}", stroke="#E2C68E", sw=3, stroke_linecap="round")


def draw_check_box():
    """Two patterns of 24 x 37: unticked, ticked. The box fills the lower part, where the name
    entry's pointer test expects it."""
    svg = Svg(48, 37)
    for i in range(2):
        x0 = 24 * i
        svg.rect(x0 + 1.5, 14.5, 21, 21, "#FFFDF3", stroke=k.OUTLINE, sw=2.5, rx=4)
        svg.rect(x0 + 4, 17, 16, 3, "#E9E1C8", rx=1.5)
        if i == 1:
            d = f"M{x0 + 5},{25} l5,6 l11,-16"
            svg.path(d, stroke=k.OUTLINE, sw=6, stroke_linecap="round", stroke_linejoin="round")
            svg.path(d, stroke="#3DB24A", sw=3, stroke_linecap="round", stroke_linejoin="round")
    return svg


def draw_results_board():
    """The match results, blended over the game at (50,90)-(750,490). Rows in white at y 140 + 30 i,
    columns at x 70, 120, 320, 390, 520, 620; "OK" in black (yellow when pointed at) at (380,400)."""
    w, h = 700, 400
    ox, oy = 50, 90
    svg = Svg(w, h)
    k.wood_board(svg, 1.5, 1.5, w - 3, h - 3, rx=18, base=k.WOOD_DARK, sw=3, grain=False)
    face = svg.linear([(0, "#1D4272"), (1, k.NIGHT)])
    svg.rect(10, 10, w - 20, h - 20, face, stroke=k.OUTLINE, sw=2.5, rx=12)
    heads = ((70, "#"), (120, "Player"), (320, "Won"), (390, "Score"), (520, "Penalty"), (620, "Total"))
    for x, t in heads:
        svg.text(x - ox, 130 - oy, t, 15, k.HIGHLIGHT)
    svg.line(60 - ox, 136 - oy, 720 - ox, 136 - oy, "#4C6E9C", 2)
    for r in range(1, 6):
        yy = 138 + 30 * r
        svg.line(64 - ox, yy - oy, 716 - ox, yy - oy, "#274B7C", 1.2)
    svg.text(400 - ox, 112 - oy, "MATCH RESULTS", 20, k.PAPER, anchor="middle", stroke=k.OUTLINE, sw=3)
    # the OK plate, centred on the word as the game writes it (Comic 22 with its top at y 400)
    plate = svg.linear([(0, "#4A9CAB"), (1, "#2C7A8A")])
    svg.rect(360 - ox, 404 - oy, 76, 38, plate, stroke=k.OUTLINE, sw=2.5, rx=9)
    return svg


def draw_title():
    """The game's name, over the top of every menu screen at (110,33)."""
    w, h = 580, 92
    svg = Svg(w, h)
    o = k.OUTLINE
    # rope banner behind the letters
    svg.path(f"M30,64 Q290,96 550,64", stroke=o, sw=9, stroke_linecap="round")
    svg.path(f"M30,64 Q290,96 550,64", stroke="#E2C68E", sw=5, stroke_linecap="round")
    for i in range(14):
        t = (i + 0.5) / 14
        x = 30 + 520 * t
        y = 64 + 2 * t * (1 - t) * 32  # on the rope's curve
        svg.line(x - 3, y - 2, x + 3, y + 2, "#B8965A", 1.5)
    fill = svg.linear([(0, "#FFF6B8"), (0.45, "#FFD23A"), (1, "#F08A1C")])
    svg.text(290, 72, "Tarnwick", 78, o, anchor="middle", stroke=o, sw=14, letter_spacing=3)
    svg.text(290, 72, "Tarnwick", 78, fill, anchor="middle", stroke="#FFFFFF", sw=0, letter_spacing=3)
    svg.text(290, 72, "Tarnwick", 78, "none", anchor="middle", stroke="#FFF8DC", sw=1.2, letter_spacing=3,
             opacity=0.7)
    # a little fish leaping over the end of the word
    svg.path("M520,26 q22,-20 44,0 q-22,18 -44,0 Z", fill="#2F8FD0", stroke=o, sw=2.5)
    svg.path("M520,26 l-12,-10 v20 Z", fill="#2F8FD0", stroke=o, sw=2.5, stroke_linejoin="round")
    svg.path("M530,30 q12,7 26,0", stroke="#BFE6FA", sw=3, stroke_linecap="round")
    svg.circle(553, 22, 2.5, o)
    for dx, dy, r in ((8, 46, 3), (-2, 56, 2.2), (14, 58, 1.8)):
        svg.circle(500 + dx, dy, r, "#BFE6FA", stroke=o, sw=1.2)
    return svg


def draw_logo():
    """Our studio badge in the bottom right corner of the menus, at (593,535)."""
    w, h = 196, 60
    svg = Svg(w, h)
    o = k.OUTLINE
    k.wood_board(svg, 1.5, 6, w - 3, h - 10, rx=24, base=k.WOOD, sw=2.5, grain=False)
    svg.circle(31, 31, 22, "#36B6D9", stroke=o, sw=2.5)
    svg.path(k.wave_path(10, 52, 36, 3, 7, 53), fill="#1F86BF")
    svg.circle(31, 31, 22, "none", stroke=o, sw=2.5)
    svg.path("M20,28 q11,-11 22,0 q-11,10 -22,0 Z", fill=k.SUN, stroke=o, sw=1.8)
    svg.path("M20,28 l-6,-5 v10 Z", fill=k.SUN, stroke=o, sw=1.8, stroke_linejoin="round")
    svg.circle(37, 26, 1.5, o)
    svg.text(124, 31, "Tarnwick", 19, k.PAPER, anchor="middle", stroke=o, sw=3.5)
    svg.text(124, 47, "harbour crew", 12, "#FFE9B0", anchor="middle", family=k.SMALL_FONT, stroke=o, sw=2.5)
    return svg
