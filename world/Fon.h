#pragma once
// TFon: the full-screen background. Kind 0 is the menus' background (no seaweed); kinds 1..3 are
// the game's, each with three seaweed sprites (an off-screen placeholder fills the third slot of
// the backgrounds that show only two).
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;
class TVodorosl;

class TFon : public TImageSprite {
 public:
  // Picture at position kind of DXImageList1; kinds 1..3 also plant their seaweed and become
  // backgroundKind.
  TFon(TSprite& parent, std::uint8_t kind);
  // Clears the game's background reference when it still names this one.
  ~TFon() override;

  // Kills the seaweed slots that hold a sprite, then the background itself.
  void KillWithWeeds();

  TVodorosl* Weed1 = nullptr;
  TVodorosl* Weed2 = nullptr;
  TVodorosl* Weed3 = nullptr;
};

}  // namespace tw
