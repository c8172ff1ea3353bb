#include "world/Volna.h"

#include "world/Game.h"

namespace tw {

TVolna::TVolna(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName("Volna");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = -1;
  Y = 183;
  SetZ(0);
  FrameCount = ImageItem->PatternTotal();
  FrameLooped = false;
  FrameSpeed = 0;
}

void TVolna::Advance(int /*moveCount*/) {
  if (game_.Timer2Running()) return;
  // The band is wider than the screen by more than 100 pixels, so either end of the swing
  // still covers the whole surface.
  if (X == -1) Step = -1;
  if (X == -100) Step = 1;
  X += Step;
}

}  // namespace tw
