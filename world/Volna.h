#pragma once
// TVolna: the band of waves at the water surface, sliding left one pixel per frame from x -1 to
// -100 and back.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TVolna : public TImageSprite {
 public:
  // The band at (-1, 183), moving left first.
  explicit TVolna(TSprite& parent);

  // Slides one pixel, turning at x -100 and x -1; still during the pause between levels.
  void Advance(int moveCount) override;

  std::int8_t Step = -1;

 private:
  TGame& game_;
};

}  // namespace tw
