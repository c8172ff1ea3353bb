#pragma once
// THlp: one help page picture.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class THlp : public TImageSprite {
 public:
  // The picture "Hlp<helpPageNumber>" at (34, 174), depth 0; the page number is read now.
  explicit THlp(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~THlp() override;

 private:
  TGame& game_;
};

}  // namespace tw
