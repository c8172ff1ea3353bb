/*
 * Drives TFish through the headless world fixture. Each test spawns fish either as this game
 * invents them (NewFish) or as a peer rebuilds them from a host's announcement (AnnouncedFish). It
 * then runs engine frames, or calls HandleCollision and DrawAll directly, and checks position,
 * animation, catching, landing and the game's bookkeeping. Fish are killed and flushed between
 * cases, so no case inherits sprites from the one before. TFishMatch stands in as the match link
 * wherever a test must see what is announced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Player.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

// Records what the fish tell the other members of a match.
class TFishMatch : public TQuietMatchLink {
 public:
  // Always reports an open session, so only host and game.singlePlayer change what the fish send.
  bool SessionOpen() const override { return true; }
  bool IsHost() const override { return host; }
  // Each announcement is stored as one space-separated string, so tests compare whole messages.
  // The 8-bit fields promote to int in to_string, so a negative speed prints with its minus sign.
  void FishSpawn(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed) override {
    sent.push_back("spawn " + std::to_string(id) + " " + std::to_string(species) + " " + std::to_string(y) + " " +
                   std::to_string(speed));
  }
  void FishHooked(std::uint8_t id) override { sent.push_back("hooked " + std::to_string(id)); }
  // Starts on the host side; a test sets it to false to play a peer.
  bool host = true;
  std::vector<std::string> sent;
};

class FishTest : public test::TWorldFixture {
 protected:
  // Level 1 in the game scene, an 11-second limit with 600 hundredths (6 seconds) left, and a
  // one-entry catch list of species 1 with one to catch. Catch-list entries are indexed from 1.
  FishTest() {
    game.sceneName = Scene::Game;
    game.levelNumber = 1;
    game.levelTimeLimit = 11;
    game.timeLeft = 600;
    game.catchListLength = 1;
    game.catchList[1] = {1, 1};
  }
  // Resetting nextPlayerNumber before the spawn makes this player number 0. Registering it in
  // players[0] makes it the local catcher the fish credit.
  TPlayer& NewPlayer() {
    game.nextPlayerNumber = 0;
    TPlayer& p = Spawn<TPlayer>(game.Root());
    game.players[0] = &p;
    return p;
  }
  // A fish as this game invents it, of a chosen species.
  TFish& NewFish(int species) { return Spawn<TFish>(game.Root(), 0, std::uint16_t(0), std::uint8_t(species), std::uint8_t(0)); }
  // A fish as a peer builds it from the host's announcement.
  TFish& AnnouncedFish(int speed, int y, int species, int id) {
    // Leaving single-player mode first is what makes the fish keep the passed speed, y, species
    // and id, as AnnouncedFishTakesTheHostsValues checks.
    game.singlePlayer = false;
    return Spawn<TFish>(game.Root(), speed, std::uint16_t(y), std::uint8_t(species), std::uint8_t(id));
  }
  // Searches only the root's direct children. A killed fish therefore still counts as alive until
  // FlushDead removes it.
  bool Alive(const TSprite* sprite) const {
    const TSprite& root = game.DXSpriteEngine1.Root();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (&root.ChildAt(i) == sprite) return true;
    return false;
  }
  // Hangs the fish on the local hook the way a rising hook does.
  void Hook(TFish& fish, TPlayer& player) {
    // HandleCollision catches only with a rising hook, so the flag is set before the call. done is
    // the engine's out-parameter and is not read here.
    player.Hook->Rising = true;
    bool done = false;
    fish.HandleCollision(*player.Hook, done);
    // An ASSERT in a helper returns only from Hook, so a caller carries on after a failed catch.
    ASSERT_TRUE(fish.Caught);
  }
  // Frees the sprites killed since the last flush without moving or drawing anything.
  void Flush() { game.DXSpriteEngine1.FlushDead(); }
};

TEST_F(FishTest, InventedFishEntersAtAnEdgeWithItsSpeciesTraits) {
  struct Traits {
    int points, pauseTicks;
  };
  // Index 0 is unused, so species numbers index the table directly. Each pair is the points and
  // the pause ticks for species 1 to 10.
  const std::array<Traits, 11> table{{{0, 0}, {10, 2}, {10, 2}, {10, 2}, {10, 2}, {10, 2}, {20, 1}, {50, 1}, {50, 0},
                                      {100, 2}, {100, 0}}};
  bool sawLeft = false, sawRight = false;
  // Three rounds of ten random sides make it very likely both entry sides appear, which the final
  // check requires.
  for (int round = 0; round < 3; ++round) {
    for (int species = 1; species <= 10; ++species) {
      SCOPED_TRACE(species);
      TFish& fish = NewFish(species);
      EXPECT_EQ(fish.Species, species);
      EXPECT_EQ(fish.Points, table[species].points);
      EXPECT_EQ(fish.PauseTicks, table[species].pauseTicks);
      EXPECT_EQ(fish.Z(), -1);
      EXPECT_EQ(fish.Level, 1);
      EXPECT_EQ(fish.TimeBonus, 0.5);
      // The speed's magnitude stays within 3 to 9, and its sign picks the side: negative means
      // entering from the right.
      const int magnitude = std::abs(int(fish.Speed));
      EXPECT_GE(magnitude, 3);
      EXPECT_LE(magnitude, 9);
      EXPECT_EQ(fish.FromRight, fish.Speed < 0);
      const std::string picture = (fish.FromRight ? "R" : "L") + std::to_string(species) + "Fish";
      EXPECT_EQ(fish.ImageItem->Name(), picture);
      EXPECT_EQ(fish.Width, fish.ImageItem->CellWidth());
      // Each fish starts 5 pixels off screen: x 805 on the right, or with its right edge 5 pixels
      // left of 0 on the left. A fish 52 wide starts at x -57.
      EXPECT_EQ(fish.X, fish.FromRight ? 805 : -fish.Width - 5);
      // Species 8 always swims at y 500. The others are placed so their whole body lies between y
      // 230 and 530.
      if (species == 8) {
        EXPECT_EQ(fish.Y, 500);
      } else {
        EXPECT_GE(fish.Y, 230);
        EXPECT_LT(fish.Y, 530 - fish.Height);
      }
      (fish.FromRight ? sawRight : sawLeft) = true;
      // Killed and flushed so the next species is spawned into a root without leftovers.
      fish.Kill();
      Flush();
    }
  }
  EXPECT_TRUE(sawLeft && sawRight);
}

TEST_F(FishTest, AnnouncedFishTakesTheHostsValues) {
  struct Case {
    int speed, y, species, id;
    bool fromRight;
    int expectY;
  };
  const Case cases[] = {
      {5, 300, 3, 7, false, 300},
      {-4, 410, 6, 2, true, 410},
      {7, 260, 8, 9, false, 500},  // the bottom fish always swims at 500
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.species);
    // These spawns go through the peer path, and the third case shows that even a host-given y is
    // overridden for species 8.
    TFish& fish = AnnouncedFish(c.speed, c.y, c.species, c.id);
    EXPECT_EQ(fish.Speed, c.speed);
    EXPECT_EQ(fish.Id, c.id);
    EXPECT_EQ(fish.Species, c.species);
    EXPECT_EQ(fish.FromRight, c.fromRight);
    EXPECT_EQ(fish.X, c.fromRight ? 805 : -fish.Width - 5);
    EXPECT_EQ(fish.Y, c.expectY);
  }
  EXPECT_EQ(game.nextFishId, 0) << "a peer hands out no ids of its own";
}

TEST_F(FishTest, AnnouncedSpeciesOutOfRangeIsRedrawnWithoutTouchingTheCatchList) {
  game.catchListLength = 2;
  game.catchList[1] = {4, 2};
  game.catchList[2] = {7, 1};
  // Species 200 is outside 1 to 10. The fish must pick a valid species on its own and leave the
  // catch list as given.
  TFish& fish = AnnouncedFish(5, 300, 200, 1);
  EXPECT_GE(fish.Species, 1);
  EXPECT_LE(fish.Species, 10);
  EXPECT_EQ(game.catchList[1].species, 4);
  EXPECT_EQ(game.catchList[1].count, 2);
}

TEST_F(FishTest, SpawnedSpeciesComeFromTheCatchListLaterEntriesLessOften) {
  game.catchListLength = 10;
  for (int i = 1; i <= 10; ++i) game.catchList[i] = {std::uint8_t(11 - i), 1};  // entry 1 is species 10
  std::array<int, 11> seen{};
  // 3000 draws keep the bounds well clear of the expected shares: about 390 against 360 for the
  // first entries, and about 135 against 180 for the last.
  for (int n = 0; n < 3000; ++n) {
    // Species 0 asks the game to choose from the catch list.
    TFish& fish = NewFish(0);
    ++seen[fish.Species];
    fish.Kill();
    Flush();
  }
  // Entries 1..5 come up about 13% of the time each, entries 9 and 10 about 4.5% (a plain
  // uniform draw would give 10% to all).
  for (int entry = 1; entry <= 5; ++entry) EXPECT_GT(seen[11 - entry], 3000 * 12 / 100) << entry;
  // seen[11 - entry] turns an entry number back into its species, since entry i holds species 11 -
  // i.
  for (int entry = 9; entry <= 10; ++entry) EXPECT_LT(seen[11 - entry], 3000 * 6 / 100) << entry;

  // An empty list yields a random species and puts species 1 (3 to catch) into entry 1.
  game.catchListLength = 0;
  // Clearing the array as well as the length leaves no stale entry behind.
  game.catchList = {};
  TFish& stray = NewFish(0);
  EXPECT_GE(stray.Species, 1);
  EXPECT_LE(stray.Species, 10);
  EXPECT_EQ(game.catchList[1].species, 1);
  EXPECT_EQ(game.catchList[1].count, 3);
}

TEST_F(FishTest, IdsCycleOneToTenPassingOverIdsOfLiveFish) {
  std::vector<TFish*> fish;
  for (int i = 1; i <= 10; ++i) {
    fish.push_back(&NewFish(1));
    // Ten fresh fish take ids 1 to 10 in spawn order.
    EXPECT_EQ(fish.back()->Id, i);
  }
  // Fish 4 leaves; the next id after 10 would be 1, which fish 1 still wears.
  fish[3]->Kill();
  Flush();
  // fish[3] wore id 4. Ids 1 to 3 are still live, so after 10 the search wraps and settles on 4.
  TFish& next = NewFish(1);
  EXPECT_EQ(next.Id, 4);
  EXPECT_EQ(game.FishById(4), &next);
  EXPECT_EQ(game.FishById(1), fish[0]);
}

TEST_F(FishTest, FishByIdFindsOnlyLiveFishAndSlotsNeverDangle) {
  // Slots are filled by hand. The three fresh fish take ids 1 to 3, so slot and id match.
  for (int slot = 1; slot <= 3; ++slot) game.fishTable[slot] = &NewFish(1);
  TFish* second = game.fishTable[2];
  second->Kill();
  EXPECT_EQ(game.FishById(2), nullptr) << "a killed fish is not found before it is freed";
  // Freeing the killed fish must clear the slot that names it.
  Flush();
  EXPECT_EQ(game.fishTable[2], nullptr);
  EXPECT_EQ(game.fishTable[1]->Id, 1);

  // A spawn into a slot that still names a live fish must not hide that fish from lookups,
  // and the overwritten fish's death must not clear the newcomer's slot.
  TFish* first = game.fishTable[1];
  // Overwriting slot 1 while its fish still lives mimics two fish claiming one slot.
  game.fishTable[1] = &NewFish(1);
  TFish* newcomer = game.fishTable[1];
  EXPECT_EQ(game.FishById(first->Id), first);
  first->Kill();
  Flush();
  EXPECT_EQ(game.fishTable[1], newcomer);
  EXPECT_EQ(game.FishById(newcomer->Id), newcomer);
}

TEST_F(FishTest, SwimsTwentyDivSpeedAndLeavesPastEitherEdge) {
  const int speeds[] = {3, 7, 9, -3, -8, -9};
  for (int speed : speeds) {
    SCOPED_TRACE(speed);
    TFish& fish = NewFish(1);
    fish.Speed = std::int8_t(speed);
    fish.X = 300;
    Frame();
    // The step per frame is 20 / speed in integer division: 20/3 = 6, 20/7 = 2, 20/9 = 2. Negative
    // speeds truncate toward zero, so -20/3 = -6.
    EXPECT_EQ(fish.X, 300 + 20 / speed);
    fish.Kill();
    Flush();
  }

  // NewFish leaves fishCount as it is, so it is set to 1 here and leaving the screen must bring it
  // back to 0.
  game.fishCount = 1;
  TFish& right = NewFish(1);
  right.Speed = 3;
  // 814 + 6 = 820 and the fish is still present. The next step to 826 takes it out.
  right.X = 814;
  Frame();
  EXPECT_EQ(right.X, 820);
  EXPECT_TRUE(Alive(&right));
  Frame();
  EXPECT_FALSE(Alive(&right));
  EXPECT_EQ(game.fishCount, 0);

  TFish& left = NewFish(1);
  left.Speed = -3;
  // Already 20 pixels beyond its own width off the left edge, it leaves on the first frame. With
  // the count already at 0, the count must stay there.
  left.X = -left.Width - 20;
  Frame();
  EXPECT_FALSE(Alive(&left));
  EXPECT_EQ(game.fishCount, 0) << "the count never goes below zero";
}

TEST_F(FishTest, ZeroSpeedFromTheNetworkNeverCrashes) {
  // 256 and -256 are 0 once held in the 8-bit speed.
  for (int speed : {0, 256, -256}) {
    SCOPED_TRACE(speed);
    // With speed 0 the step 20 / speed has no value. The fish must hold its X and its first
    // pattern for 30 frames.
    TFish& fish = AnnouncedFish(speed, 300, 2, 3);
    EXPECT_EQ(fish.Speed, 0);
    const int x = fish.X;
    Frames(30);
    EXPECT_EQ(fish.X, x);
    EXPECT_EQ(fish.FramePos, 0);
    fish.Kill();
    Flush();
  }
}

TEST_F(FishTest, RestsOnPatternZeroBetweenStrokes) {
  TFish& fish = NewFish(1);  // rests 2 ticks
  fish.Speed = 3;           // an animation tick every 4 frames
  ASSERT_GE(fish.FrameCount, 3);
  // With the counter at 0, the ticks fall on frames divisible by 4.
  game.frameCounter = 0;
  std::vector<int> ticks;
  // Enough frames for two full strokes and more: 4 frames a tick, times 2 rounds, times FrameCount
  // + 2 ticks.
  for (int f = 1; f <= 4 * 2 * (fish.FrameCount + 2); ++f) {
    // X is reset each frame so the fish never swims off and is removed.
    fish.X = 300;
    const int before = fish.FramePos;
    Frame();
    if (game.frameCounter % 4 == 0)
      ticks.push_back(fish.FramePos);
    else
      ASSERT_EQ(fish.FramePos, before) << "no step between ticks";
  }
  // Each stroke: pattern 0 for PauseTicks + 1 ticks, then patterns 1..last one tick each.
  std::vector<int> expected;
  // The opening rest shows two ticks of pattern 0; each rest after a stroke shows three.
  expected.push_back(0);
  expected.push_back(0);
  for (int round = 0; round < 2; ++round) {
    for (int p = 1; p < fish.FrameCount; ++p) expected.push_back(p);
    for (int rest = 0; rest < 3; ++rest) expected.push_back(0);
  }
  // Trimmed to the ticks actually recorded, so the expected tail beyond the run is not compared.
  expected.resize(ticks.size());
  EXPECT_EQ(ticks, expected);
}

TEST_F(FishTest, LeavesWithTheSceneOrTheLevelAndWaitsDuringThePause) {
  TFish& paused = NewFish(1);
  paused.X = 300;
  // With Timer2 enabled the fish must hold still.
  game.Timer2.SetEnabled(true);
  Frame();
  EXPECT_EQ(paused.X, 300);
  game.sceneName = Scene::ExitGame;
  Frame();
  EXPECT_TRUE(Alive(&paused)) << "the exit question keeps the level";
  game.Timer2.SetEnabled(false);

  struct Case {
    TScene scene;
    int level;
  };
  // A fish made in the game scene on level 1 must remove itself on the next frame once the scene
  // becomes the menu or game over, or the level moves on.
  for (const Case& c : {Case{Scene::Menu, 1}, Case{Scene::GameOver, 1}, Case{Scene::Game, 2}}) {
    SCOPED_TRACE(c.scene);
    game.sceneName = Scene::Game;
    game.levelNumber = 1;
    TFish& fish = NewFish(1);
    // The scene and level change only after the spawn, so the fish was made for level 1 of the
    // game scene.
    game.sceneName = c.scene;
    game.levelNumber = std::uint16_t(c.level);
    Frame();
    EXPECT_FALSE(Alive(&fish));
  }
}

TEST_F(FishTest, OnlyARisingHookCatchesThenTheFishIsLandedAboveTheWaterLine) {
  TPlayer& player = NewPlayer();
  game.fishCount = 1;
  TFish& fish = NewFish(1);
  fish.Speed = 9;  // two pixels a frame
  fish.X = 210;
  fish.Y = 300;
  fish.FramePos = 0;

  // Down through the fish: a falling hook takes nothing.
  game.leftButtonDown = true;
  // Holding the button for 17 frames lowers the hook to y 327, past the fish at y 300, and the
  // fish must not be caught.
  for (int f = 0; f < 17; ++f) {
    Frame();
    ASSERT_FALSE(fish.Caught) << "frame " << f;
  }
  EXPECT_EQ(player.Hook->Y, 327);

  // Reeled up through it: caught.
  game.leftButtonDown = false;
  // frames counts across both loops, so the whole catch and landing must fit in 60 frames.
  int frames = 0;
  while (!fish.Caught && frames < 10) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(fish.Caught);
  EXPECT_TRUE(player.Hook->Rising);
  EXPECT_TRUE(player.HasCatch);
  // Species 1 is worth 10 points, which appear in the popup value the moment it is hooked.
  EXPECT_EQ(game.scorePopupValue, 10);
  EXPECT_GE(fish.Angle, -69);
  EXPECT_LE(fish.Angle, -60);

  // It rides the hook up and is landed once above y 230.
  while (Alive(&fish) && frames < 60) {
    Frame();
    ++frames;
    // Between its kill and the flush the fish need not follow, so only a live fish that has not
    // been killed is compared.
    if (Alive(&fish) && !fish.IsDead()) {
      EXPECT_EQ(fish.Y, player.Hook->Y);
    }
  }
  ASSERT_FALSE(Alive(&fish));
  // The hook ends at y 225, above the water line at y 230 where the fish is landed.
  EXPECT_EQ(player.Hook->Y, 225);
  EXPECT_EQ(player.Score.Plain(), 10u);
  // 600 plus 50 hundredths for landing.
  EXPECT_EQ(game.timeLeft, 650);
  EXPECT_EQ(game.fishCount, 0);
  // The only entry, species 1 with one to catch, drops to 0, which completes the list.
  EXPECT_EQ(game.catchList[1].count, 0);
  EXPECT_EQ(game.completedEntries, 1);
  EXPECT_TRUE(game.scorePopupActive);
  EXPECT_TRUE(game.catchSoundPending);
  EXPECT_EQ(game.scorePopupY, player.Float->Y);
  // The list is complete: the clock stops and the bonus count begins.
  EXPECT_FALSE(game.Timer1.Enabled());
  EXPECT_TRUE(game.Timer2.Enabled());
  EXPECT_TRUE(game.Timer4.Enabled());
  // TRecordedWaves records a stop of every sound as "stop all".
  EXPECT_NE(std::find(waves.calls.begin(), waves.calls.end(), "stop all"), waves.calls.end());
}

TEST_F(FishTest, LandingAddsHalfASecondUpToTheLimitAndServesEveryEntryOfItsSpecies) {
  struct Case {
    int timeLeft, expected;
  };
  // A landing adds 50 hundredths, capped at the 11-second limit of 1100. So 1060 gains only 40,
  // 1080 gains 20, and 1100 gains nothing.
  for (const Case& c : {Case{500, 550}, Case{1060, 1100}, Case{1080, 1100}, Case{1100, 1100}}) {
    SCOPED_TRACE(c.timeLeft);
    game.catchListLength = 3;
    // Two entries of species 3 and one of species 5. Landing a species 3 fish takes one from each
    // species-3 entry, so entry 1 drops to 1 and entry 2 completes.
    game.catchList[1] = {3, 2};
    game.catchList[2] = {3, 1};
    game.catchList[3] = {5, 1};
    game.completedEntries = 0;
    game.timeLeft = c.timeLeft;
    game.Timer1.SetEnabled(true);
    TPlayer& player = NewPlayer();
    TFish& fish = NewFish(3);
    fish.X = 262;
    fish.Y = 400;
    Hook(fish, player);
    // With the hook above the water line, one DrawAll lands the fish without moving anything.
    player.Hook->Y = 225;
    game.DXSpriteEngine1.DrawAll();
    EXPECT_TRUE(fish.IsDead());
    EXPECT_EQ(game.timeLeft, c.expected);
    EXPECT_EQ(game.catchList[1].count, 1);
    EXPECT_EQ(game.catchList[2].count, 0);
    EXPECT_EQ(game.catchList[3].count, 1);
    EXPECT_EQ(game.completedEntries, 1);
    EXPECT_TRUE(game.Timer1.Enabled()) << "the level goes on";
    EXPECT_EQ(player.Score.Plain(), 10u);
    // Player and hook are cleared before the next case spawns a new player into players[0].
    player.KillWithTackle();
    Flush();
  }
}

TEST_F(FishTest, SpeciesTenBitesWithItsHeadAndCostsFifty) {
  for (bool head : {true, false}) {
    SCOPED_TRACE(head ? "head" : "tail");
    TPlayer& player = NewPlayer();
    // 120 points, so a 50-point bite leaves 70 and a 100-point catch gives 220.
    player.Score = TMaskedScore::FromPlain(120);
    TFish& fish = NewFish(10);
    game.scorePopupValue = 0;
    // The hook rises to y 300 in the next frame; its tip is at x 265.
    player.Hook->Y = 306;
    const int tip = player.Hook->X + 3;
    // A fish entering from the right faces left, so its head is at its left end.
    const bool headOnLeft = fish.FromRight;
    // X is the fish's left edge. tip - 20 puts the tip 20 pixels in from the left end, and tip -
    // 100 puts it 100 pixels in, toward the right end.
    const int target = head == headOnLeft ? tip - 20 : tip - 100;
    fish.Speed = std::int8_t(fish.FromRight ? -9 : 9);
    // Backs off one frame's step so the fish reaches target during Frame().
    fish.X = target - 20 / fish.Speed;
    fish.Y = 290;
    Frame();
    ASSERT_TRUE(fish.Caught);
    EXPECT_EQ(fish.Bitten, head);
    if (head) {
      // A head bite shows -50 and hangs the fish the other way, at an angle of 60 to 69.
      EXPECT_EQ(game.scorePopupValue, -50);
      EXPECT_GE(fish.Angle, 60);
      EXPECT_LE(fish.Angle, 69);
    } else {
      // Touched by the tail end: an ordinary catch.
      EXPECT_EQ(game.scorePopupValue, 100);
    }
    // With the hook above the water line, DrawAll lands the fish.
    player.Hook->Y = 225;
    player.Hook->Rising = false;
    game.DXSpriteEngine1.DrawAll();
    EXPECT_TRUE(fish.IsDead());
    // 120 - 50 = 70 after a bite; 120 + 100 = 220 after a catch.
    EXPECT_EQ(player.Score.Plain(), head ? 70u : 220u);
    player.KillWithTackle();
    Flush();
  }
}

TEST_F(FishTest, HangingFishHoldsItsAngleAndStopsFollowingNearTheBottom) {
  struct Case {
    int species;
    int minAngle, maxAngle;
    int lift;       // how far above the hook it rides
    int lastHookY;  // deepest hook it still follows
  };
  // Species 1 hangs head-up (44 wide), species 9 nearly level (40 high).
  for (const Case& c : {Case{1, -69, -60, 0, 515}, Case{9, -9, 0, 30, 519}}) {
    SCOPED_TRACE(c.species);
    TPlayer& player = NewPlayer();
    TFish& fish = NewFish(c.species);
    fish.X = 262;
    fish.Y = 400;
    Hook(fish, player);
    EXPECT_GE(fish.Angle, c.minAngle);
    EXPECT_LE(fish.Angle, c.maxAngle);
    // At lastHookY the fish still follows, riding lift pixels above the hook. One pixel deeper, it
    // stays where it was.
    player.Hook->Y = c.lastHookY;
    game.DXSpriteEngine1.DrawAll();
    EXPECT_EQ(fish.Y, c.lastHookY - c.lift);
    EXPECT_EQ(fish.X, player.Hook->X);
    player.Hook->Y = c.lastHookY + 1;
    game.DXSpriteEngine1.DrawAll();
    EXPECT_EQ(fish.Y, c.lastHookY - c.lift) << "too deep: the fish stays where it is";
    player.KillWithTackle();
    fish.Kill();
    Flush();
  }
}

TEST_F(FishTest, CaughtFishIsDrawnHangingHeadUpFromTheHook) {
  TPlayer& player = NewPlayer();
  TFish& fish = NewFish(3);  // 52 x 22 while it swims
  fish.X = 262;
  fish.Y = 400;
  Hook(fish, player);
  player.Hook->Y = 400;
  Surface().FillSurface(0);
  // Drawn without moving, so only the hanging pose is measured.
  game.DXSpriteEngine1.DrawAll();
  // Rows and columns with fish pixels around the hook: turned by about a quarter, the fish
  // stands taller than it is wide.
  int top = 600, bottom = -1, left = 800, right = -1;
  // This window around the hook at y 400 and x 262 holds the whole hanging fish.
  for (int y = 340; y < 480; ++y)
    for (int x = 200; x < 330; ++x)
      if (Surface().Pixel(x, y) != 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(bottom, top) << "the hanging fish is drawn";
  // Hung, the fish must stand more than 15 pixels taller and more than 15 narrower than it swims:
  // for 52 x 22, over 37 high and under 37 wide.
  EXPECT_GT(bottom - top + 1, fish.Height + 15);
  EXPECT_LT(right - left + 1, fish.Width - 15);
}

// Fish pixels counted per column (left to right) or per row (top to bottom) over the whole
// surface, trimmed to the first and last non-empty one.
std::vector<int> Profile(const TSurface& surface, bool perRow) {
  // Scans only the 800 x 600 screen, counting lit pixels by row or by column.
  std::vector<int> counts(perRow ? 600 : 800, 0);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (surface.Pixel(x, y) != 0) ++counts[std::size_t(perRow ? y : x)];
  const auto first = std::find_if(counts.begin(), counts.end(), [](int n) { return n > 0; });
  // base() of the reverse iterator points one past the last non-empty count, so [first, last) is
  // the trimmed range.
  const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int n) { return n > 0; }).base();
  // A surface with nothing drawn gives an empty profile.
  return first < last ? std::vector<int>(first, last) : std::vector<int>{};
}

// Sums the per-index differences, treating the shorter profile as if padded with zeros.
int Distance(const std::vector<int>& a, const std::vector<int>& b) {
  int d = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    d += std::abs((i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0));
  return d;
}

TEST_F(FishTest, ACaughtFishHangsHeadUpFromEitherSide) {
  for (int speed : {5, -5}) {  // entering at the left it faces right, at the right it faces left
    SCOPED_TRACE(speed);
    // AnnouncedFish keeps the given speed, so 5 and -5 pick the entry side for certain.
    TFish& fish = AnnouncedFish(speed, 350, 3, 1);
    fish.X = 300;
    Surface().FillSurface(0);
    game.DXSpriteEngine1.DrawAll();
    // The column profile of the swimming fish. For a fish from the left, which faces right, it is
    // reversed so it reads head first.
    std::vector<int> headToTail = Profile(Surface(), false);
    ASSERT_GT(int(headToTail.size()), fish.Width - 4) << "the whole fish is drawn";
    if (!fish.FromRight) std::reverse(headToTail.begin(), headToTail.end());

    // Hooked as a rising hook hangs it (a quarter turn, within its 60..69), by a catcher whose
    // boat is gone, so it stays where it is and nothing else is drawn.
    fish.Caught = true;
    fish.Catcher = 5;
    fish.Angle = -64;
    Surface().FillSurface(0);
    game.DXSpriteEngine1.DrawAll();
    const std::vector<int> topToBottom = Profile(Surface(), true);
    // Turned a quarter, the fish's height must match its swimming length within one pixel.
    ASSERT_NEAR(int(topToBottom.size()), int(headToTail.size()), 1) << "it hangs on end";
    std::vector<int> tailToHead(headToTail.rbegin(), headToTail.rend());
    // The row profile must be at least twice as close to head-to-tail as to tail-to-head, which
    // puts the head at the top.
    EXPECT_LT(2 * Distance(topToBottom, headToTail), Distance(topToBottom, tailToHead))
        << "the head is not at the top";
    fish.Kill();
    Flush();
  }
}

TEST_F(FishTest, AnimationTicksComeEveryFewFramesBySpeed) {
  // Frames between two animation steps for speeds of magnitude 3..9, either way.
  const int period[] = {4, 6, 7, 9, 10, 11, 13};
  for (int magnitude = 3; magnitude <= 9; ++magnitude) {
    for (int sign : {1, -1}) {
      const int speed = sign * magnitude;
      SCOPED_TRACE(speed);
      TFish& fish = AnnouncedFish(speed, 350, 8, 1);  // species 8 never rests between strokes
      ASSERT_EQ(fish.PauseTicks, 0);
      ASSERT_GE(fish.FrameCount, 2);
      // With the counter reset, the first step lands exactly on frame k.
      game.frameCounter = 0;
      std::vector<int> steps;
      for (int frame = 1; frame <= 40; ++frame) {
        fish.X = 300;
        const int before = fish.FramePos;
        Frame();
        // Records the frame numbers at which the pattern changed. Without rests, every tick
        // changes it.
        if (fish.FramePos != before) steps.push_back(game.frameCounter);
      }
      // For speed 5 or -5, period[2] = 7, so the steps fall on frames 7, 14, 21, 28 and 35.
      const int k = period[magnitude - 3];
      std::vector<int> expected;
      for (int f = k; f <= 40; f += k) expected.push_back(f);
      EXPECT_EQ(steps, expected);
      fish.Kill();
      Flush();
    }
  }
}

TEST_F(FishTest, AnotherMembersCatchIsLandedHereWithoutScoring) {
  TFishMatch match;
  match.host = false;
  game.Match = &match;
  TPlayer& local = NewPlayer();
  // Player number 1 is the other member, and its hook makes the catch.
  game.nextPlayerNumber = 1;
  TPlayer& remote = Spawn<TPlayer>(game.Root());
  game.players[1] = &remote;
  // Set to 2 so that landing this fish leaves 1.
  game.fishCount = 2;
  TFish& fish = AnnouncedFish(5, 400, 1, 4);
  fish.X = 300;
  // Fish and remote hook both sit at x 300, so they overlap.
  remote.X = remote.Hook->X = 300;
  remote.Hook->Rising = true;
  bool done = false;
  fish.HandleCollision(*remote.Hook, done);
  ASSERT_TRUE(fish.Caught);
  EXPECT_EQ(fish.Catcher, 1);
  EXPECT_TRUE(remote.HasCatch);
  EXPECT_FALSE(local.HasCatch);
  EXPECT_EQ(game.scorePopupValue, 0);
  EXPECT_TRUE(match.sent.empty()) << "the catcher's own copy announces it";

  remote.Hook->Y = 225;
  game.DXSpriteEngine1.DrawAll();
  EXPECT_TRUE(fish.IsDead());
  EXPECT_EQ(game.fishCount, 1);
  // A catch landed for another member scores nothing here, leaves the catch list and the clock
  // alone, and only lowers the fish count.
  EXPECT_EQ(local.Score.Plain(), 0u);
  EXPECT_EQ(remote.Score.Plain(), 0u);
  EXPECT_EQ(game.catchList[1].count, 1);
  EXPECT_EQ(game.timeLeft, 600);
}

TEST_F(FishTest, TheHostAnnouncesItsFishAndLocalCatches) {
  TFishMatch match;
  game.Match = &match;
  game.singlePlayer = false;
  TPlayer& player = NewPlayer();
  // As host in a match, the new fish is announced at once with its id, species, y and speed.
  TFish& fish = NewFish(2);
  ASSERT_EQ(match.sent.size(), 1u);
  EXPECT_EQ(match.sent[0], "spawn " + std::to_string(fish.Id) + " 2 " + std::to_string(fish.Y) + " " +
                               std::to_string(fish.Speed));
  // A local catch on the host is announced as hooked, with the fish's id.
  Hook(fish, player);
  EXPECT_EQ(match.sent.back(), "hooked " + std::to_string(fish.Id));

  // A peer builds the host's fish without announcing anything.
  match.host = false;
  match.sent.clear();
  // Spawned as a peer with the host's values. The passed id 6 is kept and nothing is sent.
  TFish& copy = Spawn<TFish>(game.Root(), 5, std::uint16_t(300), std::uint8_t(4), std::uint8_t(6));
  EXPECT_EQ(copy.Id, 6);
  EXPECT_TRUE(match.sent.empty());
}

}  // namespace
}  // namespace tw
