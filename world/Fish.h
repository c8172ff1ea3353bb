#pragma once
// TFish: a fish that crosses the water from one edge to the other, flapping with a rest between
// strokes. A rising hook that touches it catches it (species 10 may also seize the hook by
// itself); a caught fish hangs rotated on the hook, follows it up and is landed above the water
// line, where the catcher's score, the level time and the catch list are updated.
//
// Fish are created by the spawner with all arguments zero (everything drawn at random) or, on a
// peer of a match, from the host's announcement with explicit arguments. A speed of 0 can only
// come from the network; such a fish stays where it entered and never animates, instead of
// dividing by zero.
#include <cstdint>

#include "engine/ImageSprite.h"

namespace tw {

class TGame;

class TFish : public TImageSprite {
 public:
  // speed, y, species and id all 0: a fish invented here; otherwise the announced fish.
  TFish(TSprite& parent, int speed, std::uint16_t y, std::uint8_t species, std::uint8_t id);
  // Clears every fishTable slot that still refers to this fish.
  ~TFish() override;

  // Swims, animates and tests the rising local hook; dies off screen, off the level or outside play.
  void Advance(int moveCount) override;
  // A rising hook (TKruk) catches the fish for the hook's owner.
  void HandleCollision(TSprite& other, bool& done) override;
  // Draws the fish; a caught one follows its catcher's hook and is landed above y 230.
  void Render() override;

  std::uint8_t Id = 0;        // network id 1..10, shared by all peers
  std::uint8_t Catcher = 0;   // index in players of the hook holding it
  std::int8_t Angle = 0;      // hanging rotation, 256 units per turn
  std::uint8_t PauseTicks = 0;
  std::uint8_t PauseCounter = 0;
  std::int8_t Speed = 0;      // X changes by 20 div Speed per frame; negative swims left
  bool Caught = false;
  bool FromRight = false;
  std::uint8_t Points = 0;
  double TimeBonus = 0.5;     // seconds added to the level time when landed
  std::uint8_t Species = 0;   // 1..10
  bool Bitten = false;        // species 10 took the hook itself: landing costs 50
  std::uint16_t Level = 0;    // levelNumber at creation

 private:
  void ChooseSpecies(std::uint8_t species);
  void BiteTest();
  void AnimationStep(int moveCount);
  void FollowHook();
  void Land();

  TGame& game_;
};

}  // namespace tw
