#pragma once
// TTable: the translucent board under the match results.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TTable : public TImageSprite {
 public:
  // The "Table" picture at (30, 90), depth 10, created hidden; the end of a match shows it.
  explicit TTable(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~TTable() override;
  // Blends pattern 0 at alpha 200 into (50, 90)-(750, 490); the sprite's own box only decides
  // whether it is drawn at all.
  void Render() override;

 private:
  TGame& game_;
};

}  // namespace tw
