#pragma once
// The catch list a level asks for. Levels 1 to 15 climb through a fixed ladder (each third level
// a single species in bulk, the others a falling staircase of species 1, 2, ...); from level 16
// on every third level asks for all ten species and the other two draw theirs at random, so
// the same species may stand in several entries.
#include <array>
#include <cstdint>
#include <functional>

#include "world/Game.h"

namespace tw {

struct TCatchListPlan {
  std::array<TCatchEntry, 11> entries{};  // 1..length in use
  std::uint8_t length = 0;
};

// The list of level `level` (1 and up); `random(n)` gives a uniform integer below n and is asked
// only for the random rows, once per entry in entry order.
TCatchListPlan CatchListForLevel(std::uint16_t level, const std::function<int(int)>& random);

// Points the game's unfinished catch list is worth: what a match charges a member whose level
// ended before its list was done.
std::uint16_t RemainingListValue(const TGame& game);

}  // namespace tw
