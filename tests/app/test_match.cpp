// Matches of two to six whole games over real loopback transports: the start, the shared world,
// catches, level ends and the results, seen from every copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/CatchList.h"
#include "tests/app/MatchTable.h"
#include "world/Fish.h"
#include "world/Fon.h"
#include "world/Kruk.h"
#include "world/Objcts.h"
#include "world/Table.h"

namespace tw::test {
namespace {

std::vector<FishKey> LiveObjects(TForm1& form) {
  std::vector<FishKey> out;
  for (int i = 0; i < form.Root().ChildCount(); ++i)
    if (auto* o = dynamic_cast<TObjcts*>(&form.Root().ChildAt(i)); o && !o->IsDead())
      out.emplace_back(o->Id, o->Kind, o->Kind == 5 ? o->X : o->Y, o->Speed);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Match, ALinkWithoutASessionSendsNothingAndRemembersNoRequest) {
  TDXPlay play({}, MatchTestPort());
  const TLog quiet;
  TMatchLink link(play, quiet);
  link.SendShort(4, 1);
  link.SendLong(22, 0, 0, 1, 2);
  link.SendPosition(300, 300);
  link.SendShortTo(7, 23, 1);
  EXPECT_EQ(link.lastRequest, 0);
  EXPECT_EQ(link.sentBytes, 0u);
  EXPECT_FALSE(link.SessionOpen());
  EXPECT_FALSE(link.IsHost());
  EXPECT_EQ(link.LocalId(), 0u);
}

TEST(Match, EveryCopyStartsOnTheHostsBackgroundAndSeesTheSameFishAndObjects) {
  TMatchTable table(3);
  table.StartMatch();
  for (int i = 0; i < table.Size(); ++i) {
    TForm1& form = table.Game(i);
    EXPECT_EQ(form.backgroundKind, table.Game(0).backgroundKind) << i;
    EXPECT_GE(form.backgroundKind, 1);
    EXPECT_EQ(form.levelNumber, 1) << i;
    EXPECT_EQ(form.levelsLeft, 2) << i;
    EXPECT_TRUE(form.Timer5.Enabled()) << i;
    EXPECT_EQ(table.Seat(i).link.lastRequest, 0) << i;
    for (TPlayer* p : form.players)
      if (p) {
        EXPECT_EQ(p->ReadyState, 2);
      }
  }
  // Ten seconds of play: the host's spawner fills the water, the others follow its word.
  table.Run(10000);
  const auto fish = LiveFish(table.Game(0));
  ASSERT_FALSE(fish.empty());
  for (int i = 1; i < table.Size(); ++i) {
    EXPECT_EQ(LiveFish(table.Game(i)), fish) << "member " << i;
    EXPECT_EQ(LiveObjects(table.Game(i)), LiveObjects(table.Game(0))) << "member " << i;
  }
}

// The rows of the results table as this copy shows them.
std::vector<std::string> ResultRows(TForm1& form) {
  std::vector<std::string> rows;
  for (const TResultRow& r : form.resultsTable.rows)
    rows.push_back(r.name + " won " + std::to_string(r.levelsWon) + " score " + std::to_string(r.score) + " pen " +
                   std::to_string(r.penalty));
  return rows;
}

TPlayer& BoatOf(TMatchTable& table, int on, int member) {
  const int slot = table.Game(on).SlotOfPeer(table.IdOf(member));
  EXPECT_GE(slot, 0);
  return *table.Game(on).players[std::size_t(slot)];
}

TEST(Match, ACatchHangsOnTheCatchersHookEverywhereAndScoresOnlyOnItsCopy) {
  TMatchTable table(2);
  table.StartMatch();
  TForm1& host = table.Game(0);
  TForm1& member = table.Game(1);
  // A fish well inside the screen, where a hook can reach it.
  TFish* mine = nullptr;
  ASSERT_TRUE(table.Until([&] {
    table.Run(100);
    for (const FishKey& key : LiveFish(member)) {
      TFish* f = member.FishById(std::uint8_t(std::get<0>(key)));
      if (f->X > 100 && f->X < 600 && !f->Caught) mine = f;
    }
    return mine != nullptr;
  }));
  const int id = mine->Id;
  TPlayer& me = *member.LocalPlayer();
  me.Hook->Y = mine->Y;
  me.Hook->Rising = true;
  bool done = false;
  mine->HandleCollision(*me.Hook, done);
  const std::uint32_t before = me.Score.Plain();
  table.Settle();

  TFish* theirs = host.FishById(std::uint8_t(id));
  ASSERT_NE(theirs, nullptr);
  EXPECT_TRUE(theirs->Caught);
  EXPECT_EQ(theirs->Catcher, host.SlotOfPeer(table.IdOf(1))) << "on the member's hook, not on ours";
  EXPECT_TRUE(BoatOf(table, 0, 1).HasCatch);
  EXPECT_FALSE(host.LocalPlayer()->HasCatch);

  // The hook comes up by itself; the fish is landed on both copies.
  table.Run(1500);
  EXPECT_EQ(member.FishById(std::uint8_t(id)), nullptr);
  EXPECT_EQ(host.FishById(std::uint8_t(id)), nullptr);
  const std::uint32_t gained = me.Score.Plain() - before;
  EXPECT_GT(gained, 0u);
  EXPECT_EQ(host.LocalPlayer()->Score.Plain(), 0u) << "the host caught nothing";
  // The next score report carries the catch to the host's table.
  EXPECT_EQ(BoatOf(table, 0, 1).Score.Plain(), me.Score.Plain());
}

TEST(Match, LevelsEndEverywhereAndTheLastOneLeavesTheSameResultsOnEveryCopy) {
  TMatchTable table(3, 2);
  table.StartMatch();
  // Member 1 completes level 1: every copy moves on to level 2 and credits it.
  CompleteList(table.Game(1));
  table.Settle();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table.Game(i).levelNumber, 2) << i;
    EXPECT_EQ(table.Game(i).levelsLeft, 1) << i;
    EXPECT_EQ(BoatOf(table, i, 1).LevelsWon, 1) << i;
    EXPECT_EQ(BoatOf(table, i, 1).Score.Plain(), 50u) << i;
  }
  // The others are charged their unfinished first lists (level 1: species 1 x 2, species 2 x 1).
  EXPECT_GT(table.Game(0).LocalPlayer()->Penalty, 0);
  EXPECT_EQ(table.Game(1).LocalPlayer()->Penalty, 0);
  table.Run(2100);

