// A game played through the whole window on the headless platform: levels, their lists and
// limits, the bonus, the level clock and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FormHarness.h"
#include "app/CatchList.h"
#include "world/Ask.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "ui/Screens.h"
#include "world/Player.h"
#include "world/Table.h"
#include "world/ToDoFish.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

using test::TFormHarness;
using test::Release;
using test::StartFromMenu;

// Runs time in 1 ms steps until done() or the limit; true when done.
bool RunUntil(TFormHarness& h, const std::function<bool()>& done, int limitMs) {
  // done is checked before each 1 ms step and once more after the limit, so a condition that
  // becomes true on the last step still counts. A limit of 0 checks once.
  for (int ms = 0; ms < limitMs; ++ms) {
    if (done()) return true;
    h.Run(1);
  }
  return done();
}

// Entries 1 to length are read, and index 0 is unused.
std::vector<std::pair<int, int>> Entries(const TCatchListPlan& plan) {
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i <= plan.length; ++i) out.emplace_back(plan.entries[std::size_t(i)].species, plan.entries[std::size_t(i)].count);
  return out;
}

TEST(CatchList, FixedLevelsFollowTheLadder) {
  using E = std::vector<std::pair<int, int>>;
  const struct {
    int level;
    E entries;
  } cases[] = {
      {1, {{1, 1}}},
      {2, {{1, 2}, {2, 1}}},
      {3, {{1, 5}}},
      {4, {{1, 3}, {2, 2}, {3, 1}}},
      {9, {{3, 15}}},
      {14, {{1, 10}, {2, 9}, {3, 8}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {8, 3}, {9, 2}, {10, 1}}},
      {15, {{5, 25}}},
      {16, {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {10, 10}}},
      {19, {{1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13}, {7, 13}, {8, 13}, {9, 13}, {10, 13}}},
  };
  // A fixed level must never ask for a random species, so any call fails the test.
  const auto noRandom = [](int) -> int {
    ADD_FAILURE() << "a fixed level asked for a random species";
    return 0;
  };
  for (const auto& c : cases) EXPECT_EQ(Entries(CatchListForLevel(std::uint16_t(c.level), noRandom)), c.entries) << c.level;
}

// Draws are 0-based and species are 1-based: 6, 6, 1, 3 give species 7, 7, 2, 4. Level 17 takes
// three draws with 34 of each. Level 18 takes one draw, with 54.
TEST(CatchList, LaterLevelsDrawTheirSpeciesWithRepeats) {
  // The draw gives species 7, 7, 2 and then 4: repeats stand as separate entries.
  std::vector<int> draws{6, 6, 1, 3};
  std::size_t next = 0;
  const auto random = [&](int n) {
    EXPECT_EQ(n, 10);
    // next is not reset between the two calls, so level 18 gets the fourth draw.
    return draws[next++ % draws.size()];
  };
  EXPECT_EQ(Entries(CatchListForLevel(17, random)), (std::vector<std::pair<int, int>>{{7, 34}, {7, 34}, {2, 34}}));
  EXPECT_EQ(Entries(CatchListForLevel(18, random)), (std::vector<std::pair<int, int>>{{4, 54}}));
}

