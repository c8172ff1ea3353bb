/*
 * Tests the music helpers against two players: one that records each call as text, and one on
 * SDL2_mixer over the dummy-driver fixture. A TMusicWindow holds the window's music switch, its
 * song handle and the messages it showed, and the helpers change these fields through references.
 * A handle of 0 means no tune is held. The missing-tune scenario runs on both players, so they
 * must agree on handles and on what plays. The last test has no fixture and runs with no mixer
 * open.
 */
#include "audio/Music.h"

#include <fstream>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "audio/SdlMusicPlayer.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::BuildDir;

// The window's share of the music state, and the messages it showed.
struct TMusicWindow {
  // Starts true, as at start-up, so a first load is allowed to play.
  bool musicOn = true;
  // 0 means no tune is loaded; the helpers reset it to 0 when a load fails.
  std::int32_t songHandle = 0;
  std::vector<std::string> shown;
  // The callback captures this, so it must not outlive the struct; messages are kept in the order
  // they were shown.
  TShowMusicMessage Show() {
    return [this](const std::string& text) { shown.push_back(text); };
  }
};

// A game folder holding only the menu tune.
void CopyMenuTune(const fs::path& exeDir) {
  // kMenuTune lies inside Sound, and copy_file makes no parent folders, so the folder is made
  // first.
  fs::create_directories(exeDir / "Sound");
  fs::copy_file(BuildDir() / kMenuTune, exeDir / kMenuTune);
}

// Start-up with the menu tune, then a game whose tune is missing: one message, music off and
// silent, and it stays silent through menus and window switches until Options turns it on.
void MissingGameTuneLeavesTheGameSilent(IMusicPlayer& player) {
  test::TTempFolder exe;
  CopyMenuTune(exe.Path());
  TMusicWindow w;

  LoadAndPlayMusic(player, exe.Path(), kMenuTune, w.musicOn, w.songHandle, w.Show(), kCantLoadMusic);
  ASSERT_NE(w.songHandle, 0);
  EXPECT_EQ(player.Playing(), w.songHandle);

  // kGameTune is absent here, so the load fails: the caller's text is shown once, music switches
  // off, the handle drops to 0 and the menu tune must stop too.
  LoadAndPlayMusic(player, exe.Path(), kGameTune, w.musicOn, w.songHandle, w.Show(), kCantLoadMusic);
  EXPECT_EQ(w.shown, std::vector<std::string>{std::string(kCantLoadMusic)});
  EXPECT_FALSE(w.musicOn);
  EXPECT_EQ(w.songHandle, 0);
  EXPECT_EQ(player.Playing(), 0) << "the menu tune went on under the game";

  // With music off, a switch away and back must neither play nor show a second message.
  musicOnDeactivate(player, w.songHandle);
  musicOnActivate(player, exe.Path(), w.musicOn, w.songHandle, w.Show());
  EXPECT_EQ(player.Playing(), 0);
  EXPECT_EQ(w.shown.size(), 1u);

  // Options turns music on again by loading a tune, and it must not show another message.
  musicOptionOn(player, exe.Path(), w.musicOn, w.songHandle, w.Show());
  EXPECT_TRUE(w.musicOn);
  EXPECT_NE(w.songHandle, 0);
  EXPECT_EQ(player.Playing(), w.songHandle);
  EXPECT_EQ(w.shown.size(), 1u);
}

TEST(MusicTest, MissingGameTuneLeavesTheGameSilentWithTheRecordingPlayer) {
  TRecordedMusic player;
  MissingGameTuneLeavesTheGameSilent(player);
}

// Each helper that can fail runs against an empty folder. Only LoadAndPlayMusic shows the text its
// caller passes; Options-on and activation show kCantLoadMusicRussian. Every case leaves music off
// and the handle at 0.
TEST(MusicTest, TheFailureTextIsTheCallersAndOptionsAndActivationUseTheRussianOne) {
  // The Cyrillic literal is the source's own UTF-8; a legacy code page here would not match.
  const std::u8string_view russian = u8"Не могу загрузить музыку";
  // The two are compared byte for byte as UTF-8.
  EXPECT_EQ(kCantLoadMusicRussian,
            std::string_view(reinterpret_cast<const char*>(russian.data()), russian.size()));

  test::TTempFolder empty;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below must capture nothing.
    void (*call)(IMusicPlayer&, const fs::path&, TMusicWindow&);
    std::string_view text;
  } cases[] = {
      {"load-and-play",
       [](IMusicPlayer& p, const fs::path& exe, TMusicWindow& w) {
         LoadAndPlayMusic(p, exe, kGameTune, w.musicOn, w.songHandle, w.Show(), kCantLoadMusic);
       },
       kCantLoadMusic},
      {"Options on",
       [](IMusicPlayer& p, const fs::path& exe, TMusicWindow& w) {
         // Music starts off so that Options has something to turn on.
         w.musicOn = false;
         musicOptionOn(p, exe, w.musicOn, w.songHandle, w.Show());
       },
       kCantLoadMusicRussian},
      {"activation",
       [](IMusicPlayer& p, const fs::path& exe, TMusicWindow& w) {
         // With music on and no handle, activation tries a load, and it fails.
         musicOnActivate(p, exe, w.musicOn, w.songHandle, w.Show());
       },
       kCantLoadMusicRussian},
  };
  for (const auto& c : cases) {
    // A fresh player and window for each case keep messages from carrying over.
    TRecordedMusic player;
    TMusicWindow w;
    c.call(player, empty.Path(), w);
    EXPECT_EQ(w.shown, std::vector<std::string>{std::string(c.text)}) << c.what;
    EXPECT_FALSE(w.musicOn) << c.what;
    EXPECT_EQ(w.songHandle, 0) << c.what;
  }
}

