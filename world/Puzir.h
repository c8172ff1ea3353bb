#pragma once
// TPuzir: a bubble rising from the bottom and wobbling sideways about the column it started in.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TPuzir : public TImageSprite {
 public:
  // A bubble at a random x along the bottom (y 500).
  explicit TPuzir(TSprite& parent);

  // Dies outside play or at the surface (y 225); rises and wobbles unless the game waits.
  void Advance(int moveCount) override;

  std::uint8_t Wobble = 3;     // horizontal amplitude, 3..9
  std::uint16_t CentreX = 0;
  std::int8_t Step = 1;
  std::int8_t Rise = 1;        // pixels per frame, 1..3

 private:
  TGame& game_;
};

}  // namespace tw
