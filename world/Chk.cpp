/*
 * The name dialog's check box. Its pattern follows submitWorldScore, and the destructor clears the
 * game's pointer to it.
 */
#include "world/Chk.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TChk::TChk(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName("Chk");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 376;
  Y = 365;
  SetZ(6);
}

TChk::~TChk() {
  if (game_.submitCheckBox == this) game_.submitCheckBox = nullptr;
}

void TChk::Render() {
  // The setting is read on every frame, so a change shows on the next draw.
  if (Shown) ImageItem->DrawPattern(*Engine()->TargetSurface(), X, Y, game_.config.submitWorldScore ? 1 : 0);
}

}  // namespace tw