TEST(MusicTest, OptionsAndActivationReplayTheLoadedTuneWithoutLoading) {
  TRecordedMusic player;
  TMusicWindow w;
  LoadAndPlayMusic(player, BuildDir(), kGameTune, w.musicOn, w.songHandle, w.Show(), kCantLoadMusic);
  // The recording player writes handles as decimal text.
  const std::string h = std::to_string(w.songHandle);
  const std::string loadGame = "load " + (BuildDir() / kGameTune).string() + " -> " + h;

  musicOnDeactivate(player, w.songHandle);
  musicOnActivate(player, BuildDir(), w.musicOn, w.songHandle, w.Show());
  musicOptionOff(player, w.musicOn, w.songHandle);
  EXPECT_FALSE(w.musicOn);
  // Coming back with music off keeps it quiet.
  musicOnDeactivate(player, w.songHandle);
  musicOnActivate(player, BuildDir(), w.musicOn, w.songHandle, w.Show());
  musicOptionOn(player, BuildDir(), w.musicOn, w.songHandle, w.Show());
  EXPECT_TRUE(w.musicOn);

  // Load and play; stop on switching away; play on return; stop for Options off; stop on switching
  // away again (the return with music off records nothing); play for Options on, which reuses the
  // held handle.
  EXPECT_EQ(player.calls, (std::vector<std::string>{loadGame, "play " + h, "stop " + h, "play " + h, "stop " + h,
                                                    "stop " + h, "play " + h}));
  EXPECT_TRUE(w.shown.empty());
}

// Even with nothing loaded, both switching away and Options-off send stop for handle 0.
TEST(MusicTest, SwitchingMusicOffWithNothingLoadedStopsHandleZeroHarmlessly) {
  TRecordedMusic recorded;
  TMusicWindow w;
  musicOnDeactivate(recorded, w.songHandle);
  musicOptionOff(recorded, w.musicOn, w.songHandle);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"stop 0", "stop 0"}));
}

class SdlMusicPlayerTest : public test::SoundDeviceTest {};

// The player holds one tune at a time. A second load stops and frees the first and gives a new
// handle, after which the old handle neither plays nor stops anything.
TEST_F(SdlMusicPlayerTest, ANewLoadReplacesTheOldTuneAndItsHandle) {
  TSdlMusicPlayer player;
  const std::int32_t menu = player.SongLoadFromFile(BuildDir() / kMenuTune);
  ASSERT_NE(menu, 0);
  player.SongPlay(menu);
  EXPECT_EQ(player.Playing(), menu);
  EXPECT_TRUE(Mix_PlayingMusic());

  const std::int32_t game = player.SongLoadFromFile(BuildDir() / kGameTune);
  ASSERT_NE(game, 0);
  EXPECT_NE(game, menu);
  EXPECT_FALSE(Mix_PlayingMusic()) << "the old tune outlived its load";
  player.SongPlay(menu);  // stale: nothing
  EXPECT_FALSE(Mix_PlayingMusic());
  player.SongPlay(game);
  EXPECT_EQ(player.Playing(), game);

  player.SongStop(menu);  // stale: the game tune goes on
  // Handle 0 is ignored too.
  player.SongStop(0);
  EXPECT_EQ(player.Playing(), game);
  player.SongStop(game);
  EXPECT_EQ(player.Playing(), 0);
  EXPECT_FALSE(Mix_PlayingMusic());
}

// A missing file, a zero-length file and a folder all give handle 0.
TEST_F(SdlMusicPlayerTest, FilesThatAreNotModulesDoNotLoad) {
  test::TTempFolder exe;
  std::ofstream(exe.Path() / "empty.xm").close();
  TSdlMusicPlayer player;
  for (const fs::path& path : {exe.Path() / "missing.xm", exe.Path() / "empty.xm", exe.Path()})
    EXPECT_EQ(player.SongLoadFromFile(path), 0) << path;
}

TEST_F(SdlMusicPlayerTest, MissingGameTuneLeavesTheGameSilent) {
  TSdlMusicPlayer player;
  MissingGameTuneLeavesTheGameSilent(player);
  // Options-on at the end of the scenario leaves a tune playing in the mixer.
  EXPECT_TRUE(Mix_PlayingMusic());
}

// With no mixer open, a wave file still gives 0 but the menu tune loads. So the switch stays on
// with a handle and no message, yet Playing reports 0.
TEST(SdlMusicPlayerNoDeviceTest, ModulesStillLoadSoTheSettingSurvivesButNothingPlays) {
  ASSERT_FALSE(MixerOpen());
  TSdlMusicPlayer player;
  EXPECT_EQ(player.SongLoadFromFile(BuildDir() / "Sound" / "Up.wav"), 0);
  TMusicWindow w;
  LoadAndPlayMusic(player, BuildDir(), kMenuTune, w.musicOn, w.songHandle, w.Show(), kCantLoadMusic);
  EXPECT_TRUE(w.musicOn);
  EXPECT_NE(w.songHandle, 0);
  EXPECT_TRUE(w.shown.empty());
  EXPECT_EQ(player.Playing(), 0);
  // Stopping a handle that never played is also called here.
  player.SongStop(w.songHandle);
}

}  // namespace
}  // namespace tw
