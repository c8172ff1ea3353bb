/*
 * Checks the menu and HUD sprites by drawing frames and reading the back surface. DrawnIn counts
 * the lit pixels in a sprite's box, so zero means the sprite drew nothing. Shows checks that the
 * box matches a black surface carrying only the expected picture. The TimeBar fixture measures the
 * time bar's drawn length and pattern. The last test checks that killed sprites clear the game's
 * pointers to them once flushed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "WorldFixture.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/FonB.h"
#include "world/Hlp.h"
#include "world/LimitTime.h"
#include "world/MenuB.h"
#include "world/PlayerTime.h"
#include "world/Table.h"
#include "world/ToDoFish.h"

namespace tw {
namespace {

class InterfaceSprites : public test::TWorldFixture {
 protected:
  // Pixels in r that are not black.
  int DrawnIn(const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Surface().Pixel(x, y) != 0;
    return n;
  }
  // True when r on the back surface matches a black surface with only `draw` applied.
  template <class Draw>
  bool Shows(const TRect& r, Draw draw) {
    TSurface expected(800, 600);
    draw(expected);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Surface().Pixel(x, y) != expected.Pixel(x, y)) return false;
    return true;
  }
  // The sprite's box from its position and size, with right and bottom exclusive as DrawnIn loops
  // over them.
  static TRect Box(const TSprite& s) { return {s.X, s.Y, s.X + s.Width, s.Y + s.Height}; }
};

TEST_F(InterfaceSprites, MenuButtonAppearsOnlyWhileHighlighted) {
  TMenuB& button = Spawn<TMenuB>(game.Root(), std::uint16_t(300), std::uint16_t(250), "Start");
  ASSERT_GT(button.Width, 0);
  Frame();
  EXPECT_EQ(DrawnIn(Box(button)), 0);  // visible and on screen, yet nothing of its own
  button.Highlighted = true;
  Frame();
  EXPECT_GT(DrawnIn(Box(button)), 0);
  // Highlighted, the button shows exactly pattern 0 of its picture at its spawn point 300, 250.
  EXPECT_TRUE(Shows(Box(button), [&](TSurface& s) { button.ImageItem->DrawPattern(s, 300, 250, 0); }));
  button.Highlighted = false;
  Frame();
  EXPECT_EQ(DrawnIn(Box(button)), 0);
}

TEST_F(InterfaceSprites, PanelsLineUpWithTheirScreens) {
  struct Case {
    const char* name;
    int x, y;
  };
  // Each panel picture has its own fixed position, and every panel sits at depth -5.
  for (const Case& c : {Case{"FonOpt", 33, 128}, Case{"FonHelp", 32, 128}, Case{"FonMP", 33, 129},
                        Case{"FonMP2", 33, 129}, Case{"FonHScr", 33, 129}}) {
    SCOPED_TRACE(c.name);
    TFonB& panel = Spawn<TFonB>(game.Root(), c.name);
    EXPECT_EQ(panel.X, c.x);
    EXPECT_EQ(panel.Y, c.y);
    EXPECT_EQ(panel.Z(), -5);
  }
}

TEST_F(InterfaceSprites, QuestionBoxStandsHigherOnlyForTheExitQuestions) {
  struct Case {
    TScene scene;
    int x, y;
  };
  for (const Case& c : {Case{Scene::Exit, 220, 120}, Case{Scene::ExitGame, 220, 120}, Case{Scene::EnterName, 200, 187},
                        Case{Scene::EnterIP, 200, 187}, Case{Scene::GameOver, 200, 187}, Case{Scene::Game, 200, 187}}) {
    SCOPED_TRACE(c.scene);
    // The scene at creation picks the position. Setting the scene to Menu afterwards shows that
    // the position is fixed then.
    game.sceneName = c.scene;
    TAsk& box = Spawn<TAsk>(game.Root(), "Qtns");
    game.sceneName = Scene::Menu;  // a later scene change does not move it
    EXPECT_EQ(box.X, c.x);
    EXPECT_EQ(box.Y, c.y);
    EXPECT_EQ(box.Z(), 5);
  }
}

TEST_F(InterfaceSprites, CheckBoxShowsTheSubmitSettingOnlyWhileShown) {
  TChk& check = Spawn<TChk>(game.Root());
  const TRect box = Box(check);
  ASSERT_GE(check.ImageItem->PatternTotal(), 2);
  for (bool submit : {false, true}) {
    SCOPED_TRACE(submit);
    game.config.submitWorldScore = submit;
    check.Shown = false;
    Frame();
    EXPECT_EQ(DrawnIn(box), 0);
    check.Shown = true;
    Frame();
    // At 376, 365 the box must show pattern 1 when submitting and pattern 0 otherwise, and must
    // not show the other pattern.
    EXPECT_TRUE(Shows(box, [&](TSurface& s) { check.ImageItem->DrawPattern(s, 376, 365, submit ? 1 : 0); }));
    EXPECT_FALSE(Shows(box, [&](TSurface& s) { check.ImageItem->DrawPattern(s, 376, 365, submit ? 0 : 1); }));
  }
}

TEST_F(InterfaceSprites, CatchIconTakesTheGamePictureAtItsPositionAndShowsOnlyWhenListed) {
  TToDoFish& icon = Spawn<TToDoFish>(game.Root(), std::uint8_t(3 + 20));
  EXPECT_EQ(icon.ImageItem->Name(), "ToDoFish3");
  icon.X = 235;
  icon.Y = 10;
  Frame();
  EXPECT_EQ(DrawnIn(Box(icon)), 0);
  icon.Shown = true;
  Frame();
  EXPECT_GT(DrawnIn(Box(icon)), 0);
  // 250 names no picture, and the spawn throws std::out_of_range.
  EXPECT_THROW(Spawn<TToDoFish>(game.Root(), std::uint8_t(250)), std::out_of_range);
}

TEST_F(InterfaceSprites, HelpPageIsTheNumberedPictureAndAMissingPageFails) {
  game.helpPageNumber = 3;
  EXPECT_EQ(Spawn<THlp>(game.Root()).ImageItem->Name(), "Hlp3");
  // With no page 42 in the archive, the picture lookup throws.
  game.helpPageNumber = 42;
  EXPECT_THROW(Spawn<THlp>(game.Root()), EPictureCollectionError);
}

TEST_F(InterfaceSprites, ResultsBoardBlendsIntoItsOwnRectangleOnlyWhenShown) {
  TTable& board = Spawn<TTable>(game.Root());
  Frame();
  EXPECT_EQ(DrawnIn({0, 0, 800, 600}), 0);  // created hidden

  board.Visible = true;
  // A white background lets blending show as colours that match neither the white nor the opaque
  // picture.
  Surface().FillSurface(0xFFFFFF);
  game.DXSpriteEngine1.DrawAll();
  // Filled exactly (50, 90)-(750, 490), not the sprite's own box at x 30.
  TSurface opaque(800, 600);
  opaque.FillSurface(0xFFFFFF);
  // The reference: the picture stretched opaquely into (50, 90)-(750, 490) over white.
  board.ImageItem->StretchPattern(opaque, {50, 90, 750, 490}, 0);
  int covered = 0, translucent = 0;
  // Samples every third pixel over an area 20 pixels wider and 10 taller than the target on each
  // side.
  for (int y = 80; y < 500; y += 3)
    for (int x = 30; x < 770; x += 3) {
      const bool inside = x >= 50 && x < 750 && y >= 90 && y < 490;
      const std::uint32_t got = Surface().Pixel(x, y);
      if (!inside) {
        EXPECT_EQ(got, 0xFFFFFFu) << x << "," << y;
      } else if (opaque.Pixel(x, y) != 0xFFFFFF) {
        ++covered;
        // A sampled pixel counts as translucent when it matches neither the opaque picture nor the
        // white beneath it.
        translucent += got != opaque.Pixel(x, y) && got != 0xFFFFFFu;
      }
    }
  EXPECT_GT(covered, 0);
  EXPECT_EQ(translucent, covered);  // mixed with what lies under it, everywhere it draws
}

class TimeBar : public InterfaceSprites {
 protected:
  void SetUp() override {
    // TLimitTime carries the bar, which the tests reach through game.timeFrame->Bar. A 60-second
    // limit makes timeLeft 6000 a full bar.
    game.timeFrame = &Spawn<TLimitTime>(game.Root());
    game.levelTimeLimit = 60;
  }
  TPlayerTime& Bar() { return *game.timeFrame->Bar; }
  // Right end (exclusive) of the drawn bar in its middle row; the frame is hidden to see it alone.
  int BarEnd() {
    // Hiding the frame leaves only the bar lit in its middle row.
    game.timeFrame->Visible = false;
    Frame();
    int end = TPlayerTime::kLeft;
    const int y = TPlayerTime::kTop + Bar().Height / 2;
    for (int x = TPlayerTime::kLeft; x < 800; ++x)
      if (Surface().Pixel(x, y) != 0) end = x + 1;
    return end;
  }
};

TEST_F(TimeBar, LengthFollowsTheShareOfTimeLeft) {
  struct Case {
    int timeLeft, length;
  };
  // 429 when full; halves round to even (214.5 -> 214); more than the limit is not clamped.
  for (const Case& c : {Case{6000, 429}, Case{3000, 214}, Case{1500, 107}, Case{7500, 536}}) {
    SCOPED_TRACE(c.timeLeft);
    game.timeLeft = c.timeLeft;
    EXPECT_EQ(BarEnd() - TPlayerTime::kLeft, c.length);
  }
  // The sprite's own Width stays 1 whatever length is drawn.
  EXPECT_EQ(Bar().Width, 1);
}

TEST_F(TimeBar, TimeLeftBelowOneDrawsOneHundredthAndLeavesTheClockAlone) {
  // A one-second limit makes one hundredth visible: 4.29 pixels.
  game.levelTimeLimit = 1;
  for (int timeLeft : {0, -40}) {
    SCOPED_TRACE(timeLeft);
    game.timeLeft = timeLeft;
    // 4.29 pixels truncate to 4 in both cases.
    EXPECT_EQ(BarEnd() - TPlayerTime::kLeft, 4);
    EXPECT_EQ(game.timeLeft, timeLeft) << "drawing the bar changed the level clock";
  }
}

TEST_F(TimeBar, BlinksAtThirtyPercentAndBelowSixteenFramesEach) {
  const int y = TPlayerTime::kTop + Bar().Height / 2;
  TSurface first(800, 600), second(800, 600);
  Bar().ImageItem->StretchPattern(first, {187, 579, 187 + 100, 579 + Bar().Height}, 0);
  Bar().ImageItem->StretchPattern(second, {187, 579, 187 + 100, 579 + Bar().Height}, 1);
  const int probe = 200;
  ASSERT_NE(first.Pixel(probe, y), second.Pixel(probe, y)) << "the two patterns must differ";
  auto patternAt = [&](int frame) {
    // Frame() increments the counter before moving, so frame - 1 makes the bar draw with the
    // counter equal to frame.
    game.frameCounter = std::uint8_t(frame - 1);
    game.timeFrame->Visible = false;
    Frame();
    const std::uint32_t p = Surface().Pixel(probe, y);
    return p == second.Pixel(probe, y) ? 1 : p == first.Pixel(probe, y) ? 0 : -1;
  };
  game.timeLeft = 1800;  // exactly 30 %
  // The pattern is 1 when counter / 16 is odd: 16 and 31 give 1, 32 and 47 give 0, and 48 gives 1
  // again.
  EXPECT_EQ(patternAt(16), 1);
  EXPECT_EQ(patternAt(31), 1);
  EXPECT_EQ(patternAt(32), 0);
  EXPECT_EQ(patternAt(47), 0);
  EXPECT_EQ(patternAt(48), 1);
  game.timeLeft = 1801;  // just above: steady
  EXPECT_EQ(patternAt(16), 0);
  EXPECT_EQ(patternAt(20), 0);
}

TEST_F(TimeBar, NoLimitDrawsNoBarAndDoesNotFail) {
  game.levelTimeLimit = 0;
  game.timeLeft = 500;
  // BarEnd returning kLeft means not a single pixel was lit.
  EXPECT_EQ(BarEnd(), TPlayerTime::kLeft);
}

TEST_F(TimeBar, RemoveTakesFrameAndBarAndForgetsTheFrame) {
  const int before = game.DXSpriteEngine1.Root().SpriteCount();
  game.timeFrame->Remove();
  Frame();
  // After the flush, the frame and its bar have both left the root.
  EXPECT_EQ(game.DXSpriteEngine1.Root().SpriteCount(), before - 2);
  EXPECT_EQ(game.timeFrame, nullptr);
}

TEST_F(InterfaceSprites, ADeadSpriteLeavesNoReferenceButSparesItsSuccessor) {
  game.sceneName = Scene::Exit;
  TAsk& old = Spawn<TAsk>(game.Root(), "Qtns");
  // Registered as the game's question box, so flushing it must clear that pointer.
  game.questionBox = &old;
  old.Kill();
  Frame();
  EXPECT_EQ(game.questionBox, nullptr);

  TAsk& first = Spawn<TAsk>(game.Root(), "Qtns");
  game.questionBox = &first;
  first.Kill();
  // The old box is flushed after its successor is registered, and the flush must leave the
  // successor's pointer in place.
  TAsk& next = Spawn<TAsk>(game.Root(), "Qtns");
  game.questionBox = &next;  // a new box before the old one is flushed
  Frame();
  EXPECT_EQ(game.questionBox, &next);

  // Screen-button slots get the same treatment.
  game.screenButtons[4] = &Spawn<TMenuB>(game.Root(), std::uint16_t(0), std::uint16_t(0), "Exit");
  game.screenButtons[4]->Kill();
  Frame();
  EXPECT_EQ(game.screenButtons[4], nullptr);
}

}  // namespace
}  // namespace tw
