/*
 * These tests cover the game window from first start to exit, each on its own TFormHarness: the
 * defaults file, full screen versus windowed, the close box, pausing when the window loses focus,
 * and frame pacing. They also check how failures are handled: unwritable folders, an unreadable
 * config and handlers that throw. Frames run every 16 ms of harness time, so h.Run(160) gives 10
 * frames, Run(1000) gives 62 and Run(32) gives 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FormHarness.h"
#include "persist/ConfigFile.h"

namespace tw {
namespace {

using test::TFormHarness;

TEST(WindowLife, FirstStartWritesTheDefaultsAndGoesFullScreen) {
  TFormHarness h;
  TForm1& form = h.Start();
  // A first start writes a 240-byte default record.
  EXPECT_EQ(h.ConfigBytes().size(), 240u);
  EXPECT_EQ(h.ConfigBytes()[2], 0);  // full screen
  EXPECT_TRUE(h.display.open);
  EXPECT_TRUE(h.display.fullScreen);
  EXPECT_EQ(form.sceneName, Scene::Menu);
  EXPECT_TRUE(h.messages.shown.empty());
  // The hook is lowered with Ctrl, the Down arrow or Space.
  EXPECT_EQ(form.DXInput1.KeyAssigns[isDown], (std::array<std::uint8_t, 3>{0x11, 0x28, 0x20}));
}

TEST(WindowLife, StartsWindowedWhenConfiguredAndMaximiseGoesFullScreenAndSaves) {
  TFormHarness h;
  TConfigRecord record = DefaultConfigRecord();
  record.windowedMode = true;
  // The windowed record is saved before Start so that start-up reads it; maximising then switches
  // to full screen and saves byte 2 back to 0.
  SaveConfig(record, h.folder);
  TForm1& form = h.Start();
  EXPECT_FALSE(h.display.fullScreen);
  form.WindowMaximised();
  EXPECT_TRUE(h.display.fullScreen);
  EXPECT_EQ(h.ConfigBytes()[2], 0);
  EXPECT_TRUE(form.DXTimer1.Enabled());
}

// One form is reused across scenes; the close box must neither allow closing nor terminate in any
// of them.
TEST(WindowLife, CloseBoxNeverClosesTheWindow) {
  TFormHarness h;
  TForm1& form = h.Start();
  for (TScene scene : {Scene::Menu, Scene::Game, Scene::HiScores, Scene::EnterName}) {
    form.sceneName = scene;
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << scene;
    EXPECT_FALSE(form.Terminated()) << scene;
  }
}

// Only a running single-player Game pauses, whether focus goes to another application (way 0) or
// the window is minimised (way 1). A multiplayer game or the menu keeps its timers as they were.
TEST(WindowLife, GoingToTheBackgroundPausesOnlyARunningSinglePlayerLevel) {
  struct Case {
    TScene scene;
    bool singlePlayer;
    bool pauses;
  };
  const Case cases[] = {{Scene::Game, true, true}, {Scene::Game, false, false}, {Scene::Menu, true, false}};
  for (const Case& c : cases) {
    for (int way = 0; way < 2; ++way) {
      TFormHarness h;
      TForm1& form = h.Start();
      form.sceneName = c.scene;
      form.singlePlayer = c.singlePlayer;
      // Timer1 is switched on first so that a pause can be seen stopping it.
      form.Timer1.SetEnabled(true);
      if (way == 0) form.DXTimer1.SetApplicationActive(false);
      else form.WindowMinimised();
      EXPECT_EQ(form.paused, c.pauses) << c.scene << " way " << way;
      EXPECT_EQ(form.Timer2.Enabled(), c.pauses) << c.scene << " way " << way;
      EXPECT_EQ(form.Timer1.Enabled(), !c.pauses) << c.scene << " way " << way;
    }
  }
}

TEST(WindowLife, FramesStopWhileInactiveAndAreSkippedWholeWhenTheDisplayCannotDraw) {
  TFormHarness h;
  TForm1& form = h.Start();
  // Every frame shown, still or not, so that the count shows which frames ran.
  form.DXDraw1.SkipUnchanged = false;
  h.Run(160);
  EXPECT_EQ(form.frameCounter, 10);
  EXPECT_EQ(h.display.presents, 10);

  // 500 ms inactive adds no frames, so the counter stays at 10.
  form.DXTimer1.SetApplicationActive(false);
  h.Run(500);
  EXPECT_EQ(form.frameCounter, 10);
  form.DXTimer1.SetApplicationActive(true);

  // Once the display is finalised, another 160 ms adds neither frames nor presents: the whole
  // frame is skipped, not only its drawing.
  form.DXDraw1.Finalize();
  h.Run(160);
  EXPECT_EQ(form.frameCounter, 10);
  EXPECT_EQ(h.display.presents, 10);
}

TEST(WindowLife, FrameCounterWrapsAt256) {
  TFormHarness h;
  TForm1& form = h.Start();
  // 16 × 256 ms is 256 frames, which brings the counter back to 0; one more 16 ms makes it 1.
  h.Run(16 * 256);
  EXPECT_EQ(form.frameCounter, 0);
  h.Run(16);
  EXPECT_EQ(form.frameCounter, 1);
}

TEST(WindowLife, ExitSavesAndEndsEvenWhenTheSaveFails) {
  TFormHarness h;
  TForm1& form = h.Start();
  form.config.soundOn = false;
  form.ExitProgram();
  EXPECT_TRUE(form.Terminated());
  EXPECT_EQ(h.ConfigBytes()[1], 0);

  TFormHarness blocked;
  TForm1& other = blocked.Start();
  std::filesystem::remove(blocked.folder / "Config.cfg");
  // With Config.cfg turned into a directory, the save fails, yet the program still ends and shows
  // one box naming the file.
  std::filesystem::create_directory(blocked.folder / "Config.cfg");  // nothing can be written
  other.ExitProgram();
  EXPECT_TRUE(other.Terminated());
  ASSERT_EQ(blocked.messages.shown.size(), 1u);
  EXPECT_NE(blocked.messages.shown[0].find("Config.cfg"), std::string::npos);
}

TEST(WindowLife, AFolderThatCannotBeWrittenIsToldOnceAtStartUp) {
  TFormHarness h;
  std::vector<std::string> log;
  h.platform.log = TLog(TLogLevel::Error, [&](const std::string& line) { log.push_back(line); });
  // The first start's defaults and the switch to full screen both fail to save.
  h.form = std::make_unique<TForm1>(h.platform, h.folder, h.folder / "gone");
  TForm1& form = *h.form;
  form.FormCreate();
  EXPECT_EQ(form.sceneName, Scene::Menu);
  EXPECT_TRUE(h.display.open);
  EXPECT_TRUE(h.display.fullScreen);
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].find("Config.cfg"), std::string::npos);
  // The log keeps both failed saves with their cause, and the one box shown.
  const auto lines = [&](const std::string& part) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  };
  EXPECT_EQ(lines("box: Can't save"), 1);
  EXPECT_EQ(lines("config: Can't save " + (h.folder / "gone" / "Config.cfg").string() + ": No such file"), 2);
  EXPECT_FALSE(form.paused);
  h.Run(32);
  // The failed saves leave the game running: 32 ms gives 2 frames.
  EXPECT_EQ(form.frameCounter, 2);
}

TEST(WindowLife, AConfigThatCannotBeReadIsNeverWrittenOver) {
  TFormHarness h;
  const auto file = h.folder / "Config.cfg";
  // A directory holding a file stands where the config should be, so reading fails with "Is a
  // directory" and start-up falls back to defaults.
  std::filesystem::create_directory(file);
  std::ofstream(file / "scores") << "mine";
  TForm1& form = h.Start();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].find("Is a directory"), std::string::npos) << h.messages.shown[0];
  EXPECT_EQ(form.config, DefaultConfigRecord());
  EXPECT_TRUE(h.display.fullScreen);

  // Nothing the player does during the run writes over it, and leaving stays quiet.
  form.config.windowedMode = true;
  // A display change and exit would each save; neither may replace the directory or show a second
  // box.
  form.applyDisplayMode();
  form.ExitProgram();
  EXPECT_TRUE(form.Terminated());
  EXPECT_EQ(h.messages.shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  std::ifstream in(file / "scores");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "mine");
}

TEST(WindowLife, HandlerErrorsAreShownAndTheLoopGoesOn) {
  TFormHarness h;
  TForm1& form = h.Start();
  // Every tick of Timer5 throws; the error is shown and frames keep running.
  form.Timer5.OnTimer = [] { throw std::runtime_error("I/O error 5"); };
  form.Timer5.SetEnabled(true);
  h.Run(1000);
  EXPECT_EQ(h.messages.shown, std::vector<std::string>{"I/O error 5"});
  // 62 frames, 1000 / 16 rounded down, show that the frame loop was not stopped by the throwing
  // handler.
  EXPECT_EQ(form.frameCounter, 62);
}

TEST(WindowLife, TwoGamesRunSideBySide) {
  TFormHarness a, b;
  TForm1& first = a.Start();
  TForm1& second = b.Start();
  a.Run(160);
  EXPECT_EQ(first.frameCounter, 10);
  // Running one harness does not advance the other, and changing one form's config leaves the
  // other's untouched.
  EXPECT_EQ(second.frameCounter, 0);
  second.config.musicOn = false;
  EXPECT_TRUE(first.config.musicOn);
}

}  // namespace
}  // namespace tw
