/*
 * Checks the catchable objects: the score and time each kind carries, how drifting objects move
 * and leave, how bottom objects lie still, and what landing one does to score, clock and counters.
 * The fixture spawns a player and objects into the sprite engine's root and steps the world with
 * Frame. It catches an object by calling its collision handler with a rising hook, then lands it
 * by putting the hook back at 225 and stepping once. TObjectMatch stands in for the match link, so
 * tests can read the spawn and hook messages the objects send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "world/Kruk.h"
#include "world/Objcts.h"
#include "world/Player.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

// Records what the objects tell the other members of a match.
class TObjectMatch : public TQuietMatchLink {
 public:
  // Reports an open session and the settable host flag, and turns each spawn or hook call into a
  // readable string in sent.
  bool SessionOpen() const override { return true; }
  bool IsHost() const override { return host; }
  void ObjectSpawn(std::uint8_t id, std::uint8_t kind, std::int8_t speed, std::uint16_t pos) override {
    sent.push_back("spawn " + std::to_string(id) + " " + std::to_string(kind) + " " + std::to_string(speed) + " " +
                   std::to_string(pos));
  }
  void ObjectHooked(std::uint8_t id) override { sent.push_back("hooked " + std::to_string(id)); }
  bool host = true;
  std::vector<std::string> sent;
};

class ObjectTest : public test::TWorldFixture {
 protected:
  ObjectTest() {
    game.sceneName = Scene::Game;
    game.levelNumber = 3;
    game.levelTimeLimit = 15;
    game.timeLeft = 1000;
  }
  // Resets nextPlayerNumber first so the spawned boat takes slot 0, then registers it there for
  // the world to find.
  TPlayer& NewPlayer() {
    game.nextPlayerNumber = 0;
    TPlayer& p = Spawn<TPlayer>(game.Root());
    game.players[0] = &p;
    return p;
  }
  // Passes zero for speed, position and id, so the object picks its own values; kind 0 leaves the
  // kind to chance as well, as the bottom-count test relies on.
  TObjcts& NewObject(int kind) {
    return Spawn<TObjcts>(game.Root(), 0, std::uint16_t(0), std::uint8_t(kind), std::uint8_t(0));
  }
  // Looks only at the root's direct children; a killed sprite stays among them until FlushDead,
  // which is why some tests also check IsDead.
  bool Alive(const TSprite* sprite) const {
    const TSprite& root = game.DXSpriteEngine1.Root();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (&root.ChildAt(i) == sprite) return true;
    return false;
  }
  void Flush() { game.DXSpriteEngine1.FlushDead(); }
  // Hangs the object on the player's hook the way a rising hook does.
  void Hook(TObjcts& object, TPlayer& player) {
    player.Hook->Rising = true;
    bool done = false;
    object.HandleCollision(*player.Hook, done);
    ASSERT_TRUE(object.Caught);
  }
};

TEST_F(ObjectTest, EachKindCarriesItsPointsAndTime) {
  struct Case {
    int kind, points, time;
  };
  // A 15 s level: a tenth is 1 s.
  for (const Case& c : {Case{1, -50, 0}, Case{2, -50, -1}, Case{3, 50, 0}, Case{4, 0, 1}, Case{5, 100, 0}}) {
    SCOPED_TRACE(c.kind);
    TObjcts& object = NewObject(c.kind);
    EXPECT_EQ(object.ImageItem->Name(), "Obj" + std::to_string(c.kind));
    EXPECT_EQ(object.Points, c.points);
    EXPECT_EQ(object.TimeEffect, c.time);
    EXPECT_EQ(object.Level, 3);
    EXPECT_EQ(object.Z(), -2);
    ASSERT_GE(object.FrameCount, 5) << "pattern 4 is the hooked pose";
    if (c.kind != 5) {
      EXPECT_GE(std::abs(int(object.Speed)), 3);
      EXPECT_LE(std::abs(int(object.Speed)), 9);
      EXPECT_EQ(object.X, object.Speed > 0 ? -object.Width - 5 : 805);
      EXPECT_GE(object.Y, 230);
      EXPECT_LT(object.Y, 530 - object.Height);
    }
  }
}

TEST_F(ObjectTest, BottomObjectLiesStillAndPlaysItsAnimationOnce) {
  TObjcts& chest = NewObject(5);
  EXPECT_EQ(chest.Y, 490);
  EXPECT_GE(chest.X, 50);
  EXPECT_LT(chest.X, 650);
  EXPECT_EQ(chest.Speed, 2);
  EXPECT_EQ(game.bottomObjectCount, 1);
  const int x = chest.X;
  game.frameCounter = 0;
  // Three frames per pattern over FrameCount+3 patterns is more than enough to run the animation
  // to its end and past it.
  Frames(3 * (chest.FrameCount + 3));
  EXPECT_EQ(chest.X, x);
  EXPECT_EQ(chest.FramePos, chest.FrameCount - 1) << "it keeps its last pattern";

  // An announced one lies where the host put it.
  game.singlePlayer = false;
  // The spawn arguments are speed, position, kind and id; outside single-player the position
  // becomes X and the id is kept as given.
  TObjcts& copy = Spawn<TObjcts>(game.Root(), 2, std::uint16_t(333), std::uint8_t(5), std::uint8_t(40));
  EXPECT_EQ(copy.X, 333);
  EXPECT_EQ(copy.Y, 490);
  EXPECT_EQ(copy.Id, 40);
}

TEST_F(ObjectTest, AtMostFourLieOnTheBottomUntilOneIsLanded) {
  TPlayer& player = NewPlayer();
  std::vector<TObjcts*> bottom;
  // Two hundred random spawns leave only bottom objects alive; the others are killed and flushed
  // right away, so they do not fill the world.
  for (int n = 0; n < 200; ++n) {
    TObjcts& object = NewObject(0);
    if (object.Kind == 5) {
      bottom.push_back(&object);
    } else {
      object.Kill();
      Flush();
    }
  }
  ASSERT_EQ(bottom.size(), 4u);
  EXPECT_EQ(game.bottomObjectCount, 4);

  // Land one of them: a fifth becomes possible again.
  game.objectCount = 4;
  bottom[0]->X = player.Hook->X;
  Hook(*bottom[0], player);
  // At 225 with Rising cleared, the hook is back at rest, and the next frame lands what hangs on
  // it.
  player.Hook->Y = 225;
  player.Hook->Rising = false;
  Frame();
  ASSERT_FALSE(Alive(bottom[0]));
  EXPECT_EQ(game.bottomObjectCount, 3);
  EXPECT_EQ(game.objectCount, 3);
  int fifth = 0;
  for (int n = 0; n < 100 && fifth == 0; ++n) {
    TObjcts& object = NewObject(0);
    if (object.Kind == 5) ++fifth;
  }
  EXPECT_EQ(fifth, 1);
}

TEST_F(ObjectTest, LandingChangesScoreAndTimeButNeverPastTheLimit) {
  struct Case {
    int kind, timeLeft, expectedTime;
    std::uint32_t scoreBefore, score;
  };
  // The limit here is 1500, since 1000 + a tenth gives 1100. So 1450 + 100 is capped to 1500, 50 -
  // 100 gives -50, and a -50 penalty on a score of 30 stops at 0.
  const Case cases[] = {
      {4, 1000, 1100, 0, 0},
      {4, 1450, 1500, 0, 0},  // within a tenth of the limit: exactly the limit
      {2, 1000, 900, 80, 30},
      {2, 50, -50, 80, 30},  // the level clock ends it at its next tick
      {1, 1000, 1000, 30, 0},  // a penalty stops at 0
      {2, 1000, 900, 0, 0},
      {3, 1500, 1500, 0, 50},
      {5, 1000, 1000, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.timeLeft);
    TPlayer& player = NewPlayer();
    player.Score = TMaskedScore::FromPlain(c.scoreBefore);
    TObjcts& object = NewObject(c.kind);
    object.X = 300;
    object.Y = 400;
    game.timeLeft = c.timeLeft;
    game.objectCount = 2;
    game.scorePopupActive = false;
    Hook(object, player);
    // The popup takes the points already at hooking; it is cleared so the landing frame can be
    // seen to raise the popup again.
    EXPECT_EQ(game.scorePopupValue, object.Points);
    game.scorePopupValue = 0;
    player.Hook->Y = 225;
    player.Hook->Rising = false;
    Frame();
    EXPECT_FALSE(Alive(&object));
    EXPECT_EQ(game.timeLeft, c.expectedTime);
    EXPECT_EQ(player.Score.Plain(), c.score);
    EXPECT_EQ(game.objectCount, 1);
    EXPECT_TRUE(game.scorePopupActive);
    EXPECT_TRUE(game.catchSoundPending);
    // The boat and its tackle are removed before the next case, which spawns a fresh boat into the
    // same slot.
    player.KillWithTackle();
    Flush();
  }
}

TEST_F(ObjectTest, BottomObjectIsTakenOnlyByAHookReeledUpThroughIt) {
  TPlayer& player = NewPlayer();
  game.objectCount = 1;
  TObjcts& chest = Spawn<TObjcts>(game.Root(), 0, std::uint16_t(240), std::uint8_t(5), std::uint8_t(0));
  ASSERT_EQ(chest.X, 240);

  // The mouse button lowers the hook 6 pixels a frame; after 50 frames it sits at 525, and the
  // chest at X 240 is passed on the way down without being taken.
  game.leftButtonDown = true;
  for (int f = 0; f < 55; ++f) {
    Frame();
    ASSERT_FALSE(chest.Caught) << "frame " << f;
  }
  EXPECT_EQ(player.Hook->Y, 525);

  game.leftButtonDown = false;
  // The first frame after release starts the ascent, and the rising hook now catches the chest.
  Frame();
  EXPECT_TRUE(chest.Caught);
  EXPECT_TRUE(player.HasCatch);
  int frames = 0;
  while (Alive(&chest) && frames < 60) {
    Frame();
    ++frames;
    if (Alive(&chest) && !chest.IsDead()) {
      EXPECT_EQ(chest.FramePos, 4);
      // While it hangs on the hook it shows pattern 4 and keeps the hook's X less half its width
      // plus 3.
      EXPECT_EQ(chest.X, player.Hook->X - chest.Width / 2 + 3);
    }
  }
  EXPECT_FALSE(Alive(&chest));
  EXPECT_GT(player.Hook->Y, 225) << "landed before the hook is back at rest";
  EXPECT_EQ(player.Score.Plain(), 100u);
  EXPECT_EQ(game.bottomObjectCount, 0);
}

TEST_F(ObjectTest, DriftsTwentyFiveDivSpeedAndLeavesAtTheEdgesTheSceneOrTheLevel) {
  game.objectCount = 1;
  TObjcts& drifting = NewObject(1);
  // 25 / -7 truncates to -3, so one frame moves the object from 300 to 297.
  drifting.Speed = -7;
  drifting.X = 300;
  Frame();
  EXPECT_EQ(drifting.X, 300 - 3);
  // Twenty pixels beyond its width past the left edge, the object is killed and the object count
  // drops.
  drifting.X = -drifting.Width - 20;
  Frame();
  EXPECT_FALSE(Alive(&drifting));
  EXPECT_EQ(game.objectCount, 0);

  TObjcts& waiting = NewObject(3);
  waiting.X = 300;
  // With the resume timer on and the exit question shown, the object neither moves nor dies; a
  // change of level number still removes it.
  game.Timer2.SetEnabled(true);
  game.sceneName = Scene::ExitGame;
  Frame();
  EXPECT_EQ(waiting.X, 300);
  EXPECT_TRUE(Alive(&waiting));
  game.levelNumber = 4;
  Frame();
  EXPECT_FALSE(Alive(&waiting)) << "a new level ends it even during the pause";
}

TEST_F(ObjectTest, ZeroSpeedFromTheNetworkNeverCrashes) {
  game.singlePlayer = false;
  // Both a zero speed and 256 are fed in as a speed from the network; over 20 frames the object
  // must neither crash nor move.
  for (int speed : {0, 256}) {
    TObjcts& object = Spawn<TObjcts>(game.Root(), speed, std::uint16_t(300), std::uint8_t(2), std::uint8_t(9));
    const int x = object.X;
    Frames(20);
    EXPECT_EQ(object.X, x);
    object.Kill();
    Flush();
  }
}

TEST_F(ObjectTest, IdsAndLookupsNameOnlyLiveObjects) {
  // Ids run 1 to 100: after 99 the next is 100, then they wrap to 1.
  game.nextObjectId = 99;
  TObjcts& a = NewObject(1);
  TObjcts& b = NewObject(1);
  EXPECT_EQ(a.Id, 100);
  EXPECT_EQ(b.Id, 1);
  game.nextObjectId = 99;
  TObjcts& c = NewObject(1);
  EXPECT_EQ(c.Id, 2) << "ids of live objects are passed over";
  // The lookup already refuses a killed object, and flushing clears its table slot.
  game.objectTable[1] = &b;
  b.Kill();
  EXPECT_EQ(game.ObjectById(1), nullptr);
  Flush();
  EXPECT_EQ(game.objectTable[1], nullptr);
  EXPECT_EQ(game.ObjectById(100), &a);
}

TEST_F(ObjectTest, TheHostAnnouncesItsObjectsAndLocalCatches) {
  TObjectMatch match;
  game.Match = &match;
  game.singlePlayer = false;
  TPlayer& player = NewPlayer();
  // A drifting object is announced with its Y and a bottom object with its X, each together with
  // its id, kind and speed.
  TObjcts& drifting = NewObject(3);
  TObjcts& chest = NewObject(5);
  ASSERT_EQ(match.sent.size(), 2u);
  EXPECT_EQ(match.sent[0], "spawn " + std::to_string(drifting.Id) + " 3 " + std::to_string(drifting.Speed) + " " +
                               std::to_string(drifting.Y));
  EXPECT_EQ(match.sent[1], "spawn " + std::to_string(chest.Id) + " 5 2 " + std::to_string(chest.X));
  Hook(drifting, player);
  EXPECT_EQ(match.sent.back(), "hooked " + std::to_string(drifting.Id));

  // When this side is not the host, a spawned object sends nothing.
  match.host = false;
  match.sent.clear();
  Spawn<TObjcts>(game.Root(), -5, std::uint16_t(300), std::uint8_t(1), std::uint8_t(12));
  EXPECT_TRUE(match.sent.empty());
}

}  // namespace
}  // namespace tw
