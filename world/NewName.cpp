/*
 * Sizes the title from its picture cell and pins it at a fixed spot; destruction empties
 * titleSprite, but only while it still points here.
 */
#include "world/NewName.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TNewName::TNewName(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName("NewName");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 110;
  Y = 33;
  SetZ(-1);
}

TNewName::~TNewName() {
  if (game_.titleSprite == this) game_.titleSprite = nullptr;
}

}  // namespace tw
