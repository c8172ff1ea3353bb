// Checks of the built sound effects and tunes in Sound/: the clips' formats and shape, that
// both modules load through SDL2_mixer and play through libxmp long and loud enough, and
// that building them again gives the same bytes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every check reads from the Sound folder of the build tree, so the assets must be built first.
const fs::path kSound = fs::path(TARNWICK_BUILD_DIR) / "Sound";

// A missing file gives an empty vector, which parseWave then rejects as shorter than 12 bytes.
std::vector<uint8_t> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian: bytes 0x34 0x12 give 0x1234. le32 joins two halves, the low half first. The
// caller must leave 2 or 4 bytes after at.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// A PCM WAVE file read by walking its chunks, as a player would.
struct Wave {
  // Copied as stored from the fmt chunk; they stay 0 when no fmt chunk comes before data.
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0, byteRate = 0;
  std::vector<std::vector<double>> samples;  // per channel, in [-1, 1]
};

// Walks the chunks from byte 12, each with an 8-byte header (four-character id, little-endian
// size), and stops at the first data chunk. A fmt chunk must come first, and only 8- and 16-bit
// samples are decoded. On false, why holds the reason.
bool parseWave(const std::vector<uint8_t>& b, Wave& w, std::string& why) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return why = "not RIFF WAVE", false;
  // The RIFF size counts everything after its own 8-byte header, so a 1000-byte file must state
  // 992.
  if (le32(b, 4) + 8 != b.size()) return why = "RIFF size does not match the file", false;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + long(at), b.begin() + long(at + 4));
    const uint32_t size = le32(b, at + 4);
    // Checked before any field is read, so a truncated chunk is refused rather than read.
    if (at + 8 + size > b.size()) return why = "chunk " + id + " runs past the file", false;
    if (id == "fmt ") {
      w.format = uint16_t(le16(b, at + 8));
      w.channels = uint16_t(le16(b, at + 10));
      w.rate = le32(b, at + 12);
      w.byteRate = le32(b, at + 16);
      w.blockAlign = uint16_t(le16(b, at + 20));
      w.bits = uint16_t(le16(b, at + 22));
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || w.channels == 0 || (w.bits != 8 && w.bits != 16)) return why = "data before a usable format", false;
      w.samples.assign(w.channels, {});
      const size_t step = w.bits / 8;
      // Samples are interleaved, so for 16-bit stereo bytes 0–1 go to channel 0, 2–3 to channel 1
      // and 4–5 to channel 0 again. A trailing partial sample is dropped.
      for (size_t i = 0; i + step <= size; i += step) {
        // 8-bit WAVE is unsigned with 128 as rest, while 16-bit is signed. Byte 0 maps to -1.0,
        // and the 16-bit value 16384 maps to 0.5.
        const double v = w.bits == 8 ? (b[at + 8 + i] - 128) / 128.0 : int16_t(le16(b, at + 8 + i)) / 32768.0;
        w.samples[(i / step) % w.channels].push_back(v);
      }
      // Chunks after the first data chunk are not read.
      return true;
    }
    // Chunks are padded to even length, so a 5-byte chunk moves at by 14.
    at += 8 + size + (size & 1);
  }
  return why = "no data chunk", false;
}

// Each clip must match its rate, channels and bit depth and be within 3% of its length. It must
// stay below 0.95 of full scale, have an RMS above 0.02 (about -34 dB), and start and end near
// zero.
TEST(SoundAssets, EffectClipsHaveTheirFormatsLengthsAndCleanEdges) {
  const struct {
    const char* name;
    uint32_t rate;
    uint16_t channels, bits;
    double seconds;
  } clips[] = {
      {"Up", 22050, 2, 16, 4.67},
      {"Poimal", 22050, 2, 16, 0.07},
      {"Level", 12000, 1, 16, 1.81},
      {"Over", 11025, 1, 8, 0.78},
  };
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    Wave w;
    std::string why;
    ASSERT_TRUE(parseWave(readAll(kSound / (std::string(c.name) + ".wav")), w, why)) << why;
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.rate, c.rate);
    EXPECT_EQ(w.channels, c.channels);
    EXPECT_EQ(w.bits, c.bits);
    // For Up: 2 channels × 16 bits / 8 = 4 bytes per frame, and 22050 × 4 = 88200 bytes per
    // second.
    EXPECT_EQ(w.blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(w.byteRate, c.rate * w.blockAlign);
    ASSERT_EQ(w.samples.size(), c.channels);
    // Length counts the frames of channel 0: Poimal's 0.07 s at 22050 Hz is about 1543 frames,
    // allowed ±46.
    const double seconds = double(w.samples[0].size()) / c.rate;
    EXPECT_NEAR(seconds, c.seconds, c.seconds * 0.03);
    // Two 8-bit steps or four 16-bit steps from zero still count as at rest.
    const double quantum = c.bits == 8 ? 2 / 128.0 : 4 / 32768.0;
    for (const std::vector<double>& channel : w.samples) {
      double top = 0, energy = 0;
      for (double v : channel) {
        top = std::max(top, std::abs(v));
        energy += v * v;
      }
      EXPECT_LT(top, 0.95) << "no sample at or near full scale";
      EXPECT_GT(std::sqrt(energy / channel.size()), 0.02) << "clearly audible";
      EXPECT_LE(std::abs(channel.front()), quantum) << "starts at rest";
      EXPECT_LE(std::abs(channel.back()), quantum) << "ends at rest";
    }
  }
}

