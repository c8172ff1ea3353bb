#pragma once
// Each screen of the game composed from the archives at the places the screens put their
// pictures, with the game's own overlay text in its fonts, so the art can be judged as a player
// sees it. The "-lit" variants light every button at once and outline the pointer regions.
#include <string>
#include <vector>

#include "tools/contactsheet/Archives.h"

namespace tw::contactsheet {

struct Preview {
  std::string name;
  TSurface picture;
};

// All screen previews; those that need game pictures are left out when GameImgs is absent.
std::vector<Preview> RenderScreens(Archives& a);

}  // namespace tw::contactsheet