  // Member 2 completes the last level: the match ends on all three with one table.
  CompleteList(table.Game(2));
  table.Settle();
  table.Run(50);
  const auto rows = ResultRows(table.Game(0));
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    TForm1& form = table.Game(i);
    EXPECT_TRUE(form.resultsBoard && form.resultsBoard->Visible) << i;
    EXPECT_FALSE(form.Timer5.Enabled()) << i;
    EXPECT_EQ(ResultRows(form), rows) << "copy " << i;
  }
  EXPECT_EQ(rows[0], "P2 won 1 score 100 pen " + std::to_string(table.Game(2).LocalPlayer()->Penalty));
  EXPECT_EQ(rows[1], "P1 won 1 score 50 pen " + std::to_string(table.Game(1).LocalPlayer()->Penalty));
}

TEST(Match, TwoMembersFinishingTheLastLevelAtOnceAreBothCreditedAndChargedNobodyTwice) {
  TMatchTable table(3, 2);
  table.StartMatch();
  CompleteList(table.Game(1));
  table.Settle();
  table.Run(2100);
  TForm1& host = table.Game(0);
  const int charged = host.LocalPlayer()->Penalty + RemainingListValue(host);
  // Both land their last fish before either hears of the other.
  CompleteList(table.Game(1));
  CompleteList(table.Game(2));
  table.Settle();
  table.Run(50);
  EXPECT_EQ(host.LocalPlayer()->Penalty, charged);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(BoatOf(table, i, 1).LevelsWon, 2) << i;
    EXPECT_EQ(BoatOf(table, i, 2).LevelsWon, 1) << i;
    EXPECT_EQ(ResultRows(table.Game(i)), ResultRows(host)) << i;
  }
}

