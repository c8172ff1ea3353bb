#pragma once
// TPlayerTime: the level's time bar, stretched from x 187 to the share of time left (429 pixels
// when full) and blinking once 30 % or less is left.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TPlayerTime : public TImageSprite {
 public:
  // The "Time2" picture at (187, 579), depth -1, 1 pixel wide (the box only culls).
  explicit TPlayerTime(TSprite& parent);
  // Draws the bar for the time left; raises a time left below 1 to 1 in the game state.
  void Render() override;

  bool BlinkPhase = false;
  static constexpr int kLeft = 187;
  static constexpr int kTop = 579;
  static constexpr int kFullWidth = 429;

 private:
  TGame& game_;
};

}  // namespace tw
