#include "world/Spawner.h"

#include <array>
#include <cstddef>

#include "world/Fish.h"
#include "world/Objcts.h"
#include "world/Puzir.h"

namespace tw {

namespace {

// The first free slot of a spawner table, 0 when all ten are taken. Slots empty themselves when
// their sprite dies, so a free slot never cuts a live sprite off its id lookup.
template <class T>
std::size_t FreeSlot(const std::array<T*, 11>& table) {
  for (std::size_t slot = 1; slot <= 10; ++slot)
    if (!table[slot]) return slot;
  return 0;
}

}  // namespace

bool SpawnerRuns(const TGame& game) {
  // A match's exit question stops nothing (a single game's is asked with Timer2 running).
  const bool inLevel = game.sceneName == Scene::Game || game.sceneName == Scene::ExitGame;
  return inLevel && !game.Timer2Running();
}

void RunSpawner(TGame& game) {
  if (game.InventsWorld()) {
    if (game.Random(50) == 0 && game.fishCount < 10) {
      if (std::size_t slot = FreeSlot(game.fishTable)) {
        ++game.fishCount;
        game.fishTable[slot] = &Spawn<TFish>(game.Root(), 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
      }
    }
    if (game.Random(200) == 0 && game.objectCount < 10) {
      if (std::size_t slot = FreeSlot(game.objectTable)) {
        ++game.objectCount;
        game.objectTable[slot] = &Spawn<TObjcts>(game.Root(), 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
      }
    }
  }
  if (game.Random(400) == 0) Spawn<TPuzir>(game.Root());
}

}  // namespace tw
