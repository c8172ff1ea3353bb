/*
 * Builds a menu button from a named menu picture; it draws only while highlighted and clears its
 * screenButtons slots when it dies.
 */
#include "world/MenuB.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TMenuB::TMenuB(TSprite& parent, std::uint16_t x, std::uint16_t y, const std::string& name)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName(name);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = x;
  Y = y;
  SetZ(0);
}

TMenuB::~TMenuB() {
  // Every slot is checked, so a button stored in several slots is cleared from each one.
  for (TMenuB*& slot : game_.screenButtons)
    if (slot == this) slot = nullptr;
}

void TMenuB::Render() {
  // When Highlighted is false nothing is drawn, so the button is visible only while highlighted.
  if (Highlighted) ImageItem->DrawPattern(*Engine()->TargetSurface(), X, Y, 0);
}

}  // namespace tw
