/*
 * Places the hook picture from the game pictures at a rounded x on row 225.
 */
#include "world/Kruk.h"

#include <cmath>

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TKruk::TKruk(TSprite& parent, double x) : TImageSprite(parent) {
  ImageItem = &Engine()->ContextAs<TGame>().GameImgs.Items.FindByName("Kruk");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  // Under the default rounding mode, x 12.5 becomes 12 and 13.5 becomes 14.
  X = int(std::nearbyint(x));  // to nearest, halves to even
  Y = 225;
  SetZ(-4);
}

}  // namespace tw
