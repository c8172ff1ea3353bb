#pragma once
// The two picture archives as the game loads them, bound to a headless display so their
// patterns are built, plus the game's own text drawing for labels and overlay text.
#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/FontLibrary.h"
#include "engine/PictureCollection.h"
#include "engine/TextCache.h"

namespace tw::contactsheet {

struct Archives {
  THeadlessDisplay backend;
  TDXDraw display{backend};
  TPictureCollection menu;  // DXImageList1, Data/MenuImgs.dxg
  TPictureCollection game;  // GameImgs, Data/GameImgs.dxg (may be empty)
  bool hasGame = false;
  TFontLibrary fonts;
  TTextCache text{fonts};
};

}  // namespace tw::contactsheet
