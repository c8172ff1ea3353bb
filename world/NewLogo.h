#pragma once
// TNewLogo: the makers' logo in the main menu's lower right corner.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TNewLogo : public TImageSprite {
 public:
  // The "NewLogo" picture at (593, 535), depth -1.
  explicit TNewLogo(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~TNewLogo() override;

 private:
  TGame& game_;
};

}  // namespace tw
