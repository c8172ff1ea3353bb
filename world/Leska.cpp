/*
 * Creates the fishing line sprite, which draws one picture row stretched down to LineEndY.
 */
#include "world/Leska.h"

#include <cmath>

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TLeska::TLeska(TSprite& parent, double x) : TImageSprite(parent) {
  ImageItem = &Engine()->ContextAs<TGame>().GameImgs.Items.FindByName("Leska");
  Width = ImageItem->CellWidth();
  Height = 1;
  X = int(std::nearbyint(x));  // to nearest, halves to even
  Y = 223;
  SetZ(-4);
}

void TLeska::Render() {
  TSurface* target = Engine()->TargetSurface();
  // The stretched rectangle, not Height, sets the drawn length; without a target surface nothing
  // is drawn.
  if (target) ImageItem->StretchPattern(*target, TRect{X, Y, X + Width, LineEndY}, 0);
}

}  // namespace tw
