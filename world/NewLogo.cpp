/*
 * Sizes the logo from its picture cell and pins it at a fixed spot; destruction empties
 * logoSprite, but only while it still points here.
 */
#include "world/NewLogo.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TNewLogo::TNewLogo(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName("NewLogo");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 593;
  Y = 535;
  SetZ(-1);
}

TNewLogo::~TNewLogo() {
  if (game_.logoSprite == this) game_.logoSprite = nullptr;
}

}  // namespace tw
