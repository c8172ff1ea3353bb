"""Pictures of the in-game bars: the catch-list icons and the level-time bar.

Time1 is the frame, drawn over the bar: the bar (Time2) starts at the frame's left edge and is
stretched to 429 pixels at full time, so the frame's see-through window covers x 3..428 and its
borders hide the bar's ends. Time2 is shaded only top to bottom, so stretching it sideways keeps
its look; pattern 0 is the normal bar, pattern 1 the alarm colour it blinks to when time is short.

ScoreCard is the card under a match's running score table in the top-left corner: plain
parchment that the game blends in at part strength and stretches to the number of rows, so it
has no edge detail that stretching would spoil beyond its thin outline.

The icons are the resting fish, scaled into the room their slot of the catch list leaves between
its neighbours and above the count the game writes under it.
"""
import fish
from sheet import OUTLINE, Sheet, fmt, path, circle, group

BAR_FULL = 429
FRAME_W, FRAME_H = 452, 18


def time_frame():
    sheet = Sheet("Time1", FRAME_W, FRAME_H, 1)
    d = sheet.defs
    wood = d.linear([(0, "#E3A862"), (0.5, "#C8843F"), (1, "#8A5226")])
    # Frame ring with the window cut out (even-odd), then the clock at the right end.
    ring = (f"M1,3 Q1,1 3,1 L{BAR_FULL + 2},1 L{BAR_FULL + 2},17 L3,17 Q1,17 1,15 Z "
            f"M3,3.5 L{BAR_FULL},3.5 L{BAR_FULL},14.5 L3,14.5 Z")
    out = path(ring, wood, None, extra=' fill-rule="evenodd"')
    out += path(f"M1,3 Q1,1 3,1 L{BAR_FULL + 2},1 L{BAR_FULL + 2},17 L3,17 Q1,17 1,15 Z", "none", OUTLINE, 1.6)
    out += path(f"M3,3.5 L{BAR_FULL},3.5 L{BAR_FULL},14.5 L3,14.5 Z", "none", OUTLINE, 1.2)
    cx = BAR_FULL + 12
    out += circle(cx, 9, 7.6, d.radial([(0, "#FFF4D6"), (1, "#EAD7A8")]), OUTLINE, 1.8)
    out += path(f"M{cx},9 L{cx},4.5 M{cx},9 L{cx + 3.5},10.5", "none", OUTLINE, 1.5)
    out += path(f"M{cx - 5},2 L{cx - 2.5},0.5 M{cx + 5},2 L{cx + 2.5},0.5", "none", OUTLINE, 1.6)
    sheet.add(out)
    return sheet


def time_bar_sheet():
    sheet = Sheet("Time2", 6, FRAME_H, 2)
    for top, mid, low in (("#B6F08C", "#5DBB4A", "#2F8A3A"), ("#FFB39A", "#E8442E", "#A8231A")):
        fill = sheet.defs.linear([(0, top), (0.3, top), (0.55, mid), (1, low)])
        sheet.add(f'<rect x="0" y="0" width="6" height="{FRAME_H}" fill="{fill}"/>'
                  f'<rect x="0" y="5" width="6" height="1.5" fill="#FFFFFF" fill-opacity="0.6"/>')
    return sheet


def time_bar():
    return [time_frame(), time_bar_sheet(), score_card()]


CARD_W, CARD_H = 122, 98  # six rows of 15 pixels and their margins


def score_card():
    sheet = Sheet("ScoreCard", CARD_W, CARD_H, 1)
    sheet.add(path(f"M4,1 H{CARD_W - 4} Q{CARD_W - 1},1 {CARD_W - 1},4 V{CARD_H - 4} "
                   f"Q{CARD_W - 1},{CARD_H - 1} {CARD_W - 4},{CARD_H - 1} H4 Q1,{CARD_H - 1} 1,{CARD_H - 4} "
                   f"V4 Q1,1 4,1 Z", "#FFF4D6", OUTLINE, 1.6))
    return sheet


def icon(species):
    """The resting fish, scaled to fit its catch-list box and centred in it."""
    name, w, h, draw, (bw, bh) = fish.SPECIES[species]
    sheet = Sheet(f"ToDoFish{species}", bw, bh, 1)
    scale = min((bw - 2) / w, (bh - 2) / h, 1.0)
    ox = (bw - w * scale) / 2
    oy = (bh - h * scale) / 2
    # Outlines stay 2 pixels wide at any scale so a small icon still reads.
    sheet.add(group(draw(sheet.defs, 0.0, 2.0 / scale),
                    f"translate({fmt(ox)},{fmt(oy)}) scale({fmt(scale)})"))
    return sheet


def icons():
    return [icon(s) for s in range(1, 11)]
