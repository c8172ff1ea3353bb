#pragma once
// TLeska: the fishing line, one pixel row of its picture stretched from Y down to LineEndY
// (the hook's top), so it grows and shrinks with the hook.
#include "engine/ImageSprite.h"

namespace tw {

class TLeska : public TImageSprite {
 public:
  // The line at x (rounded to the nearest integer), y 223, depth -4, 1 pixel high.
  TLeska(TSprite& parent, double x);
  // Draws pattern 0 stretched over (X, Y)-(X + Width, LineEndY).
  void Render() override;

  int LineEndY = 0;  // where the drawn line ends
};

}  // namespace tw
