#pragma once
// TFonB: the background panel of a menu screen (options, scores, help, lobby, match room).
#include <string>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TFonB : public TImageSprite {
 public:
  // The menu picture `name` at (33, 128), depth -5; "FonHelp" sits at x 32, "FonMP", "FonMP2"
  // and "FonHScr" at y 129 to line up with their screens' drawn text.
  TFonB(TSprite& parent, const std::string& name);
  // Clears the game's reference to this sprite if it still holds it.
  ~TFonB() override;

 private:
  TGame& game_;
};

}  // namespace tw
