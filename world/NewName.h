#pragma once
// TNewName: the game's title over the main menu.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TNewName : public TImageSprite {
 public:
  // The "NewName" picture at (110, 33), depth -1.
  explicit TNewName(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~TNewName() override;

 private:
  TGame& game_;
};

}  // namespace tw
