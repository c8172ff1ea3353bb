"""The seven help pages (Hlp1..Hlp7), 730 x 284, shown at (34,174) on the help panel.

The fish and the things on the hook are drawn with the game pictures' own drawing code, so the
help shows exactly what swims in the game.
"""

import os
import sys

import svgkit as k
from svgkit import Svg

_GAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game")
if _GAME not in sys.path:
    sys.path.append(_GAME)

import fish as game_fish  # noqa: E402
import objects as game_objects  # noqa: E402
from sheet import Defs  # noqa: E402

W, H = 730, 284
PAGES = 7
BODY = 15  # body text size
INK = k.OUTLINE
ACCENT = k.ACCENT


def page(n, title):
    svg = Svg(W, H)
    k.paper(svg, 1.5, 1.5, W - 7, H - 8, rx=12, sw=3)
    svg.text(22, 34, title, 26, ACCENT)
    svg.text(W - 24, 30, f"Page {n} of {PAGES}", 13, k.WOOD_DARK, anchor="end", family=k.SMALL_FONT, weight="normal")
    svg.line(20, 44, W - 26, 44, k.PAPER_SHADOW, 2.5)
    return svg


def lines(svg, x, y, rows, size=BODY, gap=None, fill=INK, weight="normal", family=k.SMALL_FONT):
    gap = gap or round(size * 1.38)
    for i, row in enumerate(rows):
        indent = len(row) - len(row.lstrip(" "))
        svg.text(x + indent * size * 0.45, y + i * gap, row.lstrip(" "), size, fill, family=family, weight=weight)


def keycap(svg, x, y, label, w=None):
    w = w or max(30, 11 * len(label) + 16)
    svg.rect(x + 1, y + 3, w, 26, "#B8A37C", rx=6)
    svg.rect(x, y, w, 26, "#FFFFFF", stroke=INK, sw=2, rx=6)
    svg.rect(x + 3, y + 19, w - 6, 4, "#E7E1D2", rx=2)
    svg.text(x + w / 2, y + 18, label, 14, INK, anchor="middle", family=k.SMALL_FONT)
    return x + w


def mouse(svg, x, y, button=False):
    svg.rect(x, y, 22, 30, "#FFFFFF", stroke=INK, sw=2, rx=11)
    svg.line(x + 11, y + 1, x + 11, y + 12, INK, 1.5)
    if button:
        svg.path(f"M{x + 11},{y + 1} Q{x + 1},{y + 1} {x + 1},{y + 12} H{x + 11} Z", fill=k.HIGHLIGHT, stroke=INK, sw=1.5)


def embed(svg, defs, markup, x, y, scale=1.0):
    svg.defs.extend(defs.items)
    svg.add(f'<g transform="translate({k.num(x)},{k.num(y)}) scale({k.num(scale)})">{markup}</g>')


def fish_picture(svg, species, x, y, scale):
    name, w, h, draw, _ = game_fish.SPECIES[species]
    defs = Defs(f"help{species}_")
    embed(svg, defs, draw(defs, 0.0, 2.0), x, y, scale)
    return w * scale, h * scale


