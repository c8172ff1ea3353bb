/*
 * Tests the named sound-effect list on a real mixer over SDL's dummy driver. Each list loads its
 * clips from a folder and plays them on mixer channels, and Copies reports which channels hold an
 * effect. Poimal and Over keep one copy that restarts on each play, while Up and Level gain a copy
 * per overlapping play. A finished copy is reused, and two lists never share a channel. Missing
 * clips, a closed device or a mixer that was never opened leave every call silent.
 */
#include "audio/SdlWaveList.h"

#include <algorithm>
#include <set>

#include "SoundFixture.h"

namespace tw {
namespace {

using test::BuildDir;

class SdlWaveListTest : public test::SoundDeviceTest {
 protected:
  // Copies of the effect that the mixer is playing now.
  static int PlayingCopies(const TSdlWaveList& waves, std::string_view name) {
    // A copy counts as playing only while Mix_Playing reports its channel as busy.
    const auto copies = waves.Copies(name);
    return static_cast<int>(std::count_if(copies.begin(), copies.end(), [](int ch) { return Mix_Playing(ch) != 0; }));
  }
};

TEST_F(SdlWaveListTest, EveryClipLoads) {
  TSdlWaveList waves(BuildDir());
  for (const char* name : {"Up", "Poimal", "Level", "Over"}) EXPECT_TRUE(waves.Initialized(name)) << name;
}

TEST_F(SdlWaveListTest, LimitedEffectsRestartTheirOneCopyOthersOverlap) {
  struct Case {
    const char* name;
    int copies;  // after two plays in a row
  } cases[] = {{"Poimal", 1}, {"Over", 1}, {"Up", 2}, {"Level", 2}};
  for (const auto& c : cases) {
    TSdlWaveList waves(BuildDir());
    waves.Play(c.name);
    waves.Play(c.name);
    const auto copies = waves.Copies(c.name);
    EXPECT_EQ(static_cast<int>(copies.size()), c.copies) << c.name;
    // "Poimal" may already have ended; the longer clips are still playing.
    EXPECT_LE(PlayingChannels(), c.copies) << c.name;
    // Every copy of an effect plays the same loaded chunk.
    for (int ch : copies) EXPECT_EQ(Mix_GetChunk(ch), Mix_GetChunk(copies.front())) << c.name;
  }
}

TEST_F(SdlWaveListTest, AFinishedCopyIsPlayedAgainInsteadOfANewOne) {
  TSdlWaveList waves(BuildDir());
  waves.Play("Up");
  // Passing -1 only queries the channel count.
  const int channels = Mix_AllocateChannels(-1);
  waves.Stop("Up");
  waves.Play("Up");
  EXPECT_EQ(waves.Copies("Up").size(), 1u);
  // An unchanged count shows that the stopped copy's channel was reused, not a new one allocated.
  EXPECT_EQ(Mix_AllocateChannels(-1), channels);
  EXPECT_EQ(PlayingCopies(waves, "Up"), 1);
}

TEST_F(SdlWaveListTest, StopSilencesEveryCopyOfOneEffectAndStopAllEveryEffect) {
  TSdlWaveList waves(BuildDir());
  for (int i = 0; i < 3; ++i) waves.Play("Up");
  waves.Play("Level");
  waves.Play("Over");
  ASSERT_EQ(PlayingCopies(waves, "Up"), 3);

  waves.Stop("Up");
  EXPECT_EQ(PlayingCopies(waves, "Up"), 0);
  EXPECT_EQ(PlayingCopies(waves, "Level"), 1);
  EXPECT_EQ(PlayingCopies(waves, "Over"), 1);

  // An unknown name is ignored.
  waves.Stop("NoSuchEffect");
  waves.StopAll();
  EXPECT_EQ(PlayingChannels(), 0);
}

TEST_F(SdlWaveListTest, TwoListsNeverShareAChannel) {
  TSdlWaveList first(BuildDir());
  TSdlWaveList second(BuildDir());
  first.Play("Up");
  second.Play("Up");
  first.Play("Over");
  second.Play("Over");
  std::set<int> channels;
  for (const auto* waves : {&first, &second})
    for (const char* name : {"Up", "Over"})
      for (int ch : waves->Copies(name)) EXPECT_TRUE(channels.insert(ch).second) << "channel " << ch;
  EXPECT_EQ(PlayingChannels(), 4);
  // Stopping one list must leave the other list's copies playing.
  second.StopAll();
  EXPECT_EQ(PlayingCopies(first, "Up"), 1);
}

TEST_F(SdlWaveListTest, MissingClipsMakeSilentEffects) {
  test::TTempFolder empty;
  TSdlWaveList waves(empty.Path());
  // Silent effects must not allocate channels, so the count is taken first.
  const int channels = Mix_AllocateChannels(-1);
  for (const char* name : {"Up", "Poimal", "Level", "Over"}) {
    EXPECT_FALSE(waves.Initialized(name)) << name;
    waves.Play(name);
  }
  EXPECT_EQ(PlayingChannels(), 0);
  EXPECT_EQ(Mix_AllocateChannels(-1), channels);
}

TEST_F(SdlWaveListTest, CallsAfterTheDeviceClosedDoNothing) {
  TSdlWaveList waves(BuildDir());
  waves.Play("Up");
  // Destroying the device closes the mixer while the list lives on; no later call may touch a
  // channel, and Copies comes back empty.
  device_.reset();
  // The mixer has dropped its channels: touching one now would crash.
  waves.Play("Up");
  waves.Play("Poimal");
  waves.Stop("Up");
  waves.StopAll();
  EXPECT_EQ(waves.Copies("Poimal").size(), 0u);
}

// No fixture here, so the mixer was never opened.
TEST(SdlWaveListNoDeviceTest, WithoutAnOpenMixerNothingLoadsAndCallsDoNothing) {
  ASSERT_FALSE(MixerOpen());
  TSdlWaveList waves(BuildDir());
  for (const char* name : {"Up", "Poimal", "Level", "Over"}) {
    EXPECT_FALSE(waves.Initialized(name)) << name;
    waves.Play(name);
    waves.Stop(name);
    EXPECT_TRUE(waves.Copies(name).empty()) << name;
  }
  waves.StopAll();
}

}  // namespace
}  // namespace tw
