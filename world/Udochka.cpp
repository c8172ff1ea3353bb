/*
 * Builds the rod from its picture with FrameSpeed 0; Render draws whatever FramePos the boat has
 * set.
 */
#include "world/Udochka.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TUdochka::TUdochka(TSprite& parent, int x) : TImageSprite(parent) {
  ImageItem = &Engine()->ContextAs<TGame>().GameImgs.Items.FindByName("Udochka");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  FrameCount = ImageItem->PatternTotal();
  FramePos = 0;
  FrameSpeed = 0;
  X = x;
  Y = 117;
  SetZ(0);
}

void TUdochka::Render() {
  TSurface* target = Engine()->TargetSurface();
  // With no target surface, nothing is drawn this frame.
  if (target) ImageItem->DrawPattern(*target, X, Y, FramePos);
}

}  // namespace tw
