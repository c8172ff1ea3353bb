// Holding a level while the player is away, and the window's close box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FormHarness.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/FonB.h"
#include "world/Player.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

using test::TFormHarness;
using test::Release;
using test::StartPlaying;

// The level is held: clock stopped, "Pause", and the time left does not move.
void ExpectHeld(TFormHarness& h, const std::string& how) {
  TForm1& form = *h.form;
  EXPECT_TRUE(form.paused) << how;
  EXPECT_FALSE(form.Timer1.Enabled()) << how;
  EXPECT_TRUE(form.Timer2.Enabled()) << how;
  const int left = form.timeLeft;
  h.Run(3000);
  EXPECT_EQ(form.timeLeft, left) << how << ": the clock ran";
  EXPECT_TRUE(form.paused) << how << ": the level resumed by itself";
}

int LiveQuestionBoxes(TForm1& form) {
  int boxes = 0;
  for (int i = 0; i < form.Root().ChildCount(); ++i) {
    auto* box = dynamic_cast<TAsk*>(&form.Root().ChildAt(i));
    if (box && !box->IsDead()) ++boxes;
  }
  return boxes;
}

// Each way of pausing runs in a fresh harness that has just started a level, so a pause left by
// one way cannot leak into the next one's checks.
TEST(Pause, KeyDeactivationMinimiseAndAMessageBoxHoldARunningLevel) {
  const std::pair<const char*, std::function<void(TFormHarness&)>> ways[] = {
      {"P", [](TFormHarness& h) { Release(*h.form, 'P'); }},
      {"another application", [](TFormHarness& h) { h.form->DXTimer1.SetApplicationActive(false); }},
      {"F11", [](TFormHarness& h) { Release(*h.form, vk::F11); }},
      {"a message box", [](TFormHarness& h) { h.form->ShowMessage("Session Lost!"); }},
  };
  for (const auto& [how, pause] : ways) {
    TFormHarness h;
    h.Start();
    StartPlaying(h);
    pause(h);
    ExpectHeld(h, how);
  }
}

// Going to another application and coming back must not undo a pause made with P. A second P is
// what resumes: Timer1 runs again, Timer2 stops, and 100 ms of running lowers the time left.
TEST(Pause, PIsTheOnlyWayBackAndComingBackToTheWindowKeepsThePause) {
  TFormHarness h;
  TForm1& form = h.Start();
  StartPlaying(h);
  Release(form, 'P');
  form.DXTimer1.SetApplicationActive(false);
  form.DXTimer1.SetApplicationActive(true);
  ExpectHeld(h, "away and back while paused");

  Release(form, 'P');
  EXPECT_FALSE(form.paused);
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_FALSE(form.Timer2.Enabled());
  // Record the time left so the 100 ms run can show that the level clock is moving again.
  const int left = form.timeLeft;
  h.Run(100);
  EXPECT_LT(form.timeLeft, left);
}

// Both passes start from the menu; the match pass only switches to a multiplayer Game scene.
TEST(Pause, AMessageBoxOutsideASinglePlayerLevelHoldsNothing) {
  // A match, a menu: nothing would ever resume them.
  for (const bool match : {true, false}) {
    TFormHarness h;
    TForm1& form = h.Start();
    if (match) {
      form.singlePlayer = false;
      form.sceneName = Scene::Game;
    }
    // After this box, paused must stay false and Timer2 must stay off in both passes.
    form.ShowMessage("Can't load music.");
    EXPECT_FALSE(form.paused) << match;
    EXPECT_FALSE(form.Timer2.Enabled()) << match;
  }
}

// The level's tune is missing, so starting the game shows the music error once and turns music off
// in the config. The level still begins, and the menu tune stays silent after returning because
// musicOn is now false.
TEST(Pause, AGameWhoseTuneIsMissingStartsSilentAndStillBegins) {
  TFormHarness h;
  // Only the menu tune beside the game.
  std::filesystem::remove(h.folder / "Sound");
  // Rebuild Sound with only 1.xm from the build tree, which is enough for the menu's tune to play
  // at start.
  std::filesystem::create_directory(h.folder / "Sound");
  std::filesystem::copy_file(std::filesystem::path(TARNWICK_BUILD_DIR) / "Sound" / "1.xm", h.folder / "Sound" / "1.xm");
  TForm1& form = h.Start();
  ASSERT_TRUE(form.config.musicOn);
  ASSERT_NE(h.music.Playing(), 0);

  // With the cursor on slot 1, Return starts a game; the checks below expect the music error at
  // that moment.
  form.menuCursor = 1;
  Release(form, vk::Return);
  EXPECT_EQ(h.messages.shown, std::vector<std::string>{"Can't load music."});
  EXPECT_FALSE(form.config.musicOn);
  EXPECT_EQ(h.music.Playing(), 0);
  EXPECT_FALSE(form.paused);
  // 2100 ms lets the level start; Timer1 running shows that it has begun.
  h.Run(2100);
  EXPECT_TRUE(form.Timer1.Enabled()) << "the level never began";

  // Back at the menu the tune stays off until it is switched on again.
  Release(form, vk::Escape);
  // The single message count shows that going back to the menu did not retry the tune and fail
  // again.
  Release(form, vk::Return);
  ASSERT_EQ(form.sceneName, Scene::Menu);
  EXPECT_EQ(h.music.Playing(), 0);
  EXPECT_EQ(h.messages.shown.size(), 1u);
}

