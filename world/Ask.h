#pragma once
// TAsk: the question box behind the Yes/No questions and the text prompts.
#include <string>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TAsk : public TImageSprite {
 public:
  // The menu picture `name` at depth 5; placed by the scene current at creation: (220, 120)
  // for the "Exit?" and "ExitGame?" questions, (200, 187) for every other box. Set the scene
  // first.
  TAsk(TSprite& parent, const std::string& name);
  // Clears the game's reference to this sprite if it still holds it.
  ~TAsk() override;

 private:
  TGame& game_;
};

}  // namespace tw
