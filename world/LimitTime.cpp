/*
 * Shows the time frame, creates its bar, and removes both together.
 */
#include "world/LimitTime.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"
#include "world/PlayerTime.h"

namespace tw {

TLimitTime::TLimitTime(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName("Time1");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 187;
  Y = 579;
  SetZ(0);
  // The bar goes under the engine root, not under parent, so Remove must kill it separately.
  Bar = &Spawn<TPlayerTime>(game_.Root());
}

TLimitTime::~TLimitTime() {
  if (game_.timeFrame == this) game_.timeFrame = nullptr;
}

void TLimitTime::Remove() {
  // Bar is always set by the constructor, because Spawn returns a reference.
  Bar->Kill();
  Kill();
}

}  // namespace tw
