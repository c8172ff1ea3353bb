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
      {"a fish too fast to move (21)", 1, host, Long(39, 1, 1, 300, 21)},
      {"a fish too fast to move (-21)", 1, host, Long(39, 1, 1, 300, -21)},
      {"a fish of speed 100", 1, host, Long(39, 1, 1, 300, 100)},
      {"a fish below the surface's last row", 1, host, Long(39, 1, 1, 600, 4)},
      {"a fish of species 0", 1, host, Long(39, 1, 0, 300, 4)},
      {"a fish of species 11", 1, host, Long(39, 1, 11, 300, 4)},
      {"a fish of id 0", 1, host, Long(39, 0, 1, 300, 4)},
      {"a fish of id 11", 1, host, Long(39, 11, 1, 300, 4)},
      {"an object of kind 0", 1, host, Long(32, 1, 0, 300, 4)},
      {"an object of kind 6", 1, host, Long(32, 1, 6, 300, 4)},
      {"an object of id 101", 1, host, Long(32, 101, 1, 300, 4)},
      {"an object of speed 0", 1, host, Long(32, 1, 1, 300, 0)},
      {"an object too fast to move (26)", 1, host, Long(32, 1, 1, 300, 26)},
      {"an object too fast to move (-26)", 1, host, Long(32, 1, 1, 300, -26)},
      {"an object below the surface", 1, host, Long(32, 1, 1, 700, 4)},
      {"a bottom object right of the surface", 1, host, Long(32, 1, 5, 800, 2)},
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
  // The same member's well-formed fish is taken, at the fastest a fish can swim too.
  const int fish = table.Game(1).fishCount;
  if (fish < 9) {
    Deliver(table, 1, host, Long(39, 9, 2, 300, -4));
    Deliver(table, 1, host, Long(39, 10, 2, 300, 20));
    EXPECT_EQ(table.Game(1).fishCount, fish + 2);
  }
}

TEST(MatchHostile, SpawnsAndTheLevelCountAreTakenFromTheHostAlone) {
  TMatchTable table(3, 3);
  // In the room: the host's count is taken, another member's is not.
  Deliver(table, 1, table.IdOf(2), Short(24, 9));
  EXPECT_EQ(table.Game(1).levelsToPlay, 3);
  Deliver(table, 1, table.IdOf(0), Short(24, 7));
  EXPECT_EQ(table.Game(1).levelsToPlay, 7);
  Deliver(table, 1, table.IdOf(0), Short(24, 3));

  table.StartMatch();
  TForm1& member = table.Game(1);
  for (TFish* f : member.fishTable)
    if (f) f->Kill();
  table.Run(20);
  member.fishCount = 0;
  const std::string before = StateOf(member);
  Deliver(table, 1, table.IdOf(2), Long(39, 7, 3, 300, 5));
  Deliver(table, 1, table.IdOf(2), Long(32, 50, 2, 300, 5));
  EXPECT_EQ(StateOf(member), before) << "a member that does not host made them";
  EXPECT_EQ(member.FishById(7), nullptr);
  Deliver(table, 1, table.IdOf(0), Long(39, 7, 3, 300, 5));
  EXPECT_NE(member.FishById(7), nullptr);
}

