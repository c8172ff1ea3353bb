// A frame draws and shows only what changed since the last one. These tests hold that saving
// to the picture of a game that draws every frame whole, and to showing nothing when nothing
// changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BusyLevel.h"
#include "FormHarness.h"
#include "world/Fish.h"
#include "world/Table.h"

namespace tw {
namespace {

using TSetUp = std::function<void(test::TFormHarness&)>;

void PlayingWithAMatchTable(test::TFormHarness& h) {
  TForm1& form = *h.form;
  test::StartBusyLevel(form, {.fish = 4, .objects = 3, .bubbles = 4, .score = 40});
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
}

void CatchAFish(test::TFormHarness& h) {
  TSprite& root = h.form->Root();
  for (int i = 0; i < root.ChildCount(); ++i)
    if (auto* fish = dynamic_cast<TFish*>(&root.ChildAt(i)); fish && !fish->IsDead()) {
      fish->Caught = true;
      fish->Catcher = 0;
      return;
    }
}

int Differences(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

struct TScene {
  const char* name;
  TSetUp setUp;    // before the first frame
  TSetUp change;   // before frame 12
  TSetUp change2;  // before frame 30
};

// Two games side by side from the same seed: one with the savings, one drawing and showing
// every frame whole. What the window shows must be the same in every frame.
TEST(FrameSavings, EveryShownFrameEqualsAFrameDrawnWhole) {
  const auto key = [](int k) { return [k](test::TFormHarness& h) { test::Release(*h.form, k); }; };
  const TSetUp nothing = [](test::TFormHarness&) {};
  const TScene scenes[] = {
      {"menu", nothing, key(vk::Down), key(vk::Up)},
      {"options", [](test::TFormHarness& h) { showOptions(*h.form); }, key(vk::Down),
       [](test::TFormHarness& h) { h.form->config.musicOn = !h.form->config.musicOn; }},
      {"high scores", [](test::TFormHarness& h) { showHighScores(*h.form); }, nothing, key(vk::Escape)},
      {"level in play",
       [](test::TFormHarness& h) {
         test::StartBusyLevel(*h.form);
         h.keys.Press(vk::Down);
       },
       CatchAFish,
       [](test::TFormHarness& h) {
         h.keys.Release(vk::Down);
         h.form->timeLeft /= 5;  // a shorter, blinking time bar
       }},
      {"pause",
       [](test::TFormHarness& h) {
         test::StartBusyLevel(*h.form, {.fish = 3, .objects = 2, .bubbles = 2});
         h.form->paused = true;
         h.form->Timer2.SetEnabled(true);
       },
       nothing, [](test::TFormHarness& h) { h.form->paused = false; }},
      {"match results", PlayingWithAMatchTable,
       [](test::TFormHarness& h) { h.form->okHover = true; },
       [](test::TFormHarness& h) { h.form->resultsBoard->Visible = false; }},
  };
  for (const TScene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    test::TFormHarness saving, whole;
    for (test::TFormHarness* h : {&saving, &whole}) {
      h->Start();
      h->form->Randomize(99);
      h->form->DXDraw1.SkipUnchanged = h == &saving;
      scene.setUp(*h);
    }
    int framesWithChanges = 0;
    for (int frame = 0; frame < 48; ++frame) {
      for (test::TFormHarness* h : {&saving, &whole}) {
        if (frame == 12) scene.change(*h);
        if (frame == 30) scene.change2(*h);
        h->form->DXTimer1Timer(0);
      }
      framesWithChanges += !saving.form->DXDraw1.LastFrameRects().empty();
      // What the window shows, and the surface that a whole present (an exposed window) shows.
      ASSERT_EQ(Differences(saving.display.lastFrame, whole.display.lastFrame), 0) << "frame " << frame;
      ASSERT_EQ(Differences(saving.form->DXDraw1.BackSurface(), whole.form->DXDraw1.BackSurface()), 0)
          << "frame " << frame;
    }
    // The scene did change now and then, so the comparison covered partial frames too.
    EXPECT_GE(framesWithChanges, 2);
  }
}

long long Area(const std::vector<TRect>& rects) {
  long long n = 0;
  for (const TRect& r : rects) n += 1LL * r.Width() * r.Height();
  return n;
}

// A still screen is shown once; a lit button shows again, and only about the button.
TEST(FrameSavings, AStillScreenPresentsNothingAfterItsFirstFrameAndAgainOnTheNextChange) {
  test::TFormHarness h;
  TForm1& form = h.Start();
  h.Run(16);
  const int first = h.display.presents;
  EXPECT_GE(first, 1);
  h.Run(16 * 60);
  EXPECT_EQ(h.display.presents, first);
  EXPECT_TRUE(form.DXDraw1.LastFrameRects().empty());
  EXPECT_GT(form.frameCounter, 60);  // the frames themselves ran on

  test::Release(form, vk::Down);
  h.Run(16);
  EXPECT_EQ(h.display.presents, first + 1);
  const long long changed = Area(form.DXDraw1.LastFrameRects());
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, 800LL * 600 / 4);
  h.Run(16 * 10);
  EXPECT_EQ(h.display.presents, first + 1);
}

}  // namespace
}  // namespace tw