def object_picture(svg, kind, x, y, scale):
    sheet = game_objects.sheets()[kind - 1]
    # the still pose: the first pattern of a drifting thing, the open chest for kind 5
    i = 0 if kind < 5 else sheet.count - 1
    cx, cy = (i % sheet.cols) * sheet.cell_w, (i // sheet.cols) * sheet.cell_h
    svg.defs.extend(sheet.defs.items)
    svg.add(f'<g transform="translate({k.num(x)},{k.num(y)}) scale({k.num(scale)}) translate({-cx},{-cy})">'
            f'{sheet.cells[i]}</g>')
    return sheet.cell_w * scale, sheet.cell_h * scale


def boat_scene(svg, x, y, depth):
    """A tiny angler's boat with its line let down `depth` pixels."""
    o = INK
    svg.rect(x - 66, y + 24, 206, depth + 26, svg.linear([(0, "#BDEBF7"), (1, "#7CC8E8")]), rx=6)
    svg.path(k.wave_path(x - 66, x + 140, y + 24, 3, 15), stroke=k.SEA_SURFACE, sw=3)
    svg.path(f"M{x - 30},{y + 10} h60 l-10,16 h-40 Z", fill="#E0533D", stroke=o, sw=2, stroke_linejoin="round")
    svg.circle(x, y - 4, 7, "#FFD9B0", stroke=o, sw=2)
    svg.path(f"M{x - 8},{y - 8} q8,-10 16,0 Z", fill="#F5B335", stroke=o, sw=1.5)
    svg.path(f"M{x + 4},{y + 4} L{x + 30},{y - 24}", stroke=o, sw=2.5, stroke_linecap="round")
    svg.line(x + 30, y - 24, x + 30, y + depth, "#6B5A4A", 1.2)
    svg.path(f"M{x + 30},{y + depth} v6 q0,5 -5,5 q-4,0 -4,-4", stroke=o, sw=2, stroke_linecap="round")


def arrow(svg, x1, y1, x2, y2, colour=ACCENT):
    import math
    a = math.atan2(y2 - y1, x2 - x1)
    svg.line(x1, y1, x2, y2, colour, 3)
    hx1, hy1 = x2 - 10 * math.cos(a - 0.5), y2 - 10 * math.sin(a - 0.5)
    hx2, hy2 = x2 - 10 * math.cos(a + 0.5), y2 - 10 * math.sin(a + 0.5)
    svg.path(f"M{k.num(x2)},{k.num(y2)} L{k.num(hx1)},{k.num(hy1)} L{k.num(hx2)},{k.num(hy2)} Z", fill=colour)


def page_fishing():
    svg = page(1, "Gone Fishing!")
    boat_scene(svg, 90, 76, 140)
    fish_picture(svg, 1, 100, 186, 1.0)
    arrow(svg, 150, 112, 150, 190)
    arrow(svg, 172, 190, 172, 112, "#2F8A3A")
    svg.text(146, 150, "down", 13, ACCENT, family=k.SMALL_FONT, anchor="end")
    svg.text(178, 150, "up:", 13, "#2F8A3A", family=k.SMALL_FONT)
    svg.text(178, 166, "catch!", 13, "#2F8A3A", family=k.SMALL_FONT)
    lines(svg, 250, 78, [
        "You are the angler in the little boat.",
        "Hold the down control and your hook sinks into the sea.",
        "Let go and the line reels in again.",
        "Only a RISING hook catches anything: lower it below a fish,",
        "then reel it up through the fish.",
        "Pull your catch up out of the water to land it.",
        "Each level gives you a catch list at the top of the screen:",
        "catch every fish on it before the time runs out!",
    ], gap=22)
    return svg


def page_controls():
    svg = page(2, "Controls")
    rows = [
        (["Ctrl", "\u2193", "Space"], "hold to lower the hook, let go to reel in"),
        (["\u2190", "\u2192"], "move the boat (or just move the mouse)"),
        (None, "hold the mouse button to lower the hook"),
        (["P"], "pause the game, press again to go on"),
        (["Esc"], "leave the game or go back one screen"),
        (["Alt", "Enter"], "switch between a window and full screen"),
        (["F11"], "hide the game in the task bar"),
    ]
    y = 54
    for keys, text in rows:
        x = 30
        if keys is None:
            mouse(svg, x + 4, y - 2, button=True)
            x += 34
        else:
            for i, key in enumerate(keys):
                if i:
                    svg.text(x + 7, y + 18, "+" if keys == ["Alt", "Enter"] else "/", 15, INK, anchor="middle",
                             family=k.SMALL_FONT)
                    x += 14
                x = keycap(svg, x, y, key) + 2
        svg.text(250, y + 18, text, BODY, INK, family=k.SMALL_FONT)
        y += 27
    # One footer line, clear of the last row.
    svg.text(W - 30, 262, "In the menus: arrow keys and Enter, or point and click.", 13, k.WOOD_DARK, anchor="end",
             family=k.SMALL_FONT)
    return svg


def page_fish():
    svg = page(3, "The Fish")
    values = {1: 10, 2: 10, 3: 10, 4: 10, 5: 10, 6: 20, 7: 50, 8: 50, 9: 100, 10: 100}
    # two rows of five; each fish scaled to fit its cell
    for i, s in enumerate(range(1, 11)):
        col, row = i % 5, i // 5
        cx, top = 80 + col * 140, 48 + row * 88
        name, w, h, _, _ = game_fish.SPECIES[s]
        scale = min(1.5, 120 / w, 46 / h)
        fish_picture(svg, s, cx - w * scale / 2, top + (46 - h * scale) / 2, scale)
        svg.text(cx, top + 62, name.capitalize(), 14, INK, anchor="middle")
        svg.text(cx, top + 79, f"{values[s]} points", 14, ACCENT if values[s] >= 50 else "#2F6FC8",
                 anchor="middle", family=k.SMALL_FONT, weight="bold")
    # the flounder's note, with clear room above the text below it
    svg.text(80 + 2 * 140, 48 + 88 + 92, "keeps to the sea bed", 11, k.WOOD_DARK, anchor="middle",
             family=k.SMALL_FONT)
    lines(svg, 24, 254, ["Every fish you land adds half a second.  Watch out for the shark: it snaps at a",
                         "rising hook by itself, and landing it that way costs 50 points!"],
          size=13, gap=16)
    return svg


def page_objects():
    svg = page(4, "Things on the Hook")
    rows = [
        (1, "50 points off", "an old boot: just junk"),
        (2, "50 points and a tenth of the time off", "a broken clock eats your time"),
        (3, "50 points", "a message in a bottle"),
        (4, "a tenth of the level's time back", "the golden hourglass"),
        (5, "100 points", "treasure! it rests on the sea bed"),
    ]
    y = 50
    for kind, effect, what in rows:
        w, h = game_objects.sheets()[kind - 1].cell_w, game_objects.sheets()[kind - 1].cell_h
        scale = min(1.0, 40 / h)
        object_picture(svg, kind, 48 - w * scale / 2, y + (40 - h * scale) / 2, scale)
        good = kind in (3, 4, 5)
        svg.text(90, y + 19, ("+ " if good else "") + effect, 17, "#2F8A3A" if good else "#C0392B")
        svg.text(90, y + 35, what, 13, k.WOOD_DARK, family=k.SMALL_FONT)
        y += 44
    lines(svg, 470, 80, [
        "Junk and finds drift through",
        "the water like fish; the chest",
        "lies on the bottom. Hook them",
        "the same way: on the way up.",
        "",
        "The time they give back never",
        "fills the clock past the level's",
        "own time limit.",
    ], size=14, gap=20)
    return svg


def page_levels():
    svg = page(5, "Levels, Time and Bonus")
    # a small catch list and time bar
    svg.rect(30, 58, 300, 46, "#FFF8E4", stroke=INK, sw=2, rx=6)
    for i, s in enumerate((1, 2, 3)):
        _, w, h, _, _ = game_fish.SPECIES[s]
        scale = min(0.8, 50 / w, 26 / h)
        fish_picture(svg, s, 44 + i * 96, 62, scale)
        svg.text(60 + i * 96, 100, str(3 - i), 13, "#287DFF", family=k.SMALL_FONT, weight="bold")
    svg.text(340, 86, "\u2190 still to catch", 14, ACCENT)
    svg.rect(30, 120, 300, 18, "#1E120A", rx=4)
    svg.rect(33, 123, 190, 12, "#3DB24A", rx=2)
    svg.text(340, 134, "\u2190 time left", 14, ACCENT)
    lines(svg, 30, 166, [
        "Each level has its own catch list: which fish, and how many of each.",
        "You get 10 seconds plus one second for every fish on the list.",
        "Every fish landed gives half a second back. When the bar blinks, hurry!",
        "Finish the list and every whole second left is worth 5 bonus points;",
        "then the next level begins, with a longer list. When time runs out,",
        "the game is over.",
    ], size=14, gap=19)
    stopwatch(svg, 620, 104, 40)
    svg.text(620, 168, "+5 points for", 14, "#2F8A3A", anchor="middle")
    svg.text(620, 184, "every second left", 14, "#2F8A3A", anchor="middle")
    return svg


def stopwatch(svg, cx, cy, r):
    o = INK
    svg.rect(cx - 7, cy - r - 14, 14, 10, "#C9D3DC", stroke=o, sw=2, rx=2)
    svg.circle(cx, cy, r, "#FFFFFF", stroke=o, sw=3)
    svg.path(f"M{cx},{cy} L{cx},{cy - r + 4} A{r - 4},{r - 4} 0 0 1 {cx + r - 4},{cy} Z", fill="#BDF0C2")
    for i in range(12):
        import math
        a = i * math.pi / 6
        svg.line(cx + (r - 8) * math.sin(a), cy - (r - 8) * math.cos(a), cx + (r - 4) * math.sin(a),
                 cy - (r - 4) * math.cos(a), o, 2)
    svg.line(cx, cy, cx + r * 0.45, cy - r * 0.45, ACCENT, 3)
    svg.circle(cx, cy, 3.5, o)


def page_scores():
    svg = page(6, "High Scores")
    from menu_parts import draw_trophy
    draw_trophy(svg, 640, 150)
    lines(svg, 30, 78, [
        "The ten best anglers are kept on the High Scores screen.",
        "Beat the lowest of them and the game asks for your name:",
        "type it and press Enter.",
        "",
        "Tick the box under your name to send your score to the",
        "World High Scores page as well (you need to be online).",
        "",
        "On the High Scores screen, \"World High Scores\" opens that page",
        "in your browser, and \"Clear Table\" starts the local table afresh.",
    ], size=15, gap=21)
    svg.rect(456, 170, 21, 21, "#FFFDF3", stroke=INK, sw=2.5, rx=4)
    svg.path("M460,180 l5,6 l11,-16", stroke="#3DB24A", sw=3, stroke_linecap="round", stroke_linejoin="round")
    return svg


def page_match():
    svg = page(7, "A Match with Friends")
    steps = [
        ["Choose Multiplayer, type a game name and your player name, then Create New Game.",
         "Or pick a game in the list (Refresh List looks again) and Join Game."],
        ["In the game room everybody presses Ready. The host sets the number of levels",
         "(2 to 16) and presses Start Match once all players are ready."],
        ["Up to six anglers fish the same sea. The first to finish a level's catch list wins",
         "the level and 50 points times its number; the others' unfinished fish count as penalty."],
        ["After the last level the results board ranks everyone by score minus penalty."],
    ]
    y = 72
    for n, rows in enumerate(steps, start=1):
        svg.circle(36, y - 5, 12, k.HIGHLIGHT, stroke=INK, sw=2)
        svg.text(36, y, str(n), 15, INK, anchor="middle")
        lines(svg, 58, y, rows, size=14, gap=19)
        y += 19 * len(rows) + 14
    svg.text(W - 30, 262, "Direct IP joins a host by its address.", 13, k.WOOD_DARK, anchor="end",
             family=k.SMALL_FONT)
    return svg


def draw_help_pages():
    return [page_fishing(), page_controls(), page_fish(), page_objects(), page_levels(), page_scores(),
            page_match()]
