/*
 * Builds one catch-list icon, taking its picture from the game list by position rather than by
 * name.
 */
#include "world/ToDoFish.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TToDoFish::TToDoFish(TSprite& parent, std::uint8_t index)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.ItemAt(index);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 0;
  Y = 0;
  SetZ(-1);
}

TToDoFish::~TToDoFish() {
  // Every slot holding this icon is emptied, so an icon stored twice leaves no dangling pointer.
  for (TToDoFish*& slot : game_.catchSlots)
    if (slot == this) slot = nullptr;
}

void TToDoFish::Render() {
  if (Shown) ImageItem->DrawPattern(*Engine()->TargetSurface(), X, Y, 0);
}

}  // namespace tw
