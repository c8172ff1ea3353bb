// A match as real players reach it: the results can always be left, one player's exit question
// stops nobody's water, a player who leaves a running match takes its boat (and, when it made
// the fish, the making of them) with it, and a key held when the results come up does not
// dismiss them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "app/CatchList.h"
#include "net/MatchWire.h"
#include "tests/app/MatchTable.h"
#include "world/Ask.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Table.h"

namespace tw::test {
namespace {

bool ResultsUp(const TForm1& form) { return form.resultsBoard && form.resultsBoard->Visible; }

void Deliver(TMatchTable& table, int to, int from, std::uint8_t code, std::uint8_t value) {
  const auto bytes = matchwire::EncodeShort(code, value);
  ReceiveMatchMessage(table.Game(to), table.Seat(to).link, table.IdOf(from), bytes);
}

void Press(TForm1& form, int key) {
  TKeyEvent e;
  e.key = key;
  form.FormKeyDown(e);
}

// The results' OK under the pointer, clicked.
void ClickOk(TFormHarness& h) {
  TForm1& form = *h.form;
  const int y = 412 - (form.config.windowedMode ? 0 : 20);
  form.DXDraw1MouseMove(400, y);
  form.DXDraw1Click(400, y);
  h.Run(20);  // the click's Escape is delivered on the keyboard's next turn
}

TEST(MatchPlay, TheResultsAreLeftByEscapeEnterOrOkWhateverCameBefore) {
  struct Case {
    const char* what;
    std::function<void(TMatchTable&)> reach;  // brings the host (copy 0) to its results
  };
  const std::vector<Case> cases = {
      {"another member ends a level while our exit question is up; then Yes",
       [](TMatchTable& t) {
         Release(t.Game(0), vk::Escape);
         ASSERT_EQ(t.Game(0).sceneName, Scene::ExitGame);
         CompleteList(t.Game(1));
         t.Settle();
         Release(t.Game(0), vk::Return);
       }},
      {"another member's Resume during our level banner; then Escape and Yes",
       [](TMatchTable& t) {
         CompleteList(t.Game(1));
         t.Settle();
         ASSERT_TRUE(t.Game(0).levelBanner);
         Deliver(t, 0, 2, matchwire::code::Resume, 0);
         t.Run(2100);
         Release(t.Game(0), vk::Escape);
         Release(t.Game(0), vk::Return);
       }},
      {"the match ends during our level banner",
       [](TMatchTable& t) {
         CompleteList(t.Game(1));
         t.Settle();
         t.Run(2100);
         CompleteList(t.Game(2));  // level 2 of 3
         t.Settle();
         ASSERT_TRUE(t.Game(0).levelBanner);
         CompleteList(t.Game(1));
         t.Settle();
       }},
  };
  const std::vector<std::function<void(TMatchTable&)>> leaves = {
      [](TMatchTable& t) { Release(t.Game(0), vk::Escape); },
      [](TMatchTable& t) { Release(t.Game(0), vk::Return); },
      [](TMatchTable& t) { ClickOk(t.Seat(0).harness); },
  };
  for (const Case& c : cases) {
    for (std::size_t leave = 0; leave < leaves.size(); ++leave) {
      SCOPED_TRACE(std::string(c.what) + ", left by way " + std::to_string(leave));
      TMatchTable table(3, 3);
      table.StartMatch();
      c.reach(table);
      TForm1& host = table.Game(0);
      ASSERT_TRUE(ResultsUp(host));
      EXPECT_FALSE(host.levelBanner);
      table.Run(3000);  // waiting changes nothing
      ASSERT_TRUE(ResultsUp(host));
      leaves[leave](table);
      EXPECT_EQ(host.sceneName, Scene::Menu);
    }
  }
}

TEST(MatchPlay, AnExitQuestionStopsNobodysWaterAndItsAnswerFindsItInStep) {
  TMatchTable table(3, 3);
  table.StartMatch();
  TForm1& host = table.Game(0);
  TForm1& member = table.Game(1);
  Release(host, vk::Escape);
  Release(member, vk::Escape);
  ASSERT_EQ(host.sceneName, Scene::ExitGame);
  ASSERT_EQ(member.sceneName, Scene::ExitGame);
  // Both stay a while: the host still fills the water, and every copy swims the same fish.
  table.Run(10000);
  const auto fish = LiveFish(host);
  EXPECT_GE(fish.size(), 3u);
  EXPECT_EQ(LiveFish(member), fish);
  EXPECT_EQ(LiveFish(table.Game(2)), fish);
  // The others' boats still move on a copy whose question is up.
  TPlayer& third = *member.players[std::size_t(member.SlotOfPeer(table.IdOf(2)))];
  table.Seat(2).link.SendPosition(333, 444);
  table.Settle();
  EXPECT_EQ(third.Hook->Y, 444);

  // A level ends beneath the question: the question stays, the level moves on.
  CompleteList(table.Game(2));
  table.Settle();
  table.Run(2100);
  EXPECT_EQ(member.sceneName, Scene::ExitGame);
  EXPECT_EQ(member.levelNumber, 2);
  // "No" (by Escape and by Enter on No) puts them back into the very same water.
  Release(host, vk::Escape);
  member.menuCursor = 2;
  Release(member, vk::Return);
  EXPECT_EQ(host.sceneName, Scene::Game);
  EXPECT_EQ(member.sceneName, Scene::Game);
  EXPECT_FALSE(member.Timer1.Enabled()) << "a match keeps no level clock";
  table.Run(5000);
  EXPECT_EQ(LiveFish(member), LiveFish(host));
  EXPECT_EQ(LiveFish(table.Game(2)), LiveFish(host));
}

TEST(MatchPlay, APlayerWhoLeavesByYesTakesItsBoatAndTheNextMemberMakesTheFish) {
  TMatchTable table(3, 3);
  table.StartMatch();
  table.Run(2000);
  TForm1& host = table.Game(0);
  const std::uint32_t hostId = table.IdOf(0);
  Release(host, vk::Escape);
  Release(host, vk::Return);  // Yes
  // Its own results are up at once and it has left the session.
  EXPECT_TRUE(ResultsUp(host));
  EXPECT_FALSE(table.Seat(0).play.Opened());
  ASSERT_TRUE(table.Until([&] {
    return table.Game(1).SlotOfPeer(hostId) < 0 && table.Game(2).SlotOfPeer(hostId) < 0;
  }));
  EXPECT_TRUE(table.Seat(1).link.IsHost());
  // The new host fills the water of both that stay, with the same fish, without a gap.
  table.Run(10000);
  const auto fish = LiveFish(table.Game(1));
  EXPECT_GE(fish.size(), 3u);
  EXPECT_EQ(LiveFish(table.Game(2)), fish);
  EXPECT_TRUE(std::any_of(fish.begin(), fish.end(), [](const FishKey& f) { return std::get<2>(f) > 0; }));
  // The one who left goes back to the menu from its board.
  Release(host, vk::Escape);
  EXPECT_EQ(host.sceneName, Scene::Menu);
}

TEST(MatchPlay, AMemberThatLostItsSessionFillsItsOwnWater) {
  TMatchTable table(2, 3);
  table.StartMatch();
  TForm1& member = table.Game(1);
  table.Seat(1).play.CloseSession();
  for (int i = 0; i < 10 && member.fishCount == 0; ++i) table.Seat(1).harness.Run(1000);
  EXPECT_GT(member.fishCount, 0);
}

TEST(MatchPlay, AKeyHeldWhenTheResultsComeUpDoesNotDismissThem) {
  TMatchTable table(2, 2);
  table.StartMatch();
  CompleteList(table.Game(1));
  table.Settle();
  table.Run(2100);
  TForm1& finisher = table.Game(1);
  TForm1& other = table.Game(0);
  // Both are fishing (Space held) when member 1 lands the last fish of the match.
  Press(finisher, vk::Space);
  Press(other, vk::Space);
  CompleteList(finisher);
  table.Settle();
  ASSERT_TRUE(ResultsUp(finisher));
  ASSERT_TRUE(ResultsUp(other));
  Release(finisher, vk::Space);
  Release(other, vk::Space);
  EXPECT_TRUE(ResultsUp(finisher));
  EXPECT_TRUE(ResultsUp(other));
  EXPECT_TRUE(table.Seat(0).play.Opened());
  // Pressed again now, Space dismisses them.
  Press(other, vk::Space);
  Release(other, vk::Space);
  EXPECT_EQ(other.sceneName, Scene::Menu);
}

}  // namespace
}  // namespace tw::test
