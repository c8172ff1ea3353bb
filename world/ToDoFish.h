#pragma once
// TToDoFish: the icon of one species in the catch list along the top of the level.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TToDoFish : public TImageSprite {
 public:
  // The game picture at 0-based position `index` (species s uses s + 20), at (0, 0), depth -1;
  // start-up places it. Throws the list's index error for a position past the end.
  TToDoFish(TSprite& parent, std::uint8_t index);
  // Clears the game's reference to this sprite if it still holds it.
  ~TToDoFish() override;
  // Draws pattern 0 at (X, Y) while Shown (the species is on this level's list).
  void Render() override;

  bool Shown = false;

 private:
  TGame& game_;
};

}  // namespace tw
