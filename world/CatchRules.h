#pragma once
// What a catch is worth and what landing it does. The sprites only notice that their catch came
// out of the water; the points and time of every species and object kind, and what a landed
// catch changes in the game (counters, score, time, catch list, the end of the level), are
// decided here.
#include <array>
#include <cstdint>

namespace tw {

class TGame;

// Points and level time a fish of one species brings.
struct TSpeciesValue {
  std::int32_t points;
  double seconds;
};

// Species 1..10 (entry 0 unused).
inline constexpr std::array<TSpeciesValue, 11> kSpeciesValues{{
    {0, 0.0},
    {10, 0.5}, {10, 0.5}, {10, 0.5}, {10, 0.5}, {10, 0.5},
    {20, 0.5}, {50, 0.5}, {50, 0.5}, {100, 0.5}, {100, 0.5},
}};

// A species-10 fish that seized the hook by itself costs this instead of its points.
inline constexpr std::int32_t kBittenPoints = -50;

// Points and whole seconds an object brings.
struct TObjectValue {
  std::int32_t points;
  std::int32_t seconds;
};

// What an object of kind 1..5 brings in a level of levelTimeLimit seconds: kinds 2 and 4 take
// away or add a tenth of it (rounded toward zero). Any other kind brings nothing.
TObjectValue ObjectValue(std::uint8_t kind, std::int32_t levelTimeLimit);

// A catch that has just come out of the water.
struct TLandedCatch {
  bool fish = false;          // a fish; otherwise an object
  std::uint8_t catcher = 0;   // players index of the hook that brought it up
  std::int32_t points = 0;
  double seconds = 0.0;       // level time it adds (negative: takes away)
  std::uint8_t species = 0;   // fish: 1..10
  bool thisLevel = false;     // fish: created during the current level
  bool onBottom = false;      // object: one that lay on the bottom (kind 5)
};

// The catch was landed. A fish counts only for its catcher's own copy of the game: the score,
// the time, the catch list and, once the list is complete, the end of the level. An object is
// landed alike on every copy of a match, so they all keep the same scores and time.
void CatchLanded(TGame& game, const TLandedCatch& landed);

// Adds seconds to the level's time (a negative amount takes time away), but never past the
// level's limit: a catch that would go past it sets the time to exactly the limit.
void AddLevelTime(TGame& game, double seconds);

}  // namespace tw