// A player holding the Down key over a species-1 fish placed under the boat, then reeling in.
TEST(GameRules, APlayedLevelCompletesPaysTheBonusAndLeadsToTheNextLevel) {
  TFormHarness h;
  TForm1& form = h.Start();
  StartFromMenu(h);
  ASSERT_EQ(form.sceneName, Scene::Game);
  TPlayer* player = form.LocalPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(form.levelNumber, 1);
  EXPECT_EQ(form.catchListLength, 1);
  EXPECT_EQ(form.catchList[1].species, 1);
  EXPECT_EQ(form.catchList[1].count, 1);
  // The limit is in seconds and timeLeft is in hundredths: 11 s gives 1100.
  EXPECT_EQ(form.levelTimeLimit, 11);
  EXPECT_EQ(form.timeLeft, 1100);
  EXPECT_TRUE(form.catchSlots[1]->Shown);
  EXPECT_FALSE(form.catchSlots[2]->Shown);
  EXPECT_FALSE(h.display.pointerVisible);

  // The level waits behind its banner, then the clock runs.
  h.Run(1000);
  // For the first second the level waits behind its banner, and the clock has not moved.
  EXPECT_EQ(form.timeLeft, 1100);
  ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 1100));
  h.Run(100);
  EXPECT_LT(form.timeLeft, 1100);

  h.keys.Press(vk::Down);
  ASSERT_TRUE(RunUntil(h, [&] { return player->Hook->Y > 400; }, 2000));
  // A species-1 fish (the list's only species) swimming slowly over the lowered hook.
  TFish& fish = Spawn<TFish>(form.Root(), 9, std::uint16_t(330), std::uint8_t(1), std::uint8_t(1));
  // Centres the fish on the hook's X.
  fish.X = player->Hook->X - fish.Width / 2;
  // Put into the fish table, as every live fish is.
  form.fishTable[10] = &fish;
  h.keys.Release(vk::Down);
  // Timer4 starting marks the level as done and the bonus as counting. The catch pays 10 points
  // and stops the clock.
  ASSERT_TRUE(RunUntil(h, [&] { return form.Timer4.Enabled(); }, 2000)) << "the fish was not landed";
  EXPECT_EQ(player->Score.Plain(), 10u);
  EXPECT_EQ(form.catchList[1].count, 0);
  EXPECT_FALSE(form.Timer1.Enabled());

  // The bonus: 7.99 s left are worth 7 whole seconds, 35 points; the 99 hundredths are lost.
  form.timeLeft = 799;
  const std::uint32_t before = player->Score.Plain();
  ASSERT_TRUE(RunUntil(h, [&] { return form.levelNumber == 2; }, 3000));
  // 7 whole seconds × 5 points = 35.
  EXPECT_EQ(player->Score.Plain() - before, 35u);
  EXPECT_FALSE(form.Timer4.Enabled());

  // Level 2: two of species 1 and one of species 2, 13 s.
  EXPECT_EQ(form.catchListLength, 2);
  EXPECT_EQ(form.catchList[1].species, 1);
  EXPECT_EQ(form.catchList[1].count, 2);
  EXPECT_EQ(form.catchList[2].species, 2);
  EXPECT_EQ(form.catchList[2].count, 1);
  EXPECT_EQ(form.levelTimeLimit, 13);
  EXPECT_EQ(form.timeLeft, 1300);
  EXPECT_EQ(form.completedEntries, 0);
  EXPECT_TRUE(form.catchSlots[2]->Shown);
  EXPECT_NE(std::find(h.waves.calls.begin(), h.waves.calls.end(), "play Level"), h.waves.calls.end());
  ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 2100));
  EXPECT_EQ(form.sceneName, Scene::Game);
}

// Wraps Timer1's handler so the game's clock runs unchanged while the test records the ms when
// timeLeft first reaches 0. Game over must not come before that moment, and must come within 50 ms
// after it, at every frame interval.
TEST(GameRules, TheLevelTimesOutSoonAfterItsTimeRunsOutAtEveryFrameInterval) {
  // Numpad plus brings frames down to every 4 ms, faster than the 10 ms clock ticks.
  for (int interval : {4, 5, 7, 9, 10, 11, 13, 16, 25}) {
    SCOPED_TRACE(testing::Message() << "frames every " << interval << " ms");
    TFormHarness h;
    TForm1& form = h.Start();
    StartFromMenu(h);
    ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 2100));
    form.setFrameInterval(interval);

    std::int64_t ranOut = -1;
    form.Timer1.OnTimer = [&] {
      form.Timer1Timer();
      if (ranOut < 0 && form.timeLeft <= 0) ranOut = h.clock.NowMs();
    };
    // 30 hundredths, so the time runs out about 300 ms later.
    form.timeLeft = 30;
    ASSERT_TRUE(RunUntil(h, [&] { return form.sceneName == Scene::GameOver || ranOut >= 0; }, 1000));
    EXPECT_EQ(form.sceneName, Scene::Game) << "ended before the time ran out";
    ASSERT_TRUE(RunUntil(h, [&] { return form.sceneName == Scene::GameOver; }, 1000)) << "never timed out";
    EXPECT_LE(h.clock.NowMs() - ranOut, 50);
  }
}

