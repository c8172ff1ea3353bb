#pragma once
// TVodorosl: a seaweed of a game background, swaying through its patterns at its own pace.
#include <cstdint>
#include <string>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TVodorosl : public TImageSprite {
 public:
  // The named picture at (x, y), behind everything but the background and the bubbles.
  TVodorosl(TSprite& parent, int x, int y, const std::string& pictureName);

  // One pattern further every Delay frames, except during the pause between levels.
  void Advance(int moveCount) override;

  std::uint8_t Delay = 10;  // frames between two patterns, 10..14

 private:
  TGame& game_;
};

}  // namespace tw
