// The keyboard and the pointer driving a whole game window on the headless platform: the
// handlers reach the real rules, timers, display mode and configuration file.
#include <gtest/gtest.h>

#include "engine/VirtualKeys.h"
#include "tests/app/FormHarness.h"
#include "ui/MenuInput.h"
#include "ui/Mouse.h"
#include "world/Table.h"

namespace tw {
namespace {

class InputInWindow : public ::testing::Test {
 protected:
  InputInWindow() : form(h.Start()) {}

  void Key(int code, bool alt = false) {
    TKeyEvent e;
    e.key = code;
    e.alt = alt;
    form.FormKeyUp(e);
  }
  // Moves the pointer to a picture position and clicks, as the display reports it: 20 pixels
  // short in full screen.
  void ClickAt(int x, int y) {
    const int reported = form.config.windowedMode ? y : y - 20;
    form.DXDraw1MouseMove(x, reported);
    form.DXDraw1MouseDown(pbLeft, x, reported);
    form.DXDraw1Click(x, reported);
    form.DXDraw1MouseUp(pbLeft, x, reported);
  }
  // The level clock runs once the level banner is over.
  void UntilPlay() {
    h.Run(2100);
    ASSERT_EQ(form.sceneName, Scene::Game);
    ASSERT_TRUE(form.Timer1.Enabled());
  }

  test::TFormHarness h;
  TForm1& form;
};

TEST_F(InputInWindow, AGamePlayedFromTheKeyboard) {
  Key(vk::Right);  // from Multiplayer down to Start Game
  ASSERT_EQ(form.menuCursor, 1);
  Key(vk::Return);
  UntilPlay();

  // The pause key holds the level clock, and lets it go again.
  Key('P');
  const std::int32_t held = form.timeLeft;
  h.Run(500);
  EXPECT_EQ(form.timeLeft, held);
  Key('P');
  h.Run(500);
  EXPECT_LT(form.timeLeft, held);

  // Minimising by key pauses too; Escape resumes the pause.
  Key(vk::F11);
  EXPECT_EQ(h.minimiseRequests, 1);
  EXPECT_TRUE(form.paused);
  Key(vk::Escape);
  EXPECT_FALSE(form.paused);
  EXPECT_TRUE(form.Timer1.Enabled());

  // Escape asks; "N" plays on at once; "Y" ends the game, which with no points goes back to
  // the menu.
  Key(vk::Escape);
  ASSERT_EQ(form.sceneName, Scene::ExitGame);
  EXPECT_FALSE(form.Timer1.Enabled());
  Key('N');
  EXPECT_EQ(form.sceneName, Scene::Game);
  EXPECT_TRUE(form.Timer1.Enabled());
  Key(vk::Escape);
  Key('Y');
  EXPECT_EQ(form.sceneName, Scene::Menu);
  h.Run(100);
  EXPECT_EQ(form.sceneName, Scene::Menu);
}

TEST_F(InputInWindow, OptionsByPointerReachTheDisplayAndTheFile) {
  ASSERT_FALSE(form.config.windowedMode);  // a first start is full screen
  ClickAt(300, 285);                        // Options
  ASSERT_EQ(form.sceneName, Scene::Options);
  ClickAt(350, 240);  // Window
  EXPECT_TRUE(form.config.windowedMode);
  EXPECT_FALSE(form.DXDraw1.FullScreen);
  EXPECT_EQ(h.ConfigBytes().at(2), 1);  // stored at once
  ClickAt(400, 330);                    // sound Off
  EXPECT_FALSE(form.config.soundOn);
  EXPECT_EQ(h.ConfigBytes().at(1), 1);  // not yet
  ClickAt(100, 470);                    // Back saves
  EXPECT_EQ(form.sceneName, Scene::Menu);
  EXPECT_EQ(h.ConfigBytes().at(1), 0);

  // Alt+Enter goes back to full screen from anywhere.
  Key(vk::Return, true);
  EXPECT_TRUE(form.DXDraw1.FullScreen);
  EXPECT_EQ(h.ConfigBytes().at(2), 0);
  EXPECT_EQ(form.sceneName, Scene::Menu);
}

TEST_F(InputInWindow, TheResultsOkLeavesTheMatchThroughAPostedEscape) {
  form.sceneName = Scene::Game;
  form.singlePlayer = false;
  form.levelBanner = false;
  form.Timer2.SetEnabled(true);
  form.resultsBoard = &Spawn<TTable>(form.Root());
  form.resultsBoard->Visible = true;
  ClickAt(400, 410);
  EXPECT_FALSE(form.leftMatch);  // not within the click
  h.Run(1);
  EXPECT_TRUE(form.leftMatch);
  EXPECT_EQ(form.sceneName, Scene::Menu);
}

TEST_F(InputInWindow, WebPagesGoToTheDesktopsOpener) {
  form.scoreServer = TScoreServer("http://scores.test:8080/");
  ClickAt(300, 430);  // Visit Our Website
  ClickAt(300, 335);  // High Scores
  ClickAt(400, 470);  // World High Scores
  EXPECT_EQ(h.shell.opened, (std::vector<std::string>{"http://scores.test:8080/",
                                                      "http://scores.test:8080/cgi/version.pl?prg=Tarnwick&show&type=0"}));
}

}  // namespace
}  // namespace tw