// Opens the mixer on the dummy device for the life of a test.
class SoundMixer : public ::testing::Test {
 protected:
  // setenv with overwrite 1 forces the dummy driver before SDL_Init, so here the environment does
  // not choose the device.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MOD);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
};

// Both tunes must load as MOD-family music, last at least 60 s before looping and start looping
// play (-1). Every clip must decode to a non-empty buffer.
TEST_F(SoundMixer, ModulesAndClipsLoadThroughSdlMixer) {
  for (const char* tune : {"1.xm", "2.xm"}) {
    Mix_Music* music = Mix_LoadMUS((kSound / tune).c_str());
    ASSERT_NE(music, nullptr) << tune << ": " << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD) << tune;
    EXPECT_GE(Mix_MusicDuration(music), 60.0) << tune << ": the game's own player sees a minute before the loop";
    EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << tune << ": " << Mix_GetError();
    // Each tune is halted and freed before the next loads.
    Mix_HaltMusic();
    Mix_FreeMusic(music);
  }
  for (const char* clip : {"Up.wav", "Poimal.wav", "Level.wav", "Over.wav"}) {
    Mix_Chunk* chunk = Mix_LoadWAV((kSound / clip).c_str());
    ASSERT_NE(chunk, nullptr) << clip << ": " << Mix_GetError();
    EXPECT_GT(chunk->alen, 0u) << clip;
    Mix_FreeChunk(chunk);
  }
}

// Renders each tune with libxmp directly, apart from SDL_mixer.
TEST(SoundAssets, TunesPlayThroughLibxmpForAMinuteWithFourChannelsAndAreAudible) {
  for (const char* tune : {"1.xm", "2.xm"}) {
    SCOPED_TRACE(tune);
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module(ctx, const_cast<char*>((kSound / tune).c_str())), 0);
    // Format flags 0 give signed 16-bit stereo, which matches the int16_t buffer with two values
    // per frame.
    ASSERT_EQ(xmp_start_player(ctx, 22050, 0), 0);
    xmp_module_info mi;
    xmp_get_module_info(ctx, &mi);
    EXPECT_GE(mi.mod->chn, 4);
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    // total_time is in milliseconds, so 60000 is one minute.
    EXPECT_GE(fi.total_time, 60000) << "ms before the tune loops";
    // Listen to a stretch from the first chorus on: loud enough, and never clipping.
    ASSERT_EQ(xmp_seek_time(ctx, 8000) >= 0, true);
    // 22050 frames per second × 2 channels × 6 seconds = 264600 samples.
    std::vector<int16_t> buffer(22050 * 2 * 6);
    // The size is given in bytes, hence twice the sample count.
    ASSERT_EQ(xmp_play_buffer(ctx, buffer.data(), int(buffer.size() * 2), 0), 0);
    double energy = 0;
    int top = 0;
    for (int16_t v : buffer) {
      energy += double(v) * v;
      top = std::max(top, std::abs(int(v)));
    }
    // Level against full scale: an RMS of 1036 gives about -30 dB.
    const double rmsDb = 20 * std::log10(std::sqrt(energy / buffer.size()) / 32768.0);
    EXPECT_GT(rmsDb, -30.0);
    // A magnitude of 32767 or 32768 counts as clipping.
    EXPECT_LT(top, 32767);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
  }
}

// Empty when both files hold the same bytes, otherwise where they first differ.
std::string difference(const fs::path& a, const fs::path& b) {
  // readAll gives an empty vector for a missing file, which then shows as size 0.
  const std::vector<uint8_t> x = readAll(a), y = readAll(b);
  if (x == y) return "";
  // mismatch stops at the shorter end, so when one file is a prefix of the other, the offset is
  // the shorter file's length.
  const size_t at = size_t(std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin());
  return a.filename().string() + " differs from byte " + std::to_string(at) + " (sizes " + std::to_string(x.size()) + " and " +
         std::to_string(y.size()) + ")";
}

// Runs a build tool; true when it exits with 0.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Rebuilds the clips with sfxsynth and the tunes with xmcompile into a scratch folder named after
// the process id, then compares them byte for byte with the Sound folder. A failed ASSERT returns
// early, before the folder is removed.
TEST(SoundAssets, BuildingAgainGivesTheSameBytes) {
  const fs::path tools = fs::path(TARNWICK_BUILD_DIR) / "tools";
  const fs::path scratch = fs::temp_directory_path() / ("tarnwick-sound-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  // The command joins paths with unquoted spaces, so the paths must hold no spaces.
  ASSERT_TRUE(run((tools / "sfxsynth" / "sfxsynth").string() + " " + scratch.string()));
  for (const char* clip : {"Up.wav", "Poimal.wav", "Level.wav", "Over.wav"})
    EXPECT_EQ(difference(scratch / clip, kSound / clip), "");
  for (const char* tune : {"1", "2"}) {
    // tune1.score builds 1.xm, and tune2.score builds 2.xm.
    const fs::path score = fs::path(TARNWICK_SOURCE_DIR) / "assets" / "sound" / (std::string("tune") + tune + ".score");
    const fs::path out = scratch / (std::string(tune) + ".xm");
    ASSERT_TRUE(run((tools / "xmwriter" / "xmcompile").string() + " " + score.string() + " " + out.string()));
    EXPECT_EQ(difference(out, kSound / (std::string(tune) + ".xm")), "");
  }
  fs::remove_all(scratch);
}

}  // namespace
