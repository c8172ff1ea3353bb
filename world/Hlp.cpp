/*
 * Shows the help page picture for the game's current page number and clears the game's helpPage
 * slot when it dies.
 */
#include "world/Hlp.h"

#include <string>

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

THlp::THlp(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  // Page 2 loads "Hlp2"; changing helpPageNumber later changes nothing until a new sprite is made.
  ImageItem = &game_.DXImageList1.Items.FindByName("Hlp" + std::to_string(game_.helpPageNumber));
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 34;
  Y = 174;
  SetZ(0);
}

THlp::~THlp() {
  if (game_.helpPage == this) game_.helpPage = nullptr;
}

}  // namespace tw