// Times out a game with a chosen score against a chosen last high-score entry. The game passes
// through GameOver and GameOver2, 2000 ms apart, and ends on the menu or on name entry.
TEST(GameRules, TimeOutLeadsThroughGameOverToNameEntryOrTheMenu) {
  struct Case {
    std::uint32_t score, lowestEntry;
    TScene endScene;
  };
  // Equal to the lowest entry is not enough; one point more is.
  const Case cases[] = {{0, 100, Scene::Menu}, {100, 100, Scene::Menu}, {101, 100, Scene::EnterName}};
  for (const Case& c : cases) {
    TFormHarness h;
    TForm1& form = h.Start();
    // Slot 9 is the entry the score must beat to reach name entry.
    form.config.highScores[9].Score = TMaskedScore::FromPlain(c.lowestEntry);
    StartFromMenu(h);
    form.LocalPlayer()->Score = TMaskedScore::FromPlain(c.score);
    ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 2100));
    form.timeLeft = 0;
    // Two ticks with no frame between them come within a few ticks.
    ASSERT_TRUE(RunUntil(h, [&] { return form.sceneName == Scene::GameOver; }, 200));
    EXPECT_TRUE(form.gameEnded);
    EXPECT_TRUE(form.paused);
    EXPECT_FALSE(form.Timer1.Enabled());
    EXPECT_NE(form.questionBox, nullptr);
    // The game-over sound is the last one played.
    EXPECT_EQ(h.waves.calls.back(), "play Over");

    h.Run(2000);
    EXPECT_EQ(form.sceneName, Scene::GameOver2) << c.score;
    h.Run(2000);
    EXPECT_EQ(form.sceneName, c.endScene) << c.score;
    EXPECT_TRUE(h.display.pointerVisible);
    for (std::size_t s = 1; s <= 10; ++s) EXPECT_FALSE(form.catchSlots[s]->Shown);
    if (c.endScene == Scene::EnterName) {
      EXPECT_NE(form.questionBox, nullptr);
      EXPECT_NE(form.LocalPlayer(), nullptr) << "the boat stays until the name is confirmed";
    } else {
      // Back at the menu, the boat and time frame are gone within 100 ms.
      h.Run(100);
      EXPECT_EQ(form.LocalPlayer(), nullptr);
      EXPECT_EQ(form.timeFrame, nullptr);
    }
  }
}

// Escape stops the clock and shows the pointer. "N" resumes at once. Escape then "Y" returns to
// the menu, removes the boat and time frame, and leaves both timers off.
TEST(GameRules, EscapeAsksAndNoResumesAtOnceWhileYesEndsTheGame) {
  TFormHarness h;
  TForm1& form = h.Start();
  StartFromMenu(h);
  ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 2100));

  Release(form, vk::Escape);
  EXPECT_EQ(form.sceneName, Scene::ExitGame);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_TRUE(h.display.pointerVisible);
  // The time left must stay at this value for as long as the question is up.
  const int frozen = form.timeLeft;
  h.Run(500);
  EXPECT_EQ(form.timeLeft, frozen);

  Release(form, 'N');
  EXPECT_EQ(form.sceneName, Scene::Game);
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_FALSE(form.paused);
  h.Run(100);
  EXPECT_LT(form.timeLeft, frozen);

  Release(form, vk::Escape);
  Release(form, 'Y');  // the cursor starts on YES
  EXPECT_EQ(form.sceneName, Scene::Menu);
  h.Run(100);
  EXPECT_EQ(form.LocalPlayer(), nullptr);
  EXPECT_EQ(form.timeFrame, nullptr);
  EXPECT_NE(form.background, nullptr);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_FALSE(form.Timer2.Enabled());
}