TEST(MatchHostile, TheReceiversTablesHoldTenAndAReusedIdNamesOnlyTheNewFish) {
  TMatchTable table(2, 3);
  table.StartMatch();
  TForm1& member = table.Game(1);
  const std::uint32_t host = table.IdOf(0);
  for (TFish* f : member.fishTable)
    if (f) f->Kill();
  table.Seat(1).harness.Run(20);
  member.fishCount = 0;
  for (int id = 1; id <= 10; ++id) Deliver(table, 1, host, Long(39, std::uint8_t(id), 1, 300, 4));
  EXPECT_EQ(member.fishCount, 10);
  // Objects have a hundred ids: the eleventh at once is dropped.
  for (TObjcts* o : member.objectTable)
    if (o) o->Kill();
  table.Seat(1).harness.Run(20);
  member.objectCount = 0;
  for (int id = 61; id <= 71; ++id) Deliver(table, 1, host, Long(32, std::uint8_t(id), 1, 300, 4));
  EXPECT_EQ(member.objectCount, 10);
  EXPECT_EQ(member.ObjectById(71), nullptr);
  // A fish gone from the middle of the table frees its place for the next one: every live fish
  // stays in the table, none is written over.
  member.FishById(4)->Kill();
  --member.fishCount;
  table.Seat(1).harness.Run(20);
  Deliver(table, 1, host, Long(39, 4, 2, 320, 4));
  int inTable = 0;
  for (TFish* f : member.fishTable) inTable += f != nullptr;
  EXPECT_EQ(inTable, 10);

  // The host reuses id 5 (its fish 5 has swum off there): ours, still swimming, goes.
  TFish* old5 = member.FishById(5);
  Deliver(table, 1, host, Long(39, 5, 3, 330, -4));
  ASSERT_NE(member.FishById(5), nullptr);
  EXPECT_NE(member.FishById(5), old5);
  EXPECT_EQ(member.FishById(5)->Species, 3);
  EXPECT_EQ(member.fishCount, 10);
  // Id 6 hangs on our hook: it keeps the catch, and the catch of the new 6 hooks the new one
  // (which finds room once fish 7 has swum off: the one on our hook still counts).
  member.FishById(7)->Kill();
  --member.fishCount;
  table.Seat(1).harness.Run(20);
  TFish* old6 = member.FishById(6);
  old6->Caught = true;
  old6->Catcher = member.localPlayer;
  Deliver(table, 1, host, Long(39, 6, 2, 340, 4));
  TFish* new6 = member.FishById(6);
  ASSERT_NE(new6, nullptr);
  ASSERT_NE(new6, old6);
  EXPECT_TRUE(old6->Caught);
  Deliver(table, 1, host, Short(33, 6));
  EXPECT_TRUE(new6->Caught);
  EXPECT_EQ(old6->Catcher, member.localPlayer);
  Deliver(table, 1, host, Short(33, 0));  // the retired id names nothing
  EXPECT_EQ(old6->Catcher, member.localPlayer);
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
  EXPECT_TRUE(table.Seat(1).play.Opened());
  // Answered "No": play goes on; a pause by the level's banner is lifted by a Resume.
  Release(member, vk::Escape);
  ASSERT_EQ(member.sceneName, Scene::Game);
  member.Timer2.SetEnabled(true);
  member.paused = true;
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_FALSE(member.Timer2Running());
  EXPECT_FALSE(member.paused);
  // A level banner ends by itself, with the banner taken down.
  member.nextLevel(0);
  ASSERT_TRUE(member.levelBanner);
  Deliver(table, 1, host, Short(40, 0));
  EXPECT_TRUE(member.Timer2Running());
  EXPECT_TRUE(member.levelBanner);
  table.Run(2100);
  EXPECT_FALSE(member.levelBanner);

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

TEST(MatchHostile, TheRarerMessagesOfAMatch) {
  TMatchTable table(3, 3);
  TForm1& host = table.Game(0);
  TSeat& hostSeat = table.Seat(0);
  // A start that reaches the host itself asks nobody for a background.
  Deliver(table, 0, table.IdOf(1), Short(36, 0));
  EXPECT_EQ(hostSeat.link.lastRequest, 0);
  EXPECT_EQ(host.sceneName, Scene::MP2);
  // A hello of another value than 1 hears our ready state but not the level count.
  std::uint64_t sent = hostSeat.link.sentBytes;
  Deliver(table, 0, table.IdOf(1), Short(4, 0));
  EXPECT_EQ(hostSeat.link.sentBytes - sent, 5u);
  sent = hostSeat.link.sentBytes;
  Deliver(table, 0, table.IdOf(1), Short(4, 1));
  EXPECT_EQ(hostSeat.link.sentBytes - sent, 10u);

  table.StartMatch();
  TForm1& member = table.Game(1);
  const std::uint32_t fromHost = table.IdOf(0), from2 = table.IdOf(2);
  Deliver(table, 1, fromHost, Long(39, 3, 2, 300, 4));
  Deliver(table, 1, fromHost, Long(32, 40, 1, 300, 4));
  TFish* fish = member.FishById(3);
  TObjcts* object = member.ObjectById(40);
  ASSERT_NE(fish, nullptr);
  ASSERT_NE(object, nullptr);
  const int slotOfHost = member.SlotOfPeer(fromHost), slotOf2 = member.SlotOfPeer(from2);
  // A fish on another member's hook is taken over by the later catch.
  Deliver(table, 1, fromHost, Short(33, 3));
  Deliver(table, 1, from2, Short(33, 3));
  EXPECT_EQ(fish->Catcher, slotOf2);
  // An object already caught stays with its first catcher.
  Deliver(table, 1, fromHost, Short(34, 40));
  Deliver(table, 1, from2, Short(34, 40));
  EXPECT_EQ(object->Catcher, slotOfHost);

  // Positions wait while a level banner holds the water.
  TPlayer& boat = *member.players[std::size_t(slotOf2)];
  member.nextLevel(0);
  ASSERT_TRUE(member.Timer2Running());
  const int x = boat.X, y = boat.Hook->Y;
  Deliver(table, 1, from2, B(matchwire::EncodePosition(std::uint16_t(x + 100), 400)));
  EXPECT_EQ(boat.X, x);
  EXPECT_EQ(boat.Hook->Y, y);
}

}  // namespace
}  // namespace tw::test
