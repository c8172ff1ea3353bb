/*
 * Builds a menu screen's panel from the menu picture list and, when it dies, clears any of the
 * game's panel slots still pointing at it.
 */
#include "world/FonB.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TFonB::TFonB(TSprite& parent, const std::string& name)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName(name);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = name == "FonHelp" ? 32 : 33;
  Y = (name == "FonMP" || name == "FonMP2" || name == "FonHScr") ? 129 : 128;
  SetZ(-5);
}

TFonB::~TFonB() {
  // All four slots are checked because one class serves every panel and the sprite does not record
  // which slot holds it.
  for (TFonB** slot : {&game_.optionsPanel, &game_.scoresPanel, &game_.helpPanel, &game_.lobbyPanel})
    if (*slot == this) *slot = nullptr;
}

}  // namespace tw