// In each of these scenes the close box is refused and changes nothing. The scene, the live
// question boxes and the number of root children all stay as they were, so no question or screen
// is built on top.
TEST(CloseBox, NeverInterruptsAGameOrAQuestion) {
  for (TScene scene :
       {Scene::Game, Scene::ExitGame, Scene::GameOver, Scene::GameOver2, Scene::EnterName, Scene::Exit}) {
    TFormHarness h;
    TForm1& form = h.Start();
    form.sceneName = scene;
    const int boxes = LiveQuestionBoxes(form);
    const int buttons = form.Root().ChildCount();
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << scene;
    EXPECT_EQ(form.sceneName, scene);
    EXPECT_EQ(LiveQuestionBoxes(form), boxes) << scene;
    EXPECT_EQ(form.Root().ChildCount(), buttons) << scene << ": a screen was built";
  }
}

// Records whether the session was closed.
struct TClosingMatch : TQuietMatchLink {
  // Starts open; only CloseSession clears it, so the test can tell whether leaving a screen ended
  // the match session.
  bool open = true;
  bool SessionOpen() const override { return open; }
  void CloseSession() override { open = false; }
};

// From each non-game screen, the close box is refused but switches to the Exit question with
// cursor 1. After 20 ms exactly one live question box shows over a rebuilt main menu, with panels
// gone and button slots 1 to 7 filled. Every screen except the plain menu must also close the
// session.
TEST(CloseBox, ElsewhereRebuildsTheMenuUnderTheExitQuestion) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> open;
  };
  const Case cases[] = {
      {"Menu", [](TForm1&) {}},
      {"HiScores", [](TForm1& form) { showHighScores(form); }},
      {"Options", [](TForm1& form) { showOptions(form); }},
      {"MP2", [](TForm1& form) {
         showLobby(form);
         showMatchRoom(form);
       }},
      {"EnterIP", [](TForm1& form) {
         showLobby(form);
         showQuestion(form, Scene::EnterIP);
       }},
  };
  for (const Case& c : cases) {
    TFormHarness h;
    TForm1& form = h.Start();
    TClosingMatch match;
    form.Match = &match;
    c.open(form);
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << c.name;
    EXPECT_EQ(form.sceneName, Scene::Exit) << c.name;
    EXPECT_EQ(form.menuCursor, 1) << c.name;
    h.Run(20);
    EXPECT_EQ(LiveQuestionBoxes(form), 1) << c.name;
    EXPECT_EQ(form.lobbyPanel, nullptr) << c.name;
    EXPECT_EQ(form.scoresPanel, nullptr) << c.name;
    EXPECT_EQ(form.optionsPanel, nullptr) << c.name;
    for (std::size_t slot = 1; slot <= 7; ++slot) EXPECT_NE(form.screenButtons[slot], nullptr) << c.name;
    if (std::string(c.name) != "Menu") {
      EXPECT_FALSE(match.open) << c.name << ": the session stayed open";
    }
    // match is a local that dies at the end of this pass, so the form must stop pointing at it
    // here.
    form.Match = nullptr;

    // "N" goes back to the menu; asking again and answering "Y" leaves, saved.
    Release(form, 'N');
    EXPECT_EQ(form.sceneName, Scene::Menu) << c.name;
    EXPECT_EQ(LiveQuestionBoxes(form), 0) << c.name;
    form.FormCloseQuery(canClose);
    // Turning sound off just before leaving makes byte 1 of the saved file prove that the config
    // was written on exit.
    form.config.soundOn = false;
    Release(form, 'Y');
    EXPECT_TRUE(form.Terminated()) << c.name;
    EXPECT_EQ(h.ConfigBytes()[1], 0) << c.name << ": not saved on the way out";
  }
}

}  // namespace
}  // namespace tw
