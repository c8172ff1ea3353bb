// Long play: an autoplayer runs game after game. The test command plays a few thousand frames;
// bench/soak.sh sets TARNWICK_SOAK_FRAMES for the long run under the sanitizers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Autoplayer.h"

namespace tw {
namespace {

int SoakFrames() {
  if (const char* frames = std::getenv("TARNWICK_SOAK_FRAMES")) return std::max(1, std::atoi(frames));
  return 3000;
}

TEST(Soak, GameAfterGameWithoutErrorsAndWithABoundedSpriteTree) {
  test::TFormHarness h;
  TForm1& form = h.Start();
  // Make every game end at the table now and then, whatever it scored.
  for (auto& entry : form.config.highScores) entry.Score = TMaskedScore::FromPlain(0);
  test::TAutoplayer player(h);

  const int frames = SoakFrames();
  int mostSprites = 0;
  for (int f = 0; f < frames; ++f) {
    player.Step();
    mostSprites = std::max(mostSprites, form.Root().ChildCount());
    // The records would grow without end over a long run.
    if (h.waves.calls.size() > 1000) h.waves.calls.clear();
    if (h.music.calls.size() > 1000) h.music.calls.clear();
    ASSERT_TRUE(h.messages.shown.empty()) << "frame " << f << ": " << h.messages.shown.front();
    ASSERT_FALSE(form.Terminated());
  }
  std::printf("soak: %d frames, %d games started, %d quit, %d names entered, %d pauses, level %d reached, "
              "at most %d sprites\n",
              frames, player.gamesStarted, player.gamesQuit, player.namesEntered, player.pauses,
              player.highestLevel, mostSprites);
  EXPECT_LE(mostSprites, 120);
  EXPECT_GE(player.gamesStarted, 1);
  if (frames >= 20000) {
    EXPECT_GE(player.gamesStarted, 5);
    EXPECT_GE(player.namesEntered, 1);
    EXPECT_GE(player.highestLevel, 2);
  }
}

}  // namespace
}  // namespace tw
