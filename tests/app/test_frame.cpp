/*
 * Tests that drive a started form one frame at a time through DXTimer1Timer, then read the back
 * surface's pixels, the root's sprite children and the form's fields. The Frame fixture starts the
 * harness, records sounds through TRecordedWaves, turns sound on and seeds the random source with
 * 2024, so every test begins from the same world. Each test follows the same order: set form state
 * or timers, step frames, then inspect. Live, Count and Differences are the probes: live sprites
 * of one type, exact-colour pixel counts, and the box where two pictures differ. The last
 * free-standing test checks TResultsTable ordering and the clamped final score without a form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BusyLevel.h"
#include "FormHarness.h"
#include "app/Overlays.h"
#include "world/Spawner.h"
#include "app/ResultsTable.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/MenuB.h"
#include "world/Table.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

// Pixels are compared for exact equality, so kHighlight must be highlightColour exactly as
// Surface().Pixel reports it; the start-up test pins highlightColour to RGB(255, 210, 0).
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kHighlight = 0xFFD200;  // highlightColour as a pixel

class Frame : public ::testing::Test {
 protected:
  // The waves are attached before any frame runs, so every sound call is recorded. The fixed seed
  // is what the expected strings of AFixedSeedGivesTheSameWorldFrameByFrame depend on.
  Frame() : form(harness.Start()) {
    form.Waves = &waves;
    form.config.soundOn = true;
    form.Randomize(2024);
  }

  // Each pass calls the frame handler once with argument 0. The default of one frame is what most
  // checks use after changing a field.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) form.DXTimer1Timer(0);
  }
  // Frames draw into this surface, and the tests read it after Step.
  TSurface& Surface() { return form.DXDraw1.BackSurface(); }

  // Looks only at direct children of the root and skips sprites that are killed but not yet
  // removed, so a just-killed fish is not counted.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> found;
    TSprite& root = form.Root();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* s = dynamic_cast<T*>(&root.ChildAt(i)); s && !s->IsDead()) found.push_back(s);
    return found;
  }
  // Pixels of exactly `colour` inside r.
  int Count(const TRect& r, std::uint32_t colour) {
    int n = 0;
    // The rectangle is half-open: rows Top to Bottom-1 and columns Left to Right-1. For example,
    // {320, 243, yesEnd, 290} covers rows 243 to 289.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Surface().Pixel(x, y) == colour;
    return n;
  }
  // Smallest box around the pixels of r that differ between two pictures; empty when none do.
  static TRect Differences(const TSurface& a, const TSurface& b, const TRect& r) {
    // The box starts inverted, so after the loop Right == -1 means no pixel differed. Each
    // difference widens it, and a lone difference at (5, 7) gives {5, 7, 6, 8}.
    TRect box{800, 600, -1, -1};
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y))
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    return box;
  }

  // Declared before form because members initialise in declaration order, and form binds to what
  // harness.Start() returns.
  test::TFormHarness harness;
  TForm1& form;
  TRecordedWaves waves;
};

TEST_F(Frame, StartUpPutsUpTheFixedSpritesAndTheMainMenu) {
  // Index 0 is padding, so slot s reads kX[s] and kY[s]. Slots run from 1 to 10, and slot s shows
  // GameImgs item s + 20.
  static constexpr int kX[] = {0, 99, 169, 235, 282, 346, 396, 482, 524, 588, 706};
  static constexpr int kY[] = {0, 5, 3, 10, 8, 10, 5, 5, 8, 3, 12};
  for (std::size_t s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    ASSERT_NE(form.catchSlots[s], nullptr);
    EXPECT_EQ(form.catchSlots[s]->ImageItem, &form.GameImgs.Items.ItemAt(int(s) + 20));
    EXPECT_EQ(form.catchSlots[s]->X, kX[s]);
    EXPECT_EQ(form.catchSlots[s]->Y, kY[s]);
    EXPECT_FALSE(form.catchSlots[s]->Shown);
  }
  EXPECT_EQ(form.hudX, (std::array<std::uint16_t, 11>{0, 112, 180, 240, 296, 354, 418, 484, 541, 622, 733}));
  ASSERT_NE(form.submitCheckBox, nullptr);
  EXPECT_FALSE(form.submitCheckBox->Shown);
  ASSERT_NE(form.background, nullptr);
  EXPECT_EQ(form.background->ImageItem, &form.DXImageList1.Items.ItemAt(0));
  ASSERT_NE(form.titleSprite, nullptr);
  ASSERT_NE(form.logoSprite, nullptr);
  EXPECT_TRUE(form.titleSprite->Visible && form.logoSprite->Visible);
  EXPECT_EQ(form.sceneName, Scene::Menu);
  EXPECT_EQ(form.menuCursor, 7);
  EXPECT_EQ(form.savedMenuCursor, 7);
  ASSERT_NE(form.screenButtons[7], nullptr);
  EXPECT_TRUE(form.screenButtons[7]->Highlighted);
  EXPECT_FALSE(form.paused);
  EXPECT_EQ(form.highlightColour, RGB(255, 210, 0));
  EXPECT_EQ(form.textColour, RGB(40, 125, 255));
}

// Takes the unlit picture as a baseline, proves that lighting the button changes its box, then
// kills it. After one frame the box must match the baseline again and the form's slot must be
// cleared.
TEST_F(Frame, KilledSpritesAreGoneBeforeTheDraw) {
  TMenuB& lit = *form.screenButtons[7];
  const TRect box{lit.X, lit.Y, lit.X + lit.Width, lit.Y + lit.Height};
  lit.Highlighted = false;
  Step();
  // A copy, so later frames cannot change the baseline.
  const TSurface unlit = Surface();
  lit.Highlighted = true;
  Step();
  // Without a visible difference while lit, the equality after Kill would prove nothing.
  ASSERT_NE(Differences(unlit, Surface(), box).Right, -1);  // lit, it shows
  lit.Kill();
  Step();
  EXPECT_EQ(Differences(unlit, Surface(), box).Right, -1);
  EXPECT_EQ(form.screenButtons[7], nullptr);
}

// Paused with Timer2 running, 300 frames must spawn nothing. Once Timer2 is off, 1200 frames must
// never hold more than 10 fish or 10 objects, and every live one must be found in its table.
TEST_F(Frame, SpawnerWaitsForTheResumeTimerAndKeepsEveryLiveFishInItsTable) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  form.paused = true;  // the resume timer keeps running without resuming
  form.Timer2.SetEnabled(true);
  Step(300);
  EXPECT_TRUE(Live<TFish>().empty());
  EXPECT_TRUE(Live<TObjcts>().empty());
  EXPECT_TRUE(Live<TPuzir>().empty());

  // Turning the resume timer off is what lets spawning start.
  form.Timer2.SetEnabled(false);
  std::size_t mostFish = 0, mostObjects = 0, bubbles = 0;
  for (int frame = 0; frame < 1200; ++frame) {
    Step();
    const auto fish = Live<TFish>();
    const auto objects = Live<TObjcts>();
    mostFish = std::max(mostFish, fish.size());
    mostObjects = std::max(mostObjects, objects.size());
    bubbles = std::max(bubbles, Live<TPuzir>().size());
    // ASSERT stops at the first frame that goes over a cap, so later frames do not bury it.
    ASSERT_LE(fish.size(), 10u);
    ASSERT_LE(objects.size(), 10u);
    // Every live fish and object can be found by its table: no spawn took an occupied slot.
    for (TFish* f : fish)
      ASSERT_NE(std::find(form.fishTable.begin(), form.fishTable.end(), f), form.fishTable.end()) << "frame " << frame;
    for (TObjcts* o : objects)
      ASSERT_NE(std::find(form.objectTable.begin(), form.objectTable.end(), o), form.objectTable.end()) << "frame " << frame;
  }
  // The lower bounds show that the spawner really ran, so the caps and the table checks were not
  // met trivially.
  EXPECT_GE(mostFish, 4u);
  EXPECT_GE(mostObjects, 2u);
  EXPECT_GE(bubbles, 1u);
}

// Kills the fish in slot 1 and lets a frame clear the slot. It then runs the spawner until the
// count returns to 3, and checks that slots 2 and 3 still hold their original fish.
TEST_F(Frame, SpawnedFishTakesTheFreeSlotNotALiveFishsSlot) {
  test::StartBusyLevel(form, {.fish = 3, .objects = 0, .bubbles = 0});
  TFish* second = form.fishTable[2];
  TFish* third = form.fishTable[3];
  form.fishTable[1]->Kill();
  Step();
  ASSERT_EQ(form.fishTable[1], nullptr);
  form.fishCount = 2;  // as when the fish had swum off
  // The spawner does not add a fish on every call, so it runs up to 2000 times and stops as soon
  // as fishCount changes.
  for (int tries = 0; tries < 2000 && form.fishCount == 2; ++tries) RunSpawner(form);
  ASSERT_EQ(form.fishCount, 3);
  EXPECT_NE(form.fishTable[1], nullptr);
  EXPECT_EQ(form.fishTable[2], second);
  EXPECT_EQ(form.fishTable[3], third);

  // With fishCount at 10 no call spawns, although only 3 fish live: the count field, not the live
  // sprites, decides.
  form.fishCount = 10;
  for (int tries = 0; tries < 500; ++tries) RunSpawner(form);
  EXPECT_EQ(Live<TFish>().size(), 3u);
}

// The world a fixed seed gives: which fish, objects and bubbles come, where and when. It pins
// the order of every random draw in play, so moving the spawner or the rules around it cannot
// change a game without this failing.
TEST_F(Frame, AFixedSeedGivesTheSameWorldFrameByFrame) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  // Renders every live fish as "F<Id>:<Species>@X,Y/Speed", then objects as "O<Id>:<Kind>@X,Y",
  // then bubbles, in root child order.
  auto world = [&] {
    std::string out;
    for (const TFish* f : Live<TFish>())
      out += "F" + std::to_string(f->Id) + ":" + std::to_string(f->Species) + "@" + std::to_string(f->X) + "," +
             std::to_string(f->Y) + "/" + std::to_string(f->Speed) + " ";
    for (const TObjcts* o : Live<TObjcts>())
      out += "O" + std::to_string(o->Id) + ":" + std::to_string(o->Kind) + "@" + std::to_string(o->X) + "," +
             std::to_string(o->Y) + " ";
    for (const TPuzir* b : Live<TPuzir>()) out += "B@" + std::to_string(b->X) + "," + std::to_string(b->Y) + " ";
    return out;
  };
  std::vector<std::string> seen;
  int frames = 0;
  for (int checkpoint : {150, 300, 600}) {
    // Runs only the gap since the last checkpoint: 150, then 150, then 300 frames, to reach 600 in
    // total.
    Step(checkpoint - frames);
    frames = checkpoint;
    seen.push_back(world());
  }
  // One more draw after frame 600 catches extra or missing draws that left no visible trace.
  seen.push_back("next draw " + std::to_string(form.Random(1000000)));
  // Any change here means the seeded world changed. These strings must be updated on purpose,
  // never to make the test pass.
  const std::vector<std::string> expected = {
      "F1:1@229,368/8 F2:1@305,377/6 F3:3@599,263/-7 F4:2@401,434/-5 F5:3@151,258/5 ",
      "F1:1@529,368/8 F2:1@755,377/6 F3:3@299,263/-7 F5:3@751,258/5 F6:2@520,436/-4 O1:3@501,436 B@501,420 ",
      "F8:2@409,439/-7 F9:3@723,426/5 F10:2@503,494/-8 F1:1@681,384/-5 O2:1@642,318 O3:1@304,282 ",
      "next draw 152743",
  };
  EXPECT_EQ(seen, expected);
}

// A popup is held for 5 paused frames, then rises 3 pixels a frame from 171 to 129. One frame
// later it ends, with its value cleared and its Y set back to the player's. The catch sound plays
// exactly once.
TEST_F(Frame, ScorePopupRisesThreeAFrameWithOneSoundThenRests) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  Step();
  form.scorePopupActive = true;
  form.scorePopupY = 171;
  form.scorePopupValue = 50;
  form.catchSoundPending = true;
  // Only sounds from here on are counted.
  waves.calls.clear();
  form.Timer2.SetEnabled(true);
  form.paused = true;
  Step(5);
  EXPECT_EQ(form.scorePopupY, 171);  // held during the pause
  form.Timer2.SetEnabled(false);
  Step();
  EXPECT_EQ(form.scorePopupY, 168);
  // The popup text is drawn in the highlight colour, in a 40-pixel-wide column from the float's X,
  // rows 168 to 199.
  EXPECT_GT(Count({form.players[0]->Float->X, 168, form.players[0]->Float->X + 40, 200}, kHighlight), 0);
  Step(13);
  // 168 - 13 × 3 = 129.
  EXPECT_EQ(form.scorePopupY, 129);
  EXPECT_TRUE(form.scorePopupActive);
  // The next frame ends the popup instead of moving it to 126.
  Step();
  EXPECT_FALSE(form.scorePopupActive);
  EXPECT_EQ(form.scorePopupValue, 0);
  EXPECT_EQ(form.scorePopupY, form.players[0]->Y);
  EXPECT_EQ(std::count(waves.calls.begin(), waves.calls.end(), "play Poimal"), 1);
}

// Places the play text by difference: the same frame drawn in ExitGame keeps the sprites but drops
// the text. An eight-digit score makes the score text wide enough to measure.
TEST_F(Frame, HudTextLandsOnItsPlaces) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0, .score = 88888888});
  Step();
  const TSurface withHud = Surface();
  form.sceneName = Scene::ExitGame;  // same sprites, no play text
  Step();
  const TSurface without = Surface();

  // Searches only the bottom-right corner. The box's left edge and top must fall in narrow ranges,
  // and it must hold over 20 white pixels.
  const TRect score = Differences(withHud, without, {640, 550, 800, 600});
  EXPECT_GE(score.Left, 690);
  EXPECT_LE(score.Left, 694);
  EXPECT_GE(score.Top, 569);
  EXPECT_LE(score.Top, 580);
  int white = 0;
  for (int y = score.Top; y < score.Bottom; ++y)
    for (int x = score.Left; x < score.Right; ++x) white += withHud.Pixel(x, y) == kWhite;
  EXPECT_GT(white, 20);

  const TRect level = Differences(withHud, without, {60, 545, 180, 600});
  EXPECT_GE(level.Left, 80);
  EXPECT_GE(level.Top, 560);
  // Species 1's count (4) right of its HUD x 112.
  const TRect count = Differences(withHud, without, {100, 30, 160, 60});
  EXPECT_GE(count.Left, 114);
  EXPECT_LE(count.Left, 118);
  EXPECT_GE(count.Top, 40);
}

// Each row gives single, paused, banner, then whether the white pause text and the highlighted
// level banner are expected. In a single game the pause text wins over the banner. In a match, a
// pause with the banner up shows only the banner.
TEST_F(Frame, PauseIsShownOnlyInASinglePlayerGameAndTheBannerOtherwise) {
  struct Case {
    bool single, paused, banner;
    bool pause, level;
  };
  const Case cases[] = {
      {true, true, false, true, false},
      {true, true, true, true, false},
      {true, false, true, false, true},
      {false, true, true, false, true},  // a match's pause between levels
      {false, false, false, false, false},
  };
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.single) + std::to_string(c.paused) + std::to_string(c.banner));
    form.singlePlayer = c.single;
    form.paused = c.paused;
    form.levelBanner = c.banner;
    form.Timer2.SetEnabled(true);
    Step();
    // The two texts are told apart by colour in overlapping boxes: the pause text is counted in
    // white, the level banner in the highlight colour.
    EXPECT_EQ(Count({355, 280, 470, 330}, kWhite) > 20, c.pause);
    EXPECT_EQ(Count({325, 295, 460, 335}, kHighlight) > 20, c.level);
  }
}

// With cursor 1, only the "YES" span from x 320 may be lit. With cursor 2, the highlight must lie
// between where "NO" starts and where it ends.
TEST_F(Frame, ExitQuestionLightsTheChosenAnswerInItsOwnPlace) {
  form.menuCursor = 1;
  showQuestion(form, Scene::Exit);
  TCanvas& canvas = form.Canvas;
  // Widths are measured in the font the expected spans assume, so a change of font or size moves
  // yesEnd and noStart.
  canvas.Font = {"Comic Sans MS", 25, fsBold, clBlack};
  const int yesEnd = 320 + canvas.TextWidth("YES");
  // "NO" starts after "YES / ", measured from the same x of 320.
  const int noStart = 320 + canvas.TextWidth("YES / ");
  const TRect row{300, 243, 560, 290};
  Step();
  EXPECT_GT(Count({320, 243, yesEnd, 290}, kHighlight), 20);
  EXPECT_EQ(Count({yesEnd, 243, 560, 290}, kHighlight), 0);

  form.menuCursor = 2;
  Step();
  const int noEnd = noStart + canvas.TextWidth("NO");
  EXPECT_EQ(Count({300, 243, noStart, 290}, kHighlight), 0);
  // The search starts one pixel past noEnd, leaving a one-pixel margin after "NO".
  EXPECT_EQ(Count({noEnd + 1, 243, 560, 290}, kHighlight), 0);
  EXPECT_GT(Count(row, kHighlight), 20);
}

// Slots 1 and 2, 3 and 4, and 5 and 6 are pairs. Windowed lights slot 1, music off lights slot 4
// and sound on lights slot 5, giving {1, 4, 5}. The cursor's row is framed in the highlight colour
// left of its button.
TEST_F(Frame, OptionsLightOneButtonOfEachPairAndFrameTheRow) {
  showOptions(form);
  form.config.windowedMode = true;
  form.config.musicOn = false;
  form.config.soundOn = true;
  form.menuCursor = 1;
  Step();
  std::vector<bool> lit;
  for (int slot = 1; slot <= 6; ++slot) lit.push_back(form.screenButtons[std::size_t(slot)]->Highlighted);
  EXPECT_EQ(lit, (std::vector<bool>{true, false, false, true, true, false}));
  const TMenuB& win = *form.screenButtons[1];
  EXPECT_EQ(Surface().Pixel(win.X - 10, win.Y + 5), kHighlight);
  EXPECT_NE(Surface().Pixel(win.X - 10, form.screenButtons[3]->Y + 5), kHighlight);  // the music row is not framed

  form.config.windowedMode = false;
  form.menuCursor = 4;
  Step();
  EXPECT_FALSE(form.screenButtons[1]->Highlighted);
  EXPECT_TRUE(form.screenButtons[2]->Highlighted);
  // This point must lie on the frame drawn for cursor 4's row.
  EXPECT_EQ(Surface().Pixel(287, 380), kHighlight);
  EXPECT_NE(Surface().Pixel(win.X - 10, win.Y + 5), kHighlight);
}

// Calls the resume timer directly. It resumes unless a single game is paused or counting the time
// bonus (Timer4), or a match has no banner up. Resuming stops Timer2 and shows the player, and it
// starts the clock (Timer1) only in a single game.
TEST_F(Frame, ResumeTimerPutsTheGameBackOnlyWhenNothingHoldsIt) {
  struct Case {
    const char* what;
    bool single;
    TScene scene;
    bool banner, paused, bonus;
    bool resumes;
  };
  const Case cases[] = {
      {"single after a level start", true, Scene::Game, false, false, false, true},
      {"single, paused", true, Scene::Game, false, true, false, false},
      {"single, time bonus counting", true, Scene::Game, false, false, true, false},
      {"match, banner up", false, Scene::Game, true, false, false, true},
      {"match, no banner", false, Scene::Game, false, false, false, false},
      {"single, after a question", true, Scene::ExitGame, false, false, false, true},
      {"match, banner up under the player's exit question", false, Scene::ExitGame, true, false, false, true},
  };
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  TPlayer& player = *form.players[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.singlePlayer = c.single;
    form.sceneName = c.scene;
    form.levelBanner = c.banner;
    form.paused = c.paused;
    form.Timer4.SetEnabled(c.bonus);
    // The clock is off and the player hidden before each call, so a resume shows up only as the
    // handler turning them back on.
    form.Timer1.SetEnabled(false);
    form.Timer2.SetEnabled(true);
    player.Visible = false;
    form.Timer2Timer();
    EXPECT_EQ(form.Timer2.Enabled(), !c.resumes);
    EXPECT_EQ(player.Visible, c.resumes);
    EXPECT_EQ(form.Timer1.Enabled(), c.resumes && c.single);
    if (c.resumes) {
      // A match's question outlasts the banner beneath it.
      EXPECT_EQ(form.sceneName, c.single ? Scene::Game : c.scene);
      EXPECT_FALSE(form.levelBanner);
    }
  }
  form.Timer4.SetEnabled(false);
}

// Each Timer3 tick advances game over by one phase: GameOver to GameOver2 with the box still
// alive, then the box killed and the scene moved on. A tick from the menu leaves the scene alone.
TEST_F(Frame, GameOverStepsThroughItsTwoPhases) {
  form.Timer2.SetEnabled(true);
  showQuestion(form, Scene::GameOver);
  TAsk* box = form.questionBox;
  form.Timer3Timer();
  EXPECT_EQ(form.sceneName, Scene::GameOver2);
  EXPECT_FALSE(box->IsDead());
  // The second step takes the box down and hands over to the end of the game, which moves on.
  form.Timer3Timer();
  EXPECT_TRUE(box->IsDead());
  EXPECT_NE(form.questionBox, box);
  EXPECT_NE(form.sceneName, Scene::GameOver2);
  form.sceneName = Scene::Menu;
  form.Timer3Timer();
  EXPECT_EQ(form.sceneName, Scene::Menu);
}

// Sort orders rows by score minus penalty, best first, and keeps ties in listed order. The sort
// key stays signed and wide: -15000 ranks above -20000, and 4000000000 ranks above 10. ShownFinal
// clamps at zero.
TEST(ResultsTable, BestFirstEqualsInListedOrderAndNoFinalBelowZero) {
  using Rows = std::vector<TResultRow>;
  struct Case {
    const char* what;
    Rows rows;
    std::string order;
  };
  const Case cases[] = {
      {"ties keep their listed order", {{"a", 100, 0}, {"b", 200, 0}, {"c", 100, 0}, {"d", 200, 0}}, "bdac"},
      {"the best moved up does not reorder the rest", {{"a", 5, 0}, {"b", 5, 0}, {"c", 9, 0}}, "cab"},
      {"every value far below zero", {{"a", 0, 20000}, {"b", 0, 15000}, {"c", 5, 0}, {"d", 0, 30000}}, "cbad"},
      {"a score beyond 31 bits is still the best", {{"a", 10, 0}, {"b", 4000000000u, 0}}, "ba"},
      {"penalty counts against the score", {{"a", 300, 250}, {"b", 100, 0}}, "ba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows = c.rows;
    TResultsTable::Sort(rows);
    std::string order;
    for (const TResultRow& r : rows) order += r.name;
    EXPECT_EQ(order, c.order);
  }
  // 50 - 50 and 50 - 60000 both show as 0, while 4000000000 - 5 shows whole as 3999999995.
  EXPECT_EQ((TResultRow{"a", 50, 50}).ShownFinal(), 0);
  EXPECT_EQ((TResultRow{"a", 50, 60000}).ShownFinal(), 0);
  EXPECT_EQ((TResultRow{"a", 4000000000u, 5}).ShownFinal(), 3999999995);
}

// A dirty flag makes the next frame rebuild the results table. A score change alone does not.
// Timer5 rebuilds the table anyway and sends one long message with code 22, the penalty and the
// masked score.
TEST_F(Frame, MatchResultsRebuildWhenDirtyAndEverySecondFromTheTimer) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0, .score = 40});
  form.singlePlayer = false;
  form.nextPlayerNumber = 1;
  TPlayer& other = Spawn<TPlayer>(form.Root());
  form.players[1] = &other;
  other.PlayerName = "Deckhand";
  other.Score.Add(70);
  form.players[0]->PlayerName = "Skipper";
  form.resultsBoard = &Spawn<TTable>(form.Root());
  form.resultsBoard->Visible = true;
  form.resultsDirty = true;
  Step();
  EXPECT_FALSE(form.resultsDirty);
  ASSERT_EQ(form.resultsTable.rows.size(), 2u);
  EXPECT_EQ(form.resultsTable.rows[0].name, "Deckhand");
  EXPECT_EQ(form.resultsTable.rows[0].score, 70u);

  form.players[0]->Score.Add(100);  // 140: ahead now, but nobody marked the table
  Step();
  EXPECT_EQ(form.resultsTable.rows[0].name, "Deckhand");
  // Records each SendLong as five numbers. Every other link call goes to TQuietMatchLink.
  struct TReports : TQuietMatchLink {
    void SendLong(std::uint8_t code, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint32_t d) override {
      sent.push_back({code, a, b, c, d});
    }
    std::vector<std::array<std::uint32_t, 5>> sent;
  } match;
  form.Match = &match;
  form.players[0]->Penalty = 30;
  form.Timer5Timer();
  // match is a local that is destroyed before the fixture's form, so the form must not keep
  // pointing at it.
  form.Match = nullptr;
  EXPECT_EQ(form.resultsTable.rows[0].name, "Skipper");
  EXPECT_EQ(form.resultsTable.rows[0].score, 140u);
  // The score goes out as held, not plain.
  ASSERT_EQ(match.sent.size(), 1u);
  EXPECT_EQ(match.sent[0], (std::array<std::uint32_t, 5>{22, 0, 0, 30, TMaskedScore::FromPlain(140).Raw()}));
}

}  // namespace
}  // namespace tw
