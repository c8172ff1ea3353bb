// What a game plays and stops, heard through the audio layer's record of calls and, once, through
// SDL2_mixer's own channels.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FormHarness.h"
#include "audio/SdlSoundDevice.h"
#include "audio/SdlWaveList.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Player.h"

namespace tw {
namespace {

using test::TFormHarness;
using test::Release;
using test::StartPlaying;

// Lowers the hook for `downMs`, then reels it in to the top.
void DownAndUp(TFormHarness& h, int downMs) {
  h.keys.Press(vk::Down);
  h.Run(downMs);
  h.keys.Release(vk::Down);
  for (int ms = 0; ms < 2000 && h.form->LocalPlayer()->Hook->Y > TPlayer::kHookTop; ++ms) h.Run(1);
}

std::vector<std::string> Since(const std::vector<std::string>& calls, std::size_t from) {
  return {calls.begin() + std::ptrdiff_t(std::min(from, calls.size())), calls.end()};
}

TEST(GameSound, EachMomentOfAGamePlaysOrStopsItsEffect) {
  TFormHarness h;
  TForm1& form = h.Start();
  StartPlaying(h);
  // The menu choice clicks; setting up the level silences everything.
  EXPECT_EQ(h.waves.calls, (std::vector<std::string>{"play Poimal", "stop all"}));

  std::size_t mark = h.waves.calls.size();
  DownAndUp(h, 300);
  const auto reel = Since(h.waves.calls, mark);
  EXPECT_EQ(std::count(reel.begin(), reel.end(), "play Up"), 1) << "reeling in plays Up once";
  EXPECT_EQ(reel.back(), "stop Up") << "the hook at the top stops it";
  // Reeling in twice overlaps two plays.
  mark = h.waves.calls.size();
  h.keys.Press(vk::Down);
  h.Run(300);
  h.keys.Release(vk::Down);
  h.Run(50);
  h.keys.Press(vk::Down);
  h.Run(100);
  h.keys.Release(vk::Down);
  h.Run(50);
  const auto reels = Since(h.waves.calls, mark);
  EXPECT_EQ(std::count(reels.begin(), reels.end(), "play Up"), 2);

  // The next level: everything stops, then "Level".
  form.timeLeft = 150;
  mark = h.waves.calls.size();
  form.nextLevel(5);
  EXPECT_EQ(Since(h.waves.calls, mark), (std::vector<std::string>{"stop all", "play Level"}));

  // Time out: everything stops, then "Over".
  for (int ms = 0; ms < 2100 && !form.Timer1.Enabled(); ++ms) h.Run(1);
  form.timeLeft = 0;
  mark = h.waves.calls.size();
  for (int ms = 0; ms < 200 && form.sceneName != Scene::GameOver; ++ms) h.Run(1);
  EXPECT_EQ(Since(h.waves.calls, mark), (std::vector<std::string>{"stop all", "play Over"}));

  // Another application: effects and music stop.
  mark = h.waves.calls.size();
  const std::size_t musicMark = h.music.calls.size();
  form.DXTimer1.SetApplicationActive(false);
  EXPECT_EQ(Since(h.waves.calls, mark), std::vector<std::string>{"stop all"});
  EXPECT_EQ(Since(h.music.calls, musicMark), std::vector<std::string>{"stop 2"});
  EXPECT_EQ(h.music.Playing(), 0);
  form.DXTimer1.SetApplicationActive(true);
  EXPECT_EQ(h.music.Playing(), 2) << "the game tune comes back";
}

TEST(GameSound, WithSoundOffNothingPlaysButStopsStillHappen) {
  TFormHarness h;
  TForm1& form = h.Start();
  form.config.soundOn = false;
  StartPlaying(h);
  DownAndUp(h, 300);
  form.nextLevel(5);
  for (const std::string& call : h.waves.calls) EXPECT_EQ(call.rfind("play", 0), std::string::npos) << call;
  EXPECT_EQ(std::count(h.waves.calls.begin(), h.waves.calls.end(), "stop all"), 2);
}

TEST(GameSound, TheTuneFollowsTheGameAndTheOptions) {
  TFormHarness h;
  TForm1& form = h.Start();
  const std::string menuTune = (h.folder / "Sound/1.xm").string();
  const std::string gameTune = (h.folder / "Sound/2.xm").string();
  EXPECT_EQ(h.music.calls, (std::vector<std::string>{"load " + menuTune + " -> 1", "play 1"}));
  StartPlaying(h);
  Release(form, vk::Escape);
  Release(form, vk::Return);
  ASSERT_EQ(form.sceneName, Scene::Menu);
  EXPECT_EQ(h.music.calls, (std::vector<std::string>{"load " + menuTune + " -> 1", "play 1", "load " + gameTune + " -> 2",
                                                     "play 2", "load " + menuTune + " -> 3", "play 3"}));
  EXPECT_EQ(form.songHandle, 3);

  // Options: off stops the tune but keeps it; on plays it again without a new load.
  form.setMusicOption(false);
  EXPECT_FALSE(form.config.musicOn);
  EXPECT_EQ(h.music.Playing(), 0);
  form.setMusicOption(true);
  EXPECT_TRUE(form.config.musicOn);
  EXPECT_EQ(h.music.Playing(), 3);
  EXPECT_EQ(h.music.calls.back(), "play 3");

  // Music off: a game starts and ends in silence, and coming back to the window stays silent.
  form.setMusicOption(false);
  const std::size_t mark = h.music.calls.size();
  StartPlaying(h);
  Release(form, vk::Escape);
  Release(form, vk::Return);
  form.DXTimer1.SetApplicationActive(false);
  form.DXTimer1.SetApplicationActive(true);
  EXPECT_EQ(std::vector<std::string>(h.music.calls.begin() + std::ptrdiff_t(mark), h.music.calls.end()),
            std::vector<std::string>{"stop 3"});
}

TEST(GameSound, TheMixerPlaysOverAtTimeOutAndFallsSilentWhenTheWindowGoesToTheBackground) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  TSdlSoundDevice device;
  ASSERT_TRUE(device.IsOpen()) << device.Error();
  TFormHarness h;
  TSdlWaveList waves(TARNWICK_BUILD_DIR);
  TRecordedMusic music;
  TAudio audio{waves, music};
  h.platform.audio = &audio;
  TForm1& form = h.Start();
  const auto playing = [&](const char* name) {
    const auto copies = waves.Copies(name);
    return std::count_if(copies.begin(), copies.end(), [](int ch) { return Mix_Playing(ch) != 0; });
  };

  StartPlaying(h);
  h.keys.Press(vk::Down);
  h.Run(300);
  h.keys.Release(vk::Down);
  h.Run(32);
  EXPECT_EQ(playing("Up"), 1);
  form.timeLeft = 0;
  for (int ms = 0; ms < 200 && form.sceneName != Scene::GameOver; ++ms) h.Run(1);
  ASSERT_EQ(form.sceneName, Scene::GameOver);
  EXPECT_EQ(playing("Up"), 0) << "time out silences the reel";
  EXPECT_EQ(playing("Over"), 1);

  form.DXTimer1.SetApplicationActive(false);
  EXPECT_EQ(Mix_Playing(-1), 0);
  h.form.reset();  // the form goes before the effects it plays
}

}  // namespace
}  // namespace tw
