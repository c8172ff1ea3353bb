#pragma once
// TObjcts: a thing in the water the hook can pull out. Kinds 1..4 drift across like fish; kind 5
// lies on the bottom. Landed, an object adds or takes away points (kinds 1, 2, 3, 5) or level
// time (kinds 2, 4). Objects test collisions every frame; only a rising hook takes them.
//
// A speed of 0 (only possible from the network) leaves a drifting object where it entered and
// never animates it, instead of dividing by zero.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TObjcts : public TImageSprite {
 public:
  // All arguments 0: an object invented here; otherwise the announced one, pos being its Y
  // (its X for kind 5).
  TObjcts(TSprite& parent, int speed, std::uint16_t pos, std::uint8_t kind, std::uint8_t id);
  // Clears every objectTable slot that still refers to this object.
  ~TObjcts() override;

  // Drifts, animates and tests collisions; a caught object follows its hook and is landed above
  // y 230; dies off screen, off the level or outside play.
  void Advance(int moveCount) override;
  // A rising hook (TKruk) catches the object for the hook's owner.
  void HandleCollision(TSprite& other, bool& done) override;

  std::int8_t Speed = 0;          // X changes by 25 div Speed per frame (kind 5: 2, not moving)
  bool Caught = false;
  std::int32_t TimeEffect = 0;    // whole seconds added to the level time when landed
  std::int32_t Points = 0;        // score change when landed
  std::uint16_t Level = 0;        // levelNumber at creation
  std::uint8_t Kind = 0;          // 1..5
  std::uint8_t Id = 0;            // network id 1..100
  std::uint8_t Catcher = 0;       // index in players of the hook holding it

 private:
  void FollowHook();
  void Land();
  void AnimationStep(int moveCount);

  TGame& game_;
};

}  // namespace tw
