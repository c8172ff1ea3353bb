// Messages a member could send to hurt another copy of the game: each is dropped whole, and the
// copy that received it looks exactly as before. Also the receiver's rules that keep copies
// from drifting apart (requests and their answers, Resume, the results).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "net/MatchWire.h"
#include "tests/app/MatchTable.h"
#include "world/Ask.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Leska.h"
#include "world/Udochka.h"
#include "world/Objcts.h"
#include "world/Table.h"

namespace tw::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
Bytes B(const std::array<std::uint8_t, N>& a) { return Bytes(a.begin(), a.end()); }

Bytes Long(std::uint8_t code, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::int64_t d) {
  return B(matchwire::EncodeLong(code, a, b, c, std::uint32_t(d)));
}
Bytes Short(std::uint8_t code, std::uint8_t value) { return B(matchwire::EncodeShort(code, value)); }

// Everything a message could change, in one line.
std::string StateOf(TForm1& form) {
  std::ostringstream out;
  int fish = 0, objects = 0;
  for (int i = 0; i < form.Root().ChildCount(); ++i) {
    const TSprite& s = form.Root().ChildAt(i);
    fish += dynamic_cast<const TFish*>(&s) && !s.IsDead();
    objects += dynamic_cast<const TObjcts*>(&s) && !s.IsDead();
  }
  out << form.sceneName << " fish " << int(form.fishCount) << "/" << fish << " objects " << int(form.objectCount)
      << "/" << objects << " level " << form.levelNumber << " left " << int(form.levelsLeft) << " of "
      << int(form.levelsToPlay) << " '" << form.config.levelCountSetting.Str() << "' timer2 "
      << form.Timer2Running() << " paused " << form.paused;
  for (const TPlayer* p : form.players)
    if (p)
      out << " | " << p->PlayerName << " ready " << int(p->ReadyState) << " score " << p->Score.Plain() << " pen "
          << p->Penalty << " won " << int(p->LevelsWon) << " at " << p->X << "," << p->Hook->Y << " catch "
          << p->HasCatch;
  return out.str();
}

void Deliver(TMatchTable& table, int to, std::uint32_t from, const Bytes& bytes) {
  ReceiveMatchMessage(table.Game(to), table.Seat(to).link, from, bytes);
}

TEST(MatchHostile, MessagesOutsideTheirRangesAreDroppedWhole) {
  TMatchTable table(2, 3);
  table.StartMatch();
  const std::uint32_t host = table.IdOf(0), member = table.IdOf(1);
  struct Case {
    const char* what;
    int to;  // 0 the host, 1 the member
    std::uint32_t from;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"a fish of speed 0", 1, host, Long(39, 1, 1, 300, 0)},
      {"a fish whose speed is 0 in eight bits", 1, host, Long(39, 1, 1, 300, 256)},
      {"a fish faster than eight bits hold", 1, host, Long(39, 1, 1, 300, -129)},
      {"a fish of species 0", 1, host, Long(39, 1, 0, 300, 4)},
      {"a fish of species 11", 1, host, Long(39, 1, 11, 300, 4)},
      {"a fish of id 0", 1, host, Long(39, 0, 1, 300, 4)},
      {"a fish of id 11", 1, host, Long(39, 11, 1, 300, 4)},
      {"an object of kind 0", 1, host, Long(32, 1, 0, 300, 4)},
      {"an object of kind 6", 1, host, Long(32, 1, 6, 300, 4)},
      {"an object of id 101", 1, host, Long(32, 101, 1, 300, 4)},
      {"an object of speed 0", 1, host, Long(32, 1, 1, 300, 0)},
      {"a fish in seven bytes", 1, host, Bytes{39, 1, 1, 0, 44, 1, 0}},
      {"an object in eleven bytes", 1, host, Bytes{32, 1, 1, 0, 44, 1, 0, 0, 4, 0, 0}},
      {"a score report in five bytes", 1, host, Bytes{22, 0, 0, 0, 0}},
      {"a fish sent to the host, which makes its own", 0, member, Long(39, 1, 1, 300, 4)},
      {"an object sent to the host", 0, member, Long(32, 1, 1, 300, 4)},
      {"a catch of a fish that does not exist", 1, host, Short(33, 200)},
      {"a catch of an object that does not exist", 1, host, Short(34, 0)},
      {"a level end for no reason", 1, host, Short(42, 7)},
      {"a match end for no reason", 1, host, Short(38, 0)},
      {"a level count of 1", 1, host, Short(24, 1)},
      {"a level count of 17", 1, host, Short(24, 17)},
      {"a level count of 255", 1, host, Short(24, 255)},
      {"a ready state of 9", 1, host, Short(37, 9)},
      {"a ready reply nobody asked for", 1, host, Short(23, 0)},
      {"a background reply nobody asked for", 1, host, Short(20, 2)},
      {"a second start during the match", 1, host, Short(36, 0)},
      {"a message from a member not in the session", 1, 0xDEAD, Short(42, 5)},
      {"a message from ourselves", 1, member, Short(42, 5)},
      {"a message from id 0", 1, 0, Short(42, 5)},
      {"thirteen bytes", 1, host, Bytes(13, 42)},
  };
  for (const Case& c : cases) {
    const std::string before = StateOf(table.Game(c.to));
    Deliver(table, c.to, c.from, c.bytes);
    EXPECT_EQ(StateOf(table.Game(c.to)), before) << c.what;
    table.Run(20);  // a frame or two: nothing made of it may crash either
  }
  // The same member's well-formed fish is taken.
  const int fish = table.Game(1).fishCount;
  if (fish < 10) {
    Deliver(table, 1, host, Long(39, 9, 2, 300, -4));
    EXPECT_EQ(table.Game(1).fishCount, fish + 1);
  }
}

