#include "world/Puzir.h"

#include "world/Game.h"

namespace tw {

TPuzir::TPuzir(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName(game_.Random(2) == 0 ? "Puzir" : "Puziri");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  FrameCount = ImageItem->PatternTotal();
  X = game_.Random(760) + 20;
  Y = 500;
  SetZ(-6);
  CentreX = std::uint16_t(X);
  Wobble = std::uint8_t(game_.Random(7) + 3);
  Step = 1;
  Rise = std::int8_t(game_.Random(3) + 1);
}

void TPuzir::Advance(int /*moveCount*/) {
  // The scene comes before the pause: a bubble must not outlive the level into the exit question
  // or the menus just because the resume timer is running.
  if (game_.sceneName != Scene::Game) {
    Kill();
    return;
  }
  if (game_.Timer2Running()) return;
  if (CentreX + Wobble <= X)
    Step = -1;
  else if (X <= CentreX - Wobble)
    Step = 1;
  X += Step;
  Y -= Rise;
  if (Y <= 225) Kill();
}

}  // namespace tw
