#pragma once
// TKruk: the hook. Only a rising hook catches: fish and objects test it in their own step.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TKruk : public TImageSprite {
 public:
  // The hook at x (rounded to the nearest integer), y 225, depth -4.
  TKruk(TSprite& parent, double x);

  bool Rising = false;      // being reeled up
  std::uint8_t Owner = 0;   // Number of the player it belongs to
};

}  // namespace tw
