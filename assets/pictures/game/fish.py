"""The ten fish species, drawn facing right.

Species 1-5 are the everyday catch (small, plain bright colours), 6 and 7 are rarer and showier,
8 lives on the sea bed, 9 is the long swordfish that hangs level on the hook, and 10 is the shark
that snaps at the hook by itself. Each species draws one pattern from a beat value (-1..1) that
swings its tail and flaps its fins; pattern 0 (beat 0) is the resting pose.
"""
import math

from sheet import OUTLINE, fmt, path, circle, ellipse, group, rotate
from fishparts import (body_path, tail_forked, tail_fan, tail_lunate, tail_veil, tail_rays, tail_at,
                       fin, eye, sparkle)


def flex(body, beat, cx, cy):
    """The body bends a little against the tail's swing, so a stroke reads as a wiggle."""
    return group(body, rotate(-2.5 * beat, cx, cy)) if beat else body


def shaded(defs, back, side, belly):
    return defs.linear([(0, back), (0.42, side), (0.72, belly), (1, belly)])


def clipped(defs, outline_d, content):
    return group(content, clip=defs.clip(f'<path d="{outline_d}"/>'))


def highlight(d, sw):
    return path(d, "none", "#FFFFFF", sw * 0.8, ' stroke-opacity="0.75"')


