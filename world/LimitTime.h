#pragma once
// TLimitTime: the frame around the level's time bar; it creates the bar and removes both.
#include "engine/ImageSprite.h"

namespace tw {

class TGame;
class TPlayerTime;

class TLimitTime : public TImageSprite {
 public:
  // The "Time1" picture at (187, 579), depth 0, and a new bar under the engine root.
  explicit TLimitTime(TSprite& parent);
  // Clears the game's reference to this sprite if it still holds it.
  ~TLimitTime() override;
  // Kills the bar and the time frame held by the game (this sprite), and forgets the frame.
  void Remove();

  TPlayerTime* Bar = nullptr;  // not owned: the engine owns every sprite

 private:
  TGame& game_;
};

}  // namespace tw