TEST(Match, AMatchThatRunsOutOfTimeChargesTheListOnceAndCreditsNobody) {
  TMatchTable table(2, 2);
  table.StartMatch();
  CompleteList(table.Game(1));
  table.Settle();
  table.Run(2100);
  TForm1& host = table.Game(0);
  const std::uint16_t charged = host.LocalPlayer()->Penalty;
  const std::uint16_t left = RemainingListValue(host);
  ASSERT_GT(left, 0);
  // "No" to the exit question starts the clock; it runs out on the last level.
  host.Timer1.SetEnabled(true);
  host.timeLeft = 0;
  table.Run(20);
  table.Settle();
  table.Run(50);
  EXPECT_EQ(host.LocalPlayer()->Penalty, charged + left);
  EXPECT_EQ(host.LocalPlayer()->LevelsWon, 0);
  EXPECT_EQ(BoatOf(table, 1, 0).LevelsWon, 0);
  EXPECT_EQ(BoatOf(table, 1, 0).Penalty, charged + left);
  EXPECT_EQ(ResultRows(table.Game(1)), ResultRows(host));
}

TEST(Match, AMemberThatLeavesTakesOnlyItsBoatAndTheOthersStillReachTheirs) {
  TMatchTable table(4);
  table.StartMatch();
  table.Run(3000);
  TForm1& host = table.Game(0);
  const std::uint32_t leaver = table.IdOf(1);
  const int fishBefore = host.fishCount;
  table.Seat(1).play.CloseSession();
  ASSERT_TRUE(table.Until([&] { return host.SlotOfPeer(leaver) < 0 && table.Game(3).SlotOfPeer(leaver) < 0; }));
  EXPECT_EQ(host.sceneName, Scene::Game);
  EXPECT_EQ(host.fishCount, fishBefore);
  // Member 3 moves: its own boat follows on the host, nobody else's.
  TPlayer& three = BoatOf(table, 0, 3);
  TPlayer& two = BoatOf(table, 0, 2);
  const int twoX = two.X;
  table.Seat(3).link.SendPosition(400, 300);
  ASSERT_TRUE(table.Until([&] { return three.Hook->Y == 300; }));
  EXPECT_EQ(two.X, twoX);
  // The running table lists those still here, past the empty slot.
  table.Run(1000);
  std::vector<std::string> names;
  for (const TResultRow& r : host.resultsTable.rows) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"P0", "P2", "P3"}));
  // The one who left is heard no more, even under its old id.
  const std::uint16_t level = host.levelNumber;
  ReceiveMatchMessage(host, table.Seat(0).link, leaver, std::vector<std::uint8_t>{42, 5, 0, 0, 0});
  EXPECT_EQ(host.levelNumber, level);
}

TEST(Match, InTheRoomOnlyTheHostStartsAndANewHostTakesOverWhenItLeaves) {
  TMatchTable table(3);
  table.AllReady();
  table.Game(1).startGame();
  table.Settle();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.Game(i).sceneName, Scene::MP2) << "a member's start does nothing";

  table.Seat(0).play.CloseSession();
  ASSERT_TRUE(table.Until([&] { return table.Seat(1).link.IsHost(); }));
  ASSERT_TRUE(table.Until([&] { return table.Game(2).SlotOfPeer(table.IdOf(0)) < 0; }));
  table.Game(1).startGame();
  ASSERT_TRUE(table.Until([&] { return table.Game(2).sceneName == Scene::Game; }));
  EXPECT_EQ(table.Game(1).sceneName, Scene::Game);
  EXPECT_EQ(table.Game(2).backgroundKind, table.Game(1).backgroundKind);
}

