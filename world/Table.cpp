/*
 * Builds the hidden results board from the menu picture list; Render draws it into a fixed
 * rectangle rather than at X and Y, and destruction clears resultsBoard if it still points here.
 */
#include "world/Table.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TTable::TTable(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName("Table");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 30;
  Y = 90;
  SetZ(10);
  Visible = false;
}

TTable::~TTable() {
  if (game_.resultsBoard == this) game_.resultsBoard = nullptr;
}

void TTable::Render() {
  if (Visible) ImageItem->BlendPattern(*Engine()->TargetSurface(), TRect{50, 90, 750, 490}, 0, 200);
}

}  // namespace tw
