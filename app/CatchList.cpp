/*
 * Turns a level number into a catch list held at entries 1..length, and prices what is left of a
 * game's list; add raises length before writing, so entry 0 stays unused.
 */
#include "app/CatchList.h"

#include <algorithm>

#include "world/CatchRules.h"

namespace tw {

TCatchListPlan CatchListForLevel(std::uint16_t level, const std::function<int(int)>& random) {
  TCatchListPlan plan;
  const int q = level / 3;
  const int r = level % 3;
  auto add = [&plan](int species, int count) {
    ++plan.length;
    plan.entries[plan.length] = {std::uint8_t(species), std::uint16_t(count)};
  };
  auto randomSpecies = [&random] { return 1 + random(10); };

  if (level <= 15) {
    if (r != 0) {
      const int n = 2 * q + r;
      // Level 7 gives q 2 and r 1, so n is 5: species 1 to 5 are wanted 5, 4, 3, 2 and 1 times.
      for (int c = 1; c <= n; ++c) add(c, n - c + 1);
    } else {
      add(q, 5 * q);
    }
  } else if (r == 1) {
    // Level 19 asks for 13 of each species: (19 - 16) / 3 * 3 + 10.
    for (int species = 1; species <= 10; ++species) add(species, (level - 16) / 3 * 3 + 10);
  } else if (r == 2) {
    for (int entry = 1; entry <= 3; ++entry) add(randomSpecies(), 2 * level);
  } else {
    add(randomSpecies(), 3 * level);
  }
  return plan;
}

std::uint16_t RemainingListValue(const TGame& game) {
  int value = 0;
  for (int i = 1; i <= std::min<int>(game.catchListLength, 10); ++i) {
    const TCatchEntry& entry = game.catchList[std::size_t(i)];
    value += entry.count * kSpeciesValues[entry.species % 11].points;
  }
  return std::uint16_t(value);
}

}  // namespace tw
