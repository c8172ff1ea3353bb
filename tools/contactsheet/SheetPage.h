#pragma once
// A contact sheet: every item of one archive with each of its patterns, labelled with the item's
// position, name, pattern size and pattern number, on a checked ground so the colour key shows.
#include <string>

#include "tools/contactsheet/Archives.h"

namespace tw::contactsheet {

// Draws the sheet of `pictures` (titled `title`) and returns it.
TSurface RenderSheet(TPictureCollection& pictures, const std::string& title, TTextCache& text);

}  // namespace tw::contactsheet
