/*
 * Checks the WAV encoder byte by byte: the 44-byte RIFF header for each format, and the scaling
 * and clamping of samples to 8-bit and 16-bit PCM. It also checks that two channels interleave
 * left first and which formats are refused.
 */
#include "tools/sfxsynth/WaveFile.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::sfx {
namespace {

// Reads a little-endian field; le32 is built from two le16 reads.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

TEST(WaveFile, HeaderDescribesTheFormat) {
  const struct {
    WaveFormat format;
    size_t samples;
  } cases[] = {{{22050, 2, 16}, 8}, {{12000, 1, 16}, 3}, {{11025, 1, 8}, 5}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> b = encodeWave(c.format, std::vector<double>(c.samples, 0.0));
    const uint32_t data = uint32_t(c.samples * c.format.bits / 8);
    // The data chunk is padded to an even length. Five bytes of 8-bit mono become 6, so the RIFF
    // size is 36 + 6 and the file is 50 bytes.
    const uint32_t padded = data + (data & 1);
    SCOPED_TRACE(std::to_string(c.format.sampleRate) + " Hz");
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36 + padded);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1u);
    EXPECT_EQ(le16(b, 22), c.format.channels);
    EXPECT_EQ(le32(b, 24), c.format.sampleRate);
    // Byte rate, then block align: 22050 Hz stereo 16-bit gives 88200 bytes per second and 4 bytes
    // per frame.
    EXPECT_EQ(le32(b, 28), c.format.sampleRate * c.format.channels * c.format.bits / 8);
    EXPECT_EQ(le16(b, 32), c.format.channels * c.format.bits / 8u);
    EXPECT_EQ(le16(b, 34), c.format.bits);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), data);
    EXPECT_EQ(b.size(), 44 + padded);
  }
}

TEST(WaveFile, EncodesSamplesAtBothDepths) {
  const std::vector<double> wave = {-1.0, 0.0, 1.0, 2.0, 0.5};
  const std::vector<uint8_t> eight = encodeWave({11025, 1, 8}, wave);
  // 8-bit samples are unsigned around 128 with a scale of 127. So -1 gives 1, 1 gives 255, 0.5
  // gives 191.5 rounded to 192, and 2 clamps to 255.
  EXPECT_EQ(std::vector<uint8_t>(eight.begin() + 44, eight.begin() + 49), (std::vector<uint8_t>{1, 128, 255, 255, 192}));
  const std::vector<uint8_t> sixteen = encodeWave({22050, 1, 16}, wave);
  // 16-bit samples are symmetric: -1 gives -32767, not -32768, and 0.5 gives 16383.5, rounded to
  // 16384.
  EXPECT_EQ(int16_t(le16(sixteen, 44)), -32767);
  EXPECT_EQ(int16_t(le16(sixteen, 46)), 0);
  EXPECT_EQ(int16_t(le16(sixteen, 48)), 32767);
  EXPECT_EQ(int16_t(le16(sixteen, 50)), 32767) << "values beyond full scale are clamped";
  EXPECT_EQ(int16_t(le16(sixteen, 52)), 16384);
}

TEST(WaveFile, InterleavesLeftFirst) {
  EXPECT_EQ(interleave({1, 2}, {3, 4}), (std::vector<double>{1, 3, 2, 4}));
  // Channels of unequal length are refused.
  EXPECT_THROW(interleave({1}, {3, 4}), WaveError);
}

TEST(WaveFile, RefusesFormatsItCannotWrite) {
  EXPECT_THROW(encodeWave({22050, 3, 16}, {0, 0, 0}), WaveError);
  EXPECT_THROW(encodeWave({22050, 1, 24}, {0}), WaveError);
  EXPECT_THROW(encodeWave({0, 1, 16}, {0}), WaveError);
  // Three values cannot fill whole stereo frames, so this is refused like the bad channel count,
  // depth and rate above.
  EXPECT_THROW(encodeWave({22050, 2, 16}, {0, 0, 0}), WaveError);
}

}  // namespace
}  // namespace tw::sfx
