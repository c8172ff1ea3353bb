/*
 * Checks the scenery sprites: the wave band, rising bubbles, the background with the seaweed it
 * plants, and the seaweed's animation. Each test spawns sprites into the engine root, steps frames
 * and reads positions, depth, patterns and whether a sprite is still alive. Enabling Timer2 stands
 * for the pause between levels, during which scenery holds still, while a change of scene can
 * still remove a bubble.
 */
#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "world/Fon.h"
#include "world/Puzir.h"
#include "world/Vodorosl.h"
#include "world/Volna.h"

namespace tw {
namespace {

class Scenery : public test::TWorldFixture {
 protected:
  Scenery() { game.sceneName = Scene::Game; }
  // Only direct children of the root count; killed sprites stay there until FlushDead.
  bool Alive(const TSprite* sprite) const {
    const TSprite& root = game.DXSpriteEngine1.Root();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (&root.ChildAt(i) == sprite) return true;
    return false;
  }
};

TEST_F(Scenery, WaveBandTurnsAtMinusHundredAndMinusOne) {
  TVolna& band = Spawn<TVolna>(game.Root());
  EXPECT_EQ(band.Y, 183);
  EXPECT_EQ(band.Z(), 0);
  int lowest = band.X, highest = band.X;
  std::vector<int> turns;
  int previous = band.X, direction = 0;
  // Records the X just before each reversal to find where the band turns; 400 frames cover several
  // trips of 99 pixels.
  for (int i = 0; i < 400; ++i) {
    Frame();
    lowest = std::min(lowest, band.X);
    highest = std::max(highest, band.X);
    const int now = band.X - previous;
    ASSERT_EQ(std::abs(now), 1) << "one pixel per frame";
    if (direction != 0 && now != direction) turns.push_back(previous);
    direction = now;
    previous = band.X;
  }
  EXPECT_EQ(lowest, -100);
  EXPECT_EQ(highest, -1);
  ASSERT_GE(turns.size(), 3u);
  EXPECT_EQ(turns[0], -100);
  EXPECT_EQ(turns[1], -1);
  EXPECT_EQ(turns[2], -100);
  EXPECT_EQ(band.FramePos, 0);

  game.Timer2.SetEnabled(true);
  const int held = band.X;
  Frames(5);
  EXPECT_EQ(band.X, held) << "the band stands still between levels";
}

TEST_F(Scenery, BubbleSwaysAboutItsColumnAndDiesAtTheSurface) {
  for (int round = 0; round < 12; ++round) {
    TPuzir& bubble = Spawn<TPuzir>(game.Root());
    SCOPED_TRACE(testing::Message() << "wobble " << int(bubble.Wobble) << " rise " << int(bubble.Rise));
    ASSERT_GE(bubble.Wobble, 3);
    ASSERT_LE(bubble.Wobble, 9);
    ASSERT_GE(bubble.Rise, 1);
    ASSERT_LE(bubble.Rise, 3);
    EXPECT_GE(bubble.X, 20);
    EXPECT_LT(bubble.X, 780);
    EXPECT_EQ(bubble.Y, 500);
    EXPECT_EQ(bubble.Z(), -6);
    const int centre = bubble.CentreX, wobble = bubble.Wobble;
    // Rounds up. A Rise of 2 gives (275 + 1) / 2 = 138 frames from Y 500 to the surface at 225.
    const int lifetime = (500 - 225 + bubble.Rise - 1) / bubble.Rise;
    std::set<int> xs;
    int frames = 0;
    while (Alive(&bubble) && frames < 400) {
      if (!bubble.IsDead()) xs.insert(bubble.X);
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, lifetime);
    // Over its life the bubble reaches both extremes, centre minus and plus Wobble.
    EXPECT_EQ(*xs.begin(), centre - wobble);
    EXPECT_EQ(*xs.rbegin(), centre + wobble);
  }
}

TEST_F(Scenery, BubbleLeavesWithTheGameSceneEvenDuringThePause) {
  TPuzir& waiting = Spawn<TPuzir>(game.Root());
  const int y = waiting.Y;
  game.Timer2.SetEnabled(true);
  Frame();
  EXPECT_EQ(waiting.Y, y) << "a bubble waits while the game pauses";
  EXPECT_FALSE(waiting.IsDead());
  game.sceneName = Scene::ExitGame;
  Frame();
  EXPECT_FALSE(Alive(&waiting)) << "the exit question ends the bubbles although the pause runs";
}

TEST_F(Scenery, GameBackgroundsPlantTheirSeaweed) {
  struct Plant {
    const char* picture;
    int x, y;
  };
  struct Case {
    int kind;
    Plant weeds[3];
  };
  // The first two kinds still get a third weed, which is placed at -200, 0.
  const Case cases[] = {
      {1, {{"Vodorosl1", 78, 305}, {"Vodorosl1", 590, 312}, {"Vodorosl2", -200, 0}}},
      {2, {{"Vodorosl1", 622, 313}, {"Vodorosl2", 376, 417}, {"Vodorosl2", -200, 0}}},
      {3, {{"Vodorosl1", 179, 311}, {"Vodorosl1", 600, 314}, {"Vodorosl2", 321, 420}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TFon& fon = Spawn<TFon>(game.Root(), std::uint8_t(c.kind));
    EXPECT_EQ(fon.ImageItem, &game.DXImageList1.Items.ItemAt(c.kind));
    EXPECT_EQ(fon.Z(), -10);
    EXPECT_EQ(game.backgroundKind, c.kind);
    TVodorosl* weeds[3] = {fon.Weed1, fon.Weed2, fon.Weed3};
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(weeds[i], nullptr);
      EXPECT_EQ(weeds[i]->ImageItem->Name(), c.weeds[i].picture);
      EXPECT_EQ(weeds[i]->X, c.weeds[i].x);
      EXPECT_EQ(weeds[i]->Y, c.weeds[i].y);
      EXPECT_EQ(weeds[i]->Z(), -5);
      EXPECT_GE(weeds[i]->Delay, 10);
      EXPECT_LE(weeds[i]->Delay, 14);
    }
    // Kills the background together with its three weeds, so flushing empties the root.
    fon.KillWithWeeds();
    for (TVodorosl* weed : weeds) EXPECT_TRUE(weed->IsDead());
    EXPECT_TRUE(fon.IsDead());
    game.DXSpriteEngine1.FlushDead();
    EXPECT_EQ(game.DXSpriteEngine1.Root().SpriteCount(), 0);
  }
}

TEST_F(Scenery, MenuBackgroundHasNoSeaweedAndEndsAloneEvenWithKillWithWeeds) {
  game.backgroundKind = 2;
  // Kind 0 is the menu background; it plants no weeds and leaves backgroundKind as it was.
  TFon& menu = Spawn<TFon>(game.Root(), std::uint8_t(0));
  TPuzir& other = Spawn<TPuzir>(game.Root());
  EXPECT_EQ(menu.Weed1, nullptr);
  EXPECT_EQ(menu.Weed3, nullptr);
  EXPECT_EQ(game.backgroundKind, 2) << "the menu background is not a game background";
  menu.KillWithWeeds();
  game.DXSpriteEngine1.FlushDead();
  EXPECT_FALSE(Alive(&menu));
  EXPECT_TRUE(Alive(&other));
}

TEST_F(Scenery, SeaweedStepsEveryDelayFramesAndWraps) {
  TVodorosl& weed = Spawn<TVodorosl>(game.Root(), 10, 20, "Vodorosl1");
  weed.Delay = 12;
  ASSERT_GT(weed.FrameCount, 1);
  game.frameCounter = 0;
  std::vector<int> steps;
  // Over 12 × (FrameCount + 1) frames the weed steps FrameCount + 1 times, each time on a multiple
  // of 12. Starting from 0, it wraps round to pattern 1.
  for (int f = 1; f <= 12 * (weed.FrameCount + 1); ++f) {
    const int before = weed.FramePos;
    Frame();
    if (weed.FramePos != before) steps.push_back(game.frameCounter);
  }
  ASSERT_EQ(int(steps.size()), weed.FrameCount + 1);
  for (int s : steps) EXPECT_EQ(s % 12, 0);
  EXPECT_EQ(weed.FramePos, 1) << "after the last pattern it starts over";

  game.Timer2.SetEnabled(true);
  // The next frame makes the counter 24, a multiple of 12, yet during the pause the pattern stays.
  game.frameCounter = 23;
  Frame();
  EXPECT_EQ(weed.FramePos, 1) << "the seaweed rests between levels";
}

}  // namespace
}  // namespace tw