TEST(Match, AHelloIsAnsweredToTheNewcomerAlone) {
  TMatchTable table(3, 16);
  // Member 1 still holds an older count when member 2's hello reaches it: its answer goes to
  // member 2 alone, and member 2 takes the count from the host only.
  table.Game(1).levelsToPlay = 5;
  table.Game(2).levelsToPlay = 0;
  const std::uint64_t sent = table.Seat(1).link.sentBytes;
  ReceiveMatchMessage(table.Game(1), table.Seat(1).link, table.IdOf(2), std::vector<std::uint8_t>{4, 1, 0, 0, 0});
  EXPECT_EQ(table.Seat(1).link.sentBytes - sent, 10u) << "a ready reply and a level count, to one member";
  table.Settle();
  EXPECT_EQ(table.Game(2).levelsToPlay, 0) << "a count that is not the host's";
  EXPECT_EQ(table.Game(0).levelsToPlay, 16) << "the host's own count stands";
}

TEST(Match, ReadinessAndTheLevelCountReachEveryMember) {
  TMatchTable table(2, 16);
  TForm1& member = table.Game(1);
  // The answer to the member's hello: the host's state and its level count.
  EXPECT_EQ(member.levelsToPlay, 16);
  EXPECT_EQ(member.config.levelCountSetting.Str(), "16");
  table.Seat(0).link.SendShort(24, 2);
  table.Settle();
  EXPECT_EQ(member.levelsToPlay, 2);
  EXPECT_EQ(member.config.levelCountSetting.Str(), "2");
  table.Seat(0).link.SendShort(37, 1);
  table.Settle();
  EXPECT_EQ(BoatOf(table, 1, 0).ReadyState, 1);
}

TEST(Match, AJoinerToARunningMatchHearsThatItIsInGame) {
  TMatchTable table(2);
  table.StartMatch();
  // The running copies give a newcomer no boat: nothing of their match changes.
  for (int i = 0; i < 2; ++i) table.Seat(i).play.OnAddPlayer = nullptr;
  // A third copy joins the running match and says hello, as the lobby does.
  TSeat late(MatchTestPort());
  late.harness.Start();
  late.play.OnMessage = [&late](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
    ReceiveMatchMessage(late.form(), late.link, from.ID(),
                        std::span(static_cast<const std::uint8_t*>(data), std::size_t(size)));
  };
  late.play.TCPIPSetting.HostName = "127.0.0.1";
  late.play.SearchTime = 300;
  late.play.SelectProvider(TDXPlay::kTCPIPProvider);
  late.form().singlePlayer = false;
  late.form().Match = &late.link;
  late.play.RefreshSessionList();
  late.play.JoinSession(TMatchTable::RowOf(late.play), "LATE");
  showMatchRoom(late.form());
  late.form().nextPlayerNumber = 0;
  late.form().players[0] = &Spawn<TPlayer>(late.form().Root());
  late.form().players[0]->PeerId = late.link.LocalId();
  late.form().nextPlayerNumber = 1;
  late.form().players[1] = &Spawn<TPlayer>(late.form().Root());
  late.form().players[1]->PeerId = late.play.Players()[1].ID();
  late.link.SendShort(4, 1);
  ASSERT_TRUE(table.Until([&] {
    late.play.Poll();
    return late.form().players[1]->ReadyState != 0;
  }));
  EXPECT_EQ(late.form().players[1]->ReadyState, 2);
  EXPECT_EQ(late.form().sceneName, Scene::MP2);
  late.form().Match = nullptr;
}

TEST(Match, SixCopiesPlayTheSameWater) {
  TMatchTable table(6);
  table.StartMatch();
  table.Run(6000);
  const auto fish = LiveFish(table.Game(0));
  ASSERT_FALSE(fish.empty());
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(LiveFish(table.Game(i)), fish) << i;
    int boats = 0;
    for (TPlayer* p : table.Game(i).players) boats += p != nullptr && p->Visible;
    EXPECT_EQ(boats, 6) << i;
  }
}

}  // namespace
}  // namespace tw::test