TEST(GameRules, AGameStartedAgainBeginsAtLevelOneWithNoScore) {
  TFormHarness h;
  TForm1& form = h.Start();
  StartFromMenu(h);
  ASSERT_TRUE(RunUntil(h, [&] { return form.Timer1.Enabled(); }, 2100));
  form.LocalPlayer()->Score.Add(50);
  Release(form, vk::Escape);
  // Return answers the question on the cursor's choice, which starts on YES, so the game ends.
  Release(form, vk::Return);
  ASSERT_EQ(form.sceneName, Scene::Menu);
  h.Run(50);
  StartFromMenu(h);
  EXPECT_EQ(form.levelNumber, 1);
  EXPECT_EQ(form.LocalPlayer()->Score.Plain(), 0u);
  // A zero score is held as the mask itself, so a restart clears the raw value too.
  EXPECT_EQ(form.LocalPlayer()->Score.Raw(), kScoreMask);
  EXPECT_FALSE(form.gameEnded);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// A session this game hosts; records the messages sent.
struct THostedMatch : TQuietMatchLink {
  // Always reports an open session hosted here. Short messages are recorded as "code:value" and
  // long ones as "code:c", so the other fields are not checked.
  bool SessionOpen() const override { return true; }
  bool IsHost() const override { return true; }
  void SendShort(std::uint8_t code, std::uint8_t value) override { sent.push_back(std::to_string(code) + ":" + std::to_string(value)); }
  void SendLong(std::uint8_t code, std::uint8_t, std::uint8_t, std::uint16_t c, std::uint32_t) override {
    sent.push_back(std::to_string(code) + ":" + std::to_string(c));
  }
  std::vector<std::string> sent;
};

// A two-level hosted match starts only when the one player is ready, then sends 36. A level that
// times out charges the player for what is left uncaught and sends 42. Finishing the last level
// pays the bonus, shows the results and sends 38, 22 and 3.
TEST(GameRules, AMatchCountsItsLevelsChargesUnfinishedListsAndEndsWithTheResults) {
  TFormHarness h;
  TForm1& form = h.Start();
  THostedMatch match;
  form.Match = &match;
  form.singlePlayer = false;
  showMatchRoom(form);
  // Sets this game's player number to 0, matching the one player placed in players[0] below.
  form.nextPlayerNumber = 0;
  form.players[0] = &Spawn<TPlayer>(form.Root());
  form.levelsToPlay = 2;

  // Not everybody ready: nothing starts.
  form.startGame();
  EXPECT_EQ(form.sceneName, Scene::MP2);
  form.players[0]->ReadyState = 1;
  form.startGame();
  ASSERT_EQ(form.sceneName, Scene::Game);
  EXPECT_EQ(form.players[0]->ReadyState, 2);
  EXPECT_TRUE(form.Timer5.Enabled());
  EXPECT_TRUE(form.levelBanner);
  EXPECT_EQ(match.sent, std::vector<std::string>{"36:0"});
  h.Run(2100);
  EXPECT_FALSE(form.Timer1.Enabled()) << "a match's clock stays still";

  // The clock runs out (after "No" to the exit question): one of species 1 left, 10 points.
  form.Timer1.SetEnabled(true);
  form.timeLeft = 0;
  h.Run(10);
  EXPECT_EQ(form.levelNumber, 2);
  // The one species-1 fish left on the list is charged at 10 points.
  EXPECT_EQ(form.players[0]->Penalty, 10);
  EXPECT_EQ(form.levelsLeft, 1);
  EXPECT_EQ(match.sent.back(), "42:1");

  // The last level completed: its bonus (level 2 x 50), then the results.
  form.catchList[1].count = 0;
  form.catchList[2].count = 0;
  // The 5 passed here comes back as the value of the 38 message.
  form.nextLevel(5);
  EXPECT_EQ(form.players[0]->Score.Plain(), 100u);
  EXPECT_EQ(form.players[0]->LevelsWon, 1);
  EXPECT_TRUE(form.gameEnded);
  EXPECT_EQ(form.sceneName, Scene::Game);
  EXPECT_TRUE(form.resultsBoard && form.resultsBoard->Visible);
  EXPECT_FALSE(form.Timer5.Enabled());
  EXPECT_EQ(std::vector<std::string>(match.sent.end() - 3, match.sent.end()),
            (std::vector<std::string>{"38:5", "22:10", "3:0"}));
  // match is destroyed before h, so the form must not keep pointing at it.
  form.Match = nullptr;
}

// A key posted from inside a handler is not handled at once. The next 1 ms of run time delivers
// it, and it is delivered only once.
TEST(GameRules, APostedKeyArrivesAfterTheHandlerThatPostedIt) {
  TFormHarness h;
  TForm1& form = h.Start();
  form.postKeyUp(vk::Escape);
  EXPECT_EQ(form.sceneName, Scene::Menu);
  h.Run(1);
  EXPECT_EQ(form.sceneName, Scene::Exit);
  h.Run(100);
  EXPECT_EQ(form.sceneName, Scene::Exit) << "delivered twice";
}

}  // namespace
}  // namespace tw
