/*
 * Builds a seaweed from a named picture; each weed draws its own Delay, so neighbours can sway out
 * of step.
 */
#include "world/Vodorosl.h"

#include "world/Game.h"

namespace tw {

TVodorosl::TVodorosl(TSprite& parent, int x, int y, const std::string& pictureName)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName(pictureName);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = x;
  Y = y;
  SetZ(-5);
  FrameCount = ImageItem->PatternTotal();
  FrameLooped = true;
  Delay = std::uint8_t(game_.Random(5) + 10);
}

void TVodorosl::Advance(int moveCount) {
  // A Delay of 0 is skipped because moveCount % 0 would be undefined.
  if (game_.Timer2Running() || Delay == 0) return;
  if (moveCount % Delay != 0) return;
  FramePos = FramePos + 1 < FrameCount ? FramePos + 1 : 0;
}

}  // namespace tw
