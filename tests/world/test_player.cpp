/*
 * Checks the player's boat and tackle: rod, float, line and hook. The tests drive it through held
 * input states, pointer flags and the mouse button, and step the world one frame at a time. The
 * hook moves 6 pixels a frame between rest at 225 and the bottom at 525. Tests check rod patterns,
 * the Up sound requests gathered in waves, and in a match the positions sent through
 * TRecordedMatch. They also check that only the local boat reads the controls and that the pause,
 * the menu and a departing member each stop or remove the boat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "world/Kruk.h"
#include "world/Leska.h"
#include "world/Player.h"
#include "world/Udochka.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

// Records what the boat tells the other members.
class TRecordedMatch : public TQuietMatchLink {
 public:
  // Names out of range come back empty; the positions list holds each PlayerPosition call in
  // order.
  std::string MemberName(int index) const override { return index < int(names.size()) ? names[std::size_t(index)] : ""; }
  void PlayerPosition(std::int16_t x, std::int16_t hookY) override { positions.push_back({x, hookY}); }
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> positions;
};

class PlayerTest : public test::TWorldFixture {
 protected:
  // Sets nextPlayerNumber before spawning so the boat takes the given slot, then records it in
  // players for lookups.
  TPlayer& NewPlayer(std::uint8_t number = 0) {
    game.nextPlayerNumber = number;
    TPlayer& p = Spawn<TPlayer>(game.Root());
    game.players[number] = &p;
    return p;
  }
  void Hold(TDXInputState state, bool on) { game.DXInput1.States[state] = on; }
  // Effects asked for since the last call.
  std::vector<std::string> TakeWaves() {
    std::vector<std::string> calls;
    calls.swap(waves.calls);
    return calls;
  }
  void SetUp() override { game.sceneName = Scene::Game; }
};

TEST_F(PlayerTest, NewBoatHoldsTheMaskedZeroAndHiddenTackleAtRest) {
  TPlayer& p = NewPlayer();
  EXPECT_EQ(p.Score.Raw(), kScoreMask);
  EXPECT_EQ(p.Score.Plain(), 0u);
  // The rod sits 7 pixels right of the boat, and the float, line and hook share the boat's X at
  // growing depths, with the hook at rest at 225.
  EXPECT_EQ(std::make_pair(p.X, p.Y), std::make_pair(262, 80));
  EXPECT_EQ(std::make_pair(p.Rod->X, p.Rod->Y), std::make_pair(269, 117));
  EXPECT_EQ(std::make_pair(p.Float->X, p.Float->Y), std::make_pair(262, 171));
  EXPECT_EQ(std::make_pair(p.Line->X, p.Line->Y), std::make_pair(262, 223));
  EXPECT_EQ(std::make_pair(p.Hook->X, p.Hook->Y), std::make_pair(262, 225));
  for (TSprite* s : {static_cast<TSprite*>(p.Rod), static_cast<TSprite*>(p.Float), static_cast<TSprite*>(p.Line),
                     static_cast<TSprite*>(p.Hook)})
    EXPECT_FALSE(s->Visible);
  // The tackle takes the boat's visibility on its first step.
  Frame();
  EXPECT_TRUE(p.Hook->Visible && p.Line->Visible && p.Rod->Visible && p.Float->Visible);
  EXPECT_TRUE(p.PlayerName.empty());
  // With an empty name, the offset is half the boat's width plus 25.
  EXPECT_EQ(p.NameOffsetX, p.Width / 2 + 25);
}

TEST_F(PlayerTest, HookGoesDownTo525InFiftyFramesAndStays) {
  TPlayer& p = NewPlayer();
  Hold(isDown, true);
  Frames(49);
  // 225 + 49 × 6 = 519, and the fiftieth step reaches 525 = 225 + 300, where the hook stays.
  EXPECT_EQ(p.Hook->Y, 519);
  Frame();
  EXPECT_EQ(p.Hook->Y, 525);
  Frames(20);
  EXPECT_EQ(p.Hook->Y, 525);
  EXPECT_EQ(p.Line->LineEndY, 525);
  EXPECT_FALSE(p.Hook->Rising);
  EXPECT_FALSE(p.Reeling);
}

TEST_F(PlayerTest, ReleasedHookComesBackToExactly225FromAnyDepth) {
  // Depths of 1 to 50 steps take as many steps back; 80 still stops at 525, so it also needs 50.
  for (int framesDown : {1, 7, 33, 50, 80}) {
    SCOPED_TRACE(framesDown);
    TPlayer& p = NewPlayer();
    Hold(isDown, true);
    Frames(framesDown);
    TakeWaves();
    Hold(isDown, false);
    Frame();
    // One step down is undone by the first step up, which already ends the ascent.
    const bool stillRising = framesDown > 1;
    EXPECT_EQ(p.Hook->Rising, stillRising);
    EXPECT_EQ(p.Reeling, stillRising);
    EXPECT_EQ(p.Rod->FramePos, stillRising ? 1 : 0);
    int frames = 1;
    while (p.Hook->Y > 225 && frames < 200) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(p.Hook->Y, 225);
    EXPECT_EQ(frames, std::min(framesDown, 50));
    EXPECT_EQ(p.Rod->FramePos, 0);
    EXPECT_FALSE(p.Hook->Rising);
    EXPECT_FALSE(p.Reeling);
    Frames(3);  // at rest nothing more is heard
    EXPECT_EQ(p.Hook->Y, 225);
    // The whole ascent asks only once to play the Up sound and once to stop it.
    EXPECT_EQ(TakeWaves(), (std::vector<std::string>{"play Up", "stop Up"}));
    // Removes this round's boat so the next round starts with a fresh one in slot 0.
    p.KillWithTackle();
    Frame();
  }
}

TEST_F(PlayerTest, CatchBendsTheRodUntilTheHookIsBackAndIsThenForgotten) {
  TPlayer& p = NewPlayer();
  Hold(isDown, true);
  Frames(10);
  Hold(isDown, false);
  Frame();
  // Pattern 1 shows while reeling empty, and pattern 2 once HasCatch is set.
  EXPECT_EQ(p.Rod->FramePos, 1);
  p.HasCatch = true;
  Frame();
  EXPECT_EQ(p.Rod->FramePos, 2);
  // Ten steps down are undone by ten steps up: 285 - 60 = 225. At rest the rod goes straight and
  // the catch is cleared.
  Frames(8);
  EXPECT_EQ(p.Hook->Y, 225);
  EXPECT_EQ(p.Rod->FramePos, 0);
  EXPECT_FALSE(p.HasCatch);
}

TEST_F(PlayerTest, DownWhileRisingHaltsTheHookUntilReleased) {
  TPlayer& p = NewPlayer();
  Hold(isDown, true);
  Frames(30);
  Hold(isDown, false);
  Frames(5);
  const int halted = p.Hook->Y;
  // 30 steps down reach 405, and 5 steps up bring the hook to 375 = 225 + 6 × 25.
  ASSERT_EQ(halted, 225 + 6 * 25);
  TakeWaves();
  Hold(isDown, true);
  Frames(4);
  EXPECT_EQ(p.Hook->Y, halted);  // not lowered
  EXPECT_FALSE(p.Hook->Rising);   // so nothing is caught meanwhile
  EXPECT_TRUE(p.Reeling);
  // Each held frame asks again to stop the Up sound; the release frame asks once to play it.
  EXPECT_EQ(TakeWaves(), std::vector<std::string>(4, "stop Up"));
  Hold(isDown, false);
  Frame();
  EXPECT_EQ(p.Hook->Y, halted - 6);
  EXPECT_TRUE(p.Hook->Rising);
  EXPECT_EQ(TakeWaves(), std::vector<std::string>{"play Up"});
  // The mouse button holds the hook the same way.
  game.leftButtonDown = true;
  Frame();
  EXPECT_EQ(p.Hook->Y, halted - 6);
  EXPECT_FALSE(p.Hook->Rising);
}

TEST_F(PlayerTest, BoatStopsAt46OnTheLeftAndFirstStepPastTheRightLimit) {
  TPlayer& p = NewPlayer();
  Hold(isLeft, true);
  Frames(100);
  // 262 - 46 = 216 = 36 steps of 6, so the boat stops exactly at 46, with the rod still 7 pixels
  // to its right.
  EXPECT_EQ(p.X, 46);
  EXPECT_EQ(p.Hook->X, 46);
  EXPECT_EQ(p.Rod->X, 53);
  EXPECT_EQ(p.Float->X, 46);
  EXPECT_EQ(p.Line->X, 46);
  Hold(isLeft, false);
  Hold(isRight, true);
  Frames(200);
  // On the right the boat stays on the 6-pixel grid from 262 and stops at the first X at or past
  // the limit.
  const int limit = 770 - p.Width / 2;
  EXPECT_GE(p.X, limit);
  EXPECT_LT(p.X - 6, limit);
  EXPECT_EQ((p.X - 262) % 6, 0);
}

TEST_F(PlayerTest, PointerMoveIsOneStepAndWaitsAtTheLimit) {
  TPlayer& p = NewPlayer();
  game.pointerMovedRight = true;
  Frames(3);
  // One pointer flag gives one 6-pixel step and is then cleared.
  EXPECT_EQ(p.X, 268);
  EXPECT_FALSE(game.pointerMovedRight);
  p.X = 46;
  game.pointerMovedLeft = true;
  Frame();
  EXPECT_EQ(p.X, 46);
  EXPECT_TRUE(game.pointerMovedLeft);  // kept until the boat can move
}

TEST_F(PlayerTest, NothingMovesWhileTheResumeTimerRuns) {
  TPlayer& p = NewPlayer();
  game.Timer2.SetEnabled(true);
  Hold(isDown, true);
  Hold(isLeft, true);
  Frames(5);
  // While Timer2 runs, neither boat nor hook moves; the first frame after it stops moves both by
  // 6.
  EXPECT_EQ(p.X, 262);
  EXPECT_EQ(p.Hook->Y, 225);
  game.Timer2.SetEnabled(false);
  Frame();
  EXPECT_EQ(p.X, 256);
  EXPECT_EQ(p.Hook->Y, 231);
}

TEST_F(PlayerTest, OnlyTheLocalBoatReadsTheControls) {
  game.localPlayer = 1;
  TPlayer& other = NewPlayer(0);
  TPlayer& local = NewPlayer(1);
  EXPECT_EQ(local.Hook->Owner, 1);
  Hold(isDown, true);
  Hold(isRight, true);
  Frames(3);
  EXPECT_EQ(other.X, 262);
  EXPECT_EQ(other.Hook->Y, 225);
  // Three frames at 6 pixels: 262 + 18 = 280 and 225 + 18 = 243.
  EXPECT_EQ(local.X, 280);
  EXPECT_EQ(local.Hook->Y, 243);
}

TEST_F(PlayerTest, BackAtTheMenuBoatAndTackleAreGoneAndTheSlotIsEmpty) {
  NewPlayer();
  const int before = game.DXSpriteEngine1.Root().SpriteCount();
  game.sceneName = Scene::Menu;
  Frame();
  // Five sprites go, namely the boat and its four pieces of tackle.
  EXPECT_EQ(game.DXSpriteEngine1.Root().SpriteCount(), before - 5);
  EXPECT_EQ(game.players[0], nullptr);
}

TEST_F(PlayerTest, SinglePlayerSendsNoPosition) {
  TRecordedMatch match;
  game.Match = &match;  // even with a link present
  NewPlayer();
  Hold(isRight, true);
  Frames(3);
  EXPECT_TRUE(match.positions.empty());
}

TEST_F(PlayerTest, InAMatchTheLocalBoatAnnouncesOnlyChanges) {
  TRecordedMatch match;
  match.names = {"Host", "Rybolovlev"};
  game.Match = &match;
  game.singlePlayer = false;
  game.localPlayer = 1;
  TPlayer& other = NewPlayer(0);
  TPlayer& local = NewPlayer(1);
  EXPECT_FALSE(local.Visible);
  // Names are cut to 8 characters, and a longer name gets a smaller offset.
  EXPECT_EQ(local.PlayerName, "Rybolovl");  // cut to 8
  EXPECT_EQ(other.PlayerName, "Host");
  EXPECT_LT(local.NameOffsetX, other.NameOffsetX);  // a longer name starts further left

  Frame();
  // The first frame sends the starting place, and frames without a change send nothing.
  EXPECT_EQ(match.positions, (std::vector<std::pair<int, int>>{{262, 225}}));
  Frames(3);  // standing still: nothing new
  EXPECT_EQ(match.positions.size(), 1u);
  Hold(isDown, true);
  Frames(2);
  // Two steps down send 231, then 237, for three positions in all.
  EXPECT_EQ(match.positions.back(), std::make_pair(262, 237));
  EXPECT_EQ(match.positions.size(), 3u);
  // The other member's boat remembers its place but never sends.
  EXPECT_EQ(other.SentX, 262);
  EXPECT_EQ(other.SentHookY, 225);
}

TEST_F(PlayerTest, LineIsDrawnFromUnderTheBandDownToTheHook) {
  TPlayer& p = NewPlayer();
  Hold(isDown, true);
  Frames(50);
  const int column = p.Line->X;
  // Counts the rows from 260 to 499 that have any lit pixel in the line's columns; at 525 the line
  // fills all 240.
  auto drawnRows = [&] {
    int rows = 0;
    for (int y = 260; y < 500; ++y)
      for (int x = column; x < column + p.Line->Width; ++x)
        if (Surface().Pixel(x, y) != 0) {
          ++rows;
          break;
        }
    return rows;
  };
  EXPECT_EQ(drawnRows(), 240);
  Hold(isDown, false);
  Frames(50);
  EXPECT_EQ(drawnRows(), 0);
}

TEST_F(PlayerTest, SlotsAreFoundByMemberIdAndNeverReachADepartedMember) {
  TPlayer& local = NewPlayer(0);
  TPlayer& second = NewPlayer(3);  // slots need not be contiguous
  local.PeerId = 7;
  second.PeerId = 0x12345678;
  // Slots are found by their member id, and an unknown id gives -1.
  EXPECT_EQ(game.SlotOfPeer(7), 0);
  EXPECT_EQ(game.SlotOfPeer(0x12345678), 3);
  EXPECT_EQ(game.SlotOfPeer(8), -1);
  second.KillWithTackle();  // the member left: its slot is no longer found
  EXPECT_EQ(game.SlotOfPeer(0x12345678), -1);
  EXPECT_EQ(game.SlotOfPeer(7), 0);
}

}  // namespace
}  // namespace tw
