#pragma once
// TUdochka: the fishing rod. Its pattern shows the strain: 0 at rest, 1 reeling in, 2 reeling
// in with a catch; the boat sets FramePos.
#include "engine/ImageSprite.h"

namespace tw {

class TUdochka : public TImageSprite {
 public:
  // The rod at x, y 117, depth 0, on pattern 0 and not animating.
  TUdochka(TSprite& parent, int x);
  // Draws pattern FramePos at (X, Y).
  void Render() override;
};

}  // namespace tw
