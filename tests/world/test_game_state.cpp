/*
 * Checks game-level services on the bare fixture: Random repeats from a seed and stays in range,
 * effects play only with sound on while stopping all still goes through, and the engine's root
 * hands back the game.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"

namespace tw {
namespace {

using GameState = test::TWorldFixture;

TEST_F(GameState, RandomIsRepeatableFromASeedAndStaysInRange) {
  game.Randomize(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(game.Random(10));
  game.Randomize(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(game.Random(10), first[std::size_t(i)]);
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 10);
  }
  // Bounds of zero or below give 0.
  EXPECT_EQ(game.Random(0), 0);
  EXPECT_EQ(game.Random(-3), 0);
}

TEST_F(GameState, EffectsPlayOnlyWithSoundOnButAlwaysStopAll) {
  game.PlayWave("Poimal");
  game.config.soundOn = false;
  game.PlayWave("Up");
  game.StopWave("Up");
  game.stopAllSounds();
  EXPECT_EQ(waves.calls, (std::vector<std::string>{"play Poimal", "stop all"}));
}

TEST_F(GameState, SpritesReachTheGameThroughTheirEngine) {
  EXPECT_EQ(&game.DXSpriteEngine1.Root().ContextAs<TGame>(), &game);
}

}  // namespace
}  // namespace tw
