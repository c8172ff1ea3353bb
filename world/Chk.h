#pragma once
// TChk: the "send to the world table" check box of the name-entry dialog.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TChk : public TImageSprite {
 public:
  // The "Chk" picture at (376, 365), depth 6, hidden until Shown is set.
  explicit TChk(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~TChk() override;
  // While Shown: pattern 1 when the score is to be submitted, pattern 0 when not.
  void Render() override;

  bool Shown = false;

 private:
  TGame& game_;
};

}  // namespace tw
