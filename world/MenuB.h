#pragma once
// TMenuB: a menu button. The screen's background picture already shows the button at rest;
// this sprite draws the lit version over it, only while Highlighted.
#include <cstdint>
#include <string>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TMenuB : public TImageSprite {
 public:
  // The menu picture `name` at (x, y), depth 0. Throws when the picture is missing.
  TMenuB(TSprite& parent, std::uint16_t x, std::uint16_t y, const std::string& name);
  // Clears the game's reference to this sprite if it still holds it.
  ~TMenuB() override;
  // Draws pattern 0 at (X, Y) while Highlighted; nothing otherwise.
  void Render() override;

  bool Highlighted = false;

 private:
  TGame& game_;
};

}  // namespace tw
