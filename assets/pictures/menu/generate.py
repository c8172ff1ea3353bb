"""Draws the menu pictures (Data/MenuImgs.dxg) as SVG files into the folder given on the command line.

The game puts every menu picture at a fixed place, so the geometry below mirrors where the screens
create their sprites and where the game writes its own text. Panels and the menu background carry
each button's resting look at the button's screen position; the button pictures are the lit look
drawn over it, the same shape exactly.
"""

import os
import sys

import svgkit as k
from svgkit import Svg
from menu_scenes import draw_menu_background, draw_game_background
from menu_help import draw_help_pages
from menu_parts import (BUTTONS, draw_button, draw_panels, draw_question_box, draw_check_box,
                        draw_results_board, draw_title, draw_logo)


def main():
    out = sys.argv[1]
    k.require_fonts(k.TITLE_FONT, k.SMALL_FONT)
    os.makedirs(out, exist_ok=True)
    pictures = {}
    pictures["fon0.svg"] = draw_menu_background()
    for kind in (1, 2, 3):
        pictures[f"fon{kind}.svg"] = draw_game_background(kind)
    for name in BUTTONS:
        pictures[name.lower() + ".svg"] = draw_button(name)
    pictures.update(draw_panels())
    pictures["qtns.svg"] = draw_question_box()
    pictures["chk.svg"] = draw_check_box()
    pictures["table.svg"] = draw_results_board()
    pictures["newname.svg"] = draw_title()
    pictures["newlogo.svg"] = draw_logo()
    for n, page in enumerate(draw_help_pages(), start=1):
        pictures[f"hlp{n}.svg"] = page
    for file_name in sorted(pictures):
        pictures[file_name].save(os.path.join(out, file_name))


if __name__ == "__main__":
    main()