TEST(MatchHostile, PositionsOffTheWaterAreHeldToItsEdges) {
  TMatchTable table(2);
  table.StartMatch();
  TPlayer& boat = *table.Game(0).players[std::size_t(table.Game(0).SlotOfPeer(table.IdOf(1)))];
  struct Case {
    std::uint16_t x, y;
    int expectX, expectY;
  };
  // X compared with the last X taken: smaller moves one step ahead to the left above 50,
  // larger one step right below 770 less half the boat.
  const Case cases[] = {{65535, 65535, 770, TPlayer::kHookBottom},
                        {0, 0, 0, TPlayer::kHookTop},
                        {300, 400, 306, 400},
                        {306, 410, 306, 410},
                        {200, 300, 194, 300}};
  for (const Case& c : cases) {
    Deliver(table, 0, table.IdOf(1), B(matchwire::EncodePosition(c.x, c.y)));
    EXPECT_EQ(boat.X, c.expectX) << c.x;
    EXPECT_EQ(boat.Hook->Y, c.expectY) << c.y;
    EXPECT_EQ(boat.Rod->X, boat.X + 7);
    EXPECT_EQ(boat.Line->LineEndY, boat.Hook->Y);
  }
}

TEST(MatchHostile, OnlyTheAnswerToAQueryClearsIt) {
  TMatchTable table(2);
  TSeat& member = table.Seat(1);
  const std::uint32_t host = table.IdOf(0);
  // Between the start and its background answer, a periodic score report changes nothing.
  member.link.lastRequest = 1;
  Deliver(table, 1, host, Long(22, 0, 0, 0, 59822));
  EXPECT_EQ(member.link.lastRequest, 1);
  // The menu's background (0) is no answer; the next one is.
  Deliver(table, 1, host, Short(20, 0));
  EXPECT_EQ(member.form().sceneName, Scene::MP2);
  Deliver(table, 1, host, Short(20, 3));
  EXPECT_EQ(member.form().sceneName, Scene::Game);
  EXPECT_EQ(member.form().backgroundKind, 3);
  EXPECT_EQ(member.link.lastRequest, 0);

  member.link.lastRequest = 4;
  Deliver(table, 1, host, Long(22, 0, 0, 0, 59822));
  EXPECT_EQ(member.link.lastRequest, 4);
  member.link.lastRequest = 3;
  Deliver(table, 1, host, Long(22, 0, 0, 0, 59822));
  EXPECT_EQ(member.link.lastRequest, 0);
}

TEST(MatchHostile, ResumeActsOnlyOnARunningLevel) {
  TMatchTable table(2);
  TForm1& member = table.Game(1);
  const std::uint32_t host = table.IdOf(0);
  // In the room: the session stays open and nothing changes.
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_TRUE(table.Seat(1).play.Opened());
  EXPECT_EQ(member.sceneName, Scene::MP2);

  table.StartMatch();
  // The member's own exit question stays up.
  member.endGame();
  ASSERT_EQ(member.sceneName, Scene::ExitGame);
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_EQ(member.sceneName, Scene::ExitGame);
  EXPECT_TRUE(member.Timer2Running());
  EXPECT_TRUE(table.Seat(1).play.Opened());
  // Answered "No": play goes on; a pause by the level's banner is lifted by a Resume.
  Release(member, vk::Escape);
  ASSERT_EQ(member.sceneName, Scene::Game);
  member.Timer2.SetEnabled(true);
  member.paused = true;
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_FALSE(member.Timer2Running());
  EXPECT_FALSE(member.paused);

  // Under the results it changes nothing.
  Deliver(table, 1, host, Short(38, 5));
  ASSERT_TRUE(member.resultsBoard->Visible);
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_TRUE(member.Timer2Running());
}

TEST(MatchHostile, TheEndOfTheMatchTakesDownOurOwnExitQuestion) {
  TMatchTable table(2);
  table.StartMatch();
  TForm1& member = table.Game(1);
  member.endGame();
  ASSERT_EQ(member.sceneName, Scene::ExitGame);
  Deliver(table, 1, table.IdOf(0), Short(38, 5));
  EXPECT_EQ(member.sceneName, Scene::Game);
  EXPECT_EQ(member.questionBox, nullptr);
  EXPECT_TRUE(member.resultsBoard->Visible);
  EXPECT_TRUE(member.Timer2Running());
  EXPECT_EQ(member.players[std::size_t(member.SlotOfPeer(table.IdOf(0)))]->LevelsWon, 1);
}

}  // namespace
}  // namespace tw::test