def sprat(defs, beat, sw):
    yc, xb, xn = 10, 11, 42
    body = body_path(xn, yc, xb, 6.5, 6, 3.5, nose_dy=0.5)
    fill = shaded(defs, "#2F6FC8", "#8CC2F0", "#F1F8FC")
    tail = tail_at(tail_forked(10, 6, 3.5), xb, yc, 16 * beat, 1 - 0.15 * abs(beat), "#6FA6E0", sw,
                  tail_rays(10, 6, "#3F78C0", sw))
    out = ""
    out += fin(24, yc - 5.5, 8, 3, 200, "#6FA6E0", sw)
    out += fin(22, yc + 5, 6, 2.5, 160, "#6FA6E0", sw)
    out += path(body, fill, OUTLINE, sw)
    out += clipped(defs, body, path(f"M12,{yc + 0.5} Q26,{yc - 1.5} 40,{yc}", "none", "#B9A6E8", 1.4))
    out += highlight(f"M20,{yc - 4.5} Q28,{yc - 6.5} 35,{yc - 4.5}", sw)
    out += path(f"M33,{yc - 3} Q31,{yc} 33,{yc + 3}", "none", OUTLINE, sw * 0.5)
    out += fin(30, yc + 2, 7, 3.2, 150 + 25 * beat, "#B5D8F5", sw)
    out += eye(36.5, yc - 1, 3, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def sunny(defs, beat, sw):
    yc, xb, xn = 17, 12, 44
    body = body_path(xn, yc, xb, 14, 13, 6, xt=27, xm=28, nose_dy=1, blunt=0.3)
    fill = shaded(defs, "#F29A12", "#FFC93C", "#FFF1B8")
    fins = "#FF8A2A"
    tail = tail_at(tail_fan(11, 9, 6), xb, yc, 18 * beat, 1 - 0.15 * abs(beat), fins, sw,
                  tail_rays(11, 9, "#D9601A", sw))
    out = ""
    dorsal = "M16,11 L17,3 L21,6 L24,1.5 L28,5 L31,2 L34,6.5 L37,8 Z"
    out += path(dorsal, fins, OUTLINE, sw * 0.8)
    out += path("M18,24 L18,31 L24,29 L28,32 L31,27 Z", fins, OUTLINE, sw * 0.8)
    out += path(body, fill, OUTLINE, sw)
    out += clipped(defs, body, "".join(
        path(f"M{x},{yc - 14} Q{x - 2},{yc} {x},{yc + 14}", "none", "#F7A531", 3) for x in (20, 26, 32)))
    out += highlight("M19,8 Q27,4.5 35,7", sw)
    out += ellipse(37.5, 21.5, 3, 1.8, "#FF9D8A", None)
    out += path("M42.5,18 Q41,19.5 43,20.5", "none", OUTLINE, sw * 0.6)
    out += fin(31, 19, 9, 4.2, 160 + 30 * beat, "#FFB04A", sw)
    out += eye(36.5, 13, 4, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def mackerel(defs, beat, sw):
    yc, xb, xn = 11, 12, 50
    body = body_path(xn, yc, xb, 8, 7.5, 3.5, nose_dy=0.5, blunt=0.3)
    fill = shaded(defs, "#1F8C7E", "#5CC2B0", "#F2F8F3")
    tail = tail_at(tail_forked(11, 8, 3.5), xb, yc, 16 * beat, 1 - 0.15 * abs(beat), "#3AA795", sw,
                  tail_rays(11, 8, "#1D6E66", sw))
    out = ""
    out += fin(28, yc - 6.5, 9, 3.5, 200, "#3AA795", sw)
    out += fin(26, yc + 6.5, 7, 2.5, 165, "#3AA795", sw)
    for x in (14.5, 17.5):
        out += path(f"M{x},{yc - 3} l1.5,-2 l1.2,2.2 Z M{x},{yc + 3} l1.5,2 l1.2,-2.2 Z", "#FFD84A", OUTLINE,
                    sw * 0.35)
    out += path(body, fill, OUTLINE, sw)
    waves = "".join(
        path(f"M{x},{yc - 8} q2,3 0,5 q-2,2 0.5,4", "none", "#15504F", 1.6) for x in range(15, 44, 4))
    out += clipped(defs, body, waves + path(f"M13,{yc + 1.5} Q30,{yc + 0.5} 47,{yc + 1.5}", "none",
                                           "#C9E9E0", 1.2))
    out += highlight(f"M34,{yc - 6} Q40,{yc - 6.5} 45,{yc - 4}", sw)
    out += path(f"M41,{yc - 3} Q39,{yc} 41,{yc + 3.5}", "none", OUTLINE, sw * 0.5)
    out += fin(36, yc + 2.5, 8, 3.2, 150 + 25 * beat, "#8ED8C8", sw)
    out += eye(44, yc - 1.5, 3.2, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def mullet(defs, beat, sw):
    yc, xb, xn = 13, 12, 48
    body = body_path(xn, yc, xb, 9.5, 8.5, 4.5, nose_dy=1.5, blunt=0.45)
    fill = shaded(defs, "#D8402E", "#F46A52", "#FFDCCB")
    fins = "#FF8F6E"
    tail = tail_at(tail_forked(11, 8.5, 4.5), xb, yc, 17 * beat, 1 - 0.15 * abs(beat), fins, sw,
                  tail_rays(11, 8.5, "#C9472F", sw))
    out = ""
    out += path(f"M22,{yc - 7} L24,{yc - 12} L27,{yc - 10} L30,{yc - 12.5} L33,{yc - 8.5} Z", fins, OUTLINE,
                sw * 0.8)
    out += fin(24, yc + 7.5, 7, 2.5, 165, fins, sw)
    out += path(body, fill, OUTLINE, sw)
    out += clipped(defs, body, path(f"M12,{yc} Q28,{yc - 2.5} 46,{yc - 1}", "none", "#FFD84A", 2.2))
    out += highlight(f"M22,{yc - 6.5} Q30,{yc - 9} 38,{yc - 7}", sw)
    out += path(f"M45,{yc + 5} q-1,4 -4,5 M46.5,{yc + 4.5} q0,4 -2,6", "none", OUTLINE, sw * 0.55)
    out += fin(34, yc + 3, 8, 3.5, 150 + 25 * beat, "#FFB39A", sw)
    out += eye(40, yc - 2.5, 3.5, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def puffer(defs, beat, sw):
    yc, xb, xn = 16, 10, 36
    body = body_path(xn, yc, xb, 12.5, 12, 5, xt=23, xm=23, nose_dy=1, blunt=0.45)
    fill = shaded(defs, "#E0962A", "#F6BE47", "#FFF6DE")
    fins = "#F6A93A"
    tail = tail_at(tail_fan(8, 7, 5), xb, yc, 18 * beat, 1 - 0.15 * abs(beat), fins, sw,
                  tail_rays(8, 7, "#C4761E", sw))
    out = ""
    for x, y, a in ((14, 26, 120), (19, 28.5, 100), (25, 28.5, 80), (30, 26, 60)):
        out += group(path("M-1.5,0 L0,-3 L1.5,0 Z", "#FFF6DE", OUTLINE, sw * 0.4),
                     f"translate({x},{y}) rotate({a - 90})")
    out += fin(20, 4.5, 5, 2.5, 215, fins, sw)
    out += path(body, fill, OUTLINE, sw)
    spots = "".join(circle(x, y, r, "#A8642A", None) for x, y, r in
                    ((15, 9, 1.6), (20, 6.5, 1.4), (25, 9, 1.5), (18, 13, 1.3), (14, 17, 1.2), (26, 5, 1.1)))
    out += clipped(defs, body, spots)
    out += highlight("M17,6 Q23,3.5 29,6", sw)
    out += ellipse(35, 18.5, 1.6, 1.8, "#C94A3A", OUTLINE, sw * 0.5)
    out += fin(25, 18, 7, 4, 160 + 35 * beat, "#FFD070", sw)
    out += eye(29, 12, 4.5, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def angelfish(defs, beat, sw):
    yc, xb, xn = 25, 12, 44
    body = body_path(xn, yc, xb, 14, 14, 5, xt=29, xm=29, nose_dy=0.5, blunt=0.3)
    fill = shaded(defs, "#6E3FC2", "#9468E0", "#D6C4F8")
    fins = "#B08BF0"
    tail = tail_at(tail_fan(9, 8, 5), xb, yc, 16 * beat, 1 - 0.15 * abs(beat), fins, sw,
                  tail_rays(9, 8, "#7A54C8", sw))
    out = ""
    sway = 1.5 * beat
    out += path(f"M36,14 C30,6 24,3 {fmt(11 + sway)},{fmt(1.5 + sway * 0.3)} C16,8 17,14 16,20 Z", fins, OUTLINE,
                sw * 0.85)
    out += path(f"M36,36 C30,44 24,47 {fmt(11 - sway)},{fmt(48.5 - sway * 0.3)} C16,42 17,36 16,30 Z", fins, OUTLINE,
                sw * 0.85)
    out += path(f"M{fmt(12 + sway)},4 Q20,6 30,12 M{fmt(12 - sway)},46 Q20,44 30,38", "none", "#FFD84A", 1.4)
    out += path(body, fill, OUTLINE, sw)
    bars = "".join(path(f"M{x},8 Q{x - 1.5},25 {x},42", "none", "#FFD84A", 3.2) for x in (19, 27, 35))
    out += clipped(defs, body, bars)
    out += highlight("M23,14 Q30,11 37,15", sw)
    out += fin(33, 30, 12, 2, 120 + 12 * beat, "#FFD84A", sw)
    out += path("M42.5,25.5 Q41,27 43,28", "none", OUTLINE, sw * 0.6)
    out += eye(37, 21, 3.5, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def goldfish(defs, beat, sw):
    yc, xb, xn = 23, 22, 53
    body = body_path(xn, yc, xb, 11, 10, 5, xt=36, xm=36, nose_dy=0.5, blunt=0.4)
    fill = shaded(defs, "#F29410", "#FFC22E", "#FFEFA8")
    fins = "#FF6A2A"
    tail = tail_at(tail_veil(20, 13, 5, beat), xb, yc, 12 * beat, 1 - 0.1 * abs(beat), fins, sw,
                  tail_rays(20, 12, "#E0461A", sw, 4))
    out = ""
    out += path("M28,14 C30,7 38,6 44,13 Z", fins, OUTLINE, sw * 0.85)
    out += fin(32, yc + 8.5, 9, 3, 150 + 15 * beat, fins, sw)
    out += path(body, fill, OUTLINE, sw)
    scales = "".join(path(f"M{x},{y} q2,2 0,4", "none", "#F2A11A", 1.1)
                     for x in (29, 33, 37) for y in (yc - 5, yc - 1, yc + 3))
    out += clipped(defs, body, scales)
    out += highlight("M31,14.5 Q39,11 46,15", sw)
    out += fin(41, yc + 2.5, 9, 4, 150 + 30 * beat, "#FF8A40", sw)
    out += eye(46, yc - 3, 3.6, sw)
    # The crown says this one is special; it sits on the head and sways with the fish.
    out += path("M40,12.5 L39,5 L42.5,8 L45,3.5 L47.5,8 L51,5.5 L50,13 Z", "#FFE04A", OUTLINE, sw * 0.75)
    out += circle(45, 9.5, 1.2, "#E8442E", None)
    twinkle = [(8, 8, 2.6), (56, 30, 2.2), (15, 34, 2.0), (52, 2.5, 1.8), (4, 24, 2.2)]
    shown = int(round((beat + 1) * 2)) % len(twinkle)
    for i, (x, y, r) in enumerate(twinkle):
        if i != shown:
            out += sparkle(x, y, r, "#FFF6B0")
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def flounder(defs, beat, sw):
    yc, xb, xn = 18, 14, 66
    body = body_path(xn, yc, xb, 9.5, 7.5, 4, xt=40, xm=40, nose_dy=-1, blunt=0.45)
    fill = shaded(defs, "#B07A42", "#CC9A5E", "#F3DEB6")
    fins = "#D9A86A"
    tail = tail_at(tail_fan(11, 7, 4), xb, yc, 14 * beat, 1 - 0.15 * abs(beat), fins, sw,
                  tail_rays(11, 7, "#9A6A38", sw))
    out = ""
    # The frill of fin along back and belly ripples as the flatfish swims.
    top, bot = [], []
    for i in range(12):
        t = i / 11
        x = 17 + t * 43
        w = math.sin(t * math.pi) ** 0.6
        top.append((x, yc - 8 - w * (2.5 + 1.6 * math.sin(t * 9 + beat * 2.5))))
        bot.append((x, yc + 6 + w * (2.5 + 1.6 * math.sin(t * 9 - beat * 2.5 + 1))))
    frill_top = "M17," + fmt(yc - 6) + " " + " ".join(f"L{fmt(x)},{fmt(y)}" for x, y in top) + f" L60,{yc - 6} Z"
    frill_bot = "M17," + fmt(yc + 4) + " " + " ".join(f"L{fmt(x)},{fmt(y)}" for x, y in bot) + f" L60,{yc + 4} Z"
    out += path(frill_top, fins, OUTLINE, sw * 0.8) + path(frill_bot, fins, OUTLINE, sw * 0.8)
    out += path(body, fill, OUTLINE, sw)
    spots = "".join(circle(x, y, r, "#F07A3A", None) for x, y, r in
                    ((24, 15, 2.2), (33, 13, 2.6), (42, 15.5, 2.2), (30, 19.5, 1.8), (50, 13.5, 1.8),
                     (19, 18.5, 1.5)))
    specks = "".join(circle(x, y, 0.8, "#7A5028", None) for x, y in
                     ((28, 12), (37, 18), (46, 11.5), (22, 21), (39, 11), (53, 17)))
    out += clipped(defs, body, spots + specks)
    out += highlight("M30,10.5 Q42,8 52,10.5", sw)
    out += path(f"M63,{yc + 1} q-2,2 -4,1.5", "none", OUTLINE, sw * 0.6)
    # Both eyes on top of the head, as a flatfish has them.
    out += eye(56, 8.5, 3.2, sw, look=0.5) + eye(62, 10, 2.8, sw, look=0.5)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def swordfish(defs, beat, sw):
    yc, xb, xn = 22, 22, 106
    body = body_path(xn, yc, xb, 10, 9, 3, xt=66, xm=62, nose_dy=-1, blunt=0.3)
    fill = shaded(defs, "#22408F", "#4F7ED0", "#E6EEF7")
    fins = "#3457A8"
    tail = tail_at(tail_lunate(20, 15, 3), xb, yc, 12 * beat, 1 - 0.12 * abs(beat), fins, sw)
    out = ""
    out += path("M104,19.5 L129,20 L104,23.5 Z", "#8DA3C8", OUTLINE, sw * 0.8)
    out += path("M70,13 C74,6 78,1.5 84,1 C82,5 82,9 86,13.5 Z", fins, OUTLINE, sw * 0.85)
    out += path("M30,14 L34,11 L35,15 Z M30,30 L34,33 L35,29 Z", fins, OUTLINE, sw * 0.6)
    out += path(body, fill, OUTLINE, sw)
    out += clipped(defs, body, "".join(
        path(f"M{x},{yc - 9} Q{x - 2},{yc - 2} {x + 1},{yc + 3}", "none", "#7FA6E6", 1.4) for x in range(36, 92, 8)))
    out += highlight("M56,14 Q76,10 96,15", sw)
    out += path("M90,16 Q87,22 90,28", "none", OUTLINE, sw * 0.5)
    out += fin(82, yc + 5, 16, 3, 160 + 10 * beat, "#5B86D6", sw, hook=3)
    out += eye(96, 18.5, 3.8, sw)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


def shark(defs, beat, sw):
    yc, xb, xn = 26, 26, 117
    body = body_path(xn, yc, xb, 13, 11, 4, xt=70, xm=74, nose_dy=-2, blunt=0.35)
    fill = shaded(defs, "#55697E", "#7F95AA", "#F1F4F6")
    fins = "#667C92"
    tail = tail_at(tail_lunate(26, 21, 4, lower=11), xb, yc - 1, 12 * beat, 1 - 0.12 * abs(beat), fins, sw)
    out = ""
    out += path("M60,15 C64,8 68,3 78,1.5 C75,6 76,10 82,14.5 Z", fins, OUTLINE, sw * 0.9)
    out += path("M38,20 L41,15.5 L44,20.5 Z M40,34 L44,38.5 L46,33 Z", fins, OUTLINE, sw * 0.6)
    out += path(body, fill, OUTLINE, sw)
    out += highlight("M62,16 Q84,11 104,18", sw)
    out += "".join(path(f"M{x},{yc - 3} q-2,4 0,8", "none", "#3D4D5E", 1.2) for x in (82, 86, 90))
    # The grin: a dark mouth with a row of white teeth, open wider on the stroke.
    gape = 1.5 + 1.0 * abs(beat)
    out += path(f"M95,{yc + 4} Q105,{fmt(yc + 9 + gape)} 114,{yc + 2} Q105,{yc + 5} 95,{yc + 4} Z", "#5A1E1E",
                OUTLINE, sw * 0.6)
    out += path(" ".join(f"M{x},{fmt(yc + 4.2 + (x - 95) * 0.05)} l1.2,2.2 l1.2,-2.1" for x in range(97, 112, 3)),
                "#FFFFFF", None)
    out += fin(76, yc + 7, 16, 4, 145 + 12 * beat, "#6F869C", sw, hook=2)
    out += eye(100, yc - 5.5, 3.4, sw, look=0.6, brow=1.2)
    return tail + flex(out, beat, (xb + xn) / 2, yc)


# species number: (name, pattern width, pattern height, draw, catch-list icon box)
SPECIES = {
    1: ("sprat", 44, 20, sprat, (52, 24)),
    2: ("sunny", 46, 34, sunny, (44, 32)),
    3: ("mackerel", 52, 22, mackerel, (44, 22)),
    4: ("mullet", 50, 26, mullet, (52, 28)),
    5: ("puffer", 38, 32, puffer, (36, 28)),
    6: ("angelfish", 46, 50, angelfish, (40, 33)),
    7: ("goldfish", 58, 38, goldfish, (40, 30)),
    8: ("flounder", 70, 30, flounder, (58, 28)),
    9: ("swordfish", 130, 40, swordfish, (112, 34)),
    10: ("shark", 118, 48, shark, (88, 26)),
}
