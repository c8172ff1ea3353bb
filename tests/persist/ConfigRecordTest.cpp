/*
 * Checks TConfigRecord's byte layout without any file: where each field sits, that a parsed record
 * serializes back to the same bytes, and that length bytes beyond a field's capacity are cut. It
 * also checks two value types the record holds. TMaskedScore is kept as plain XOR 12345 and stops
 * at zero when points are taken away, and TShortString never grows beyond its capacity. Serialize
 * writes names as they are, without scrambling.
 */
#include "persist/ConfigRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tw {
namespace {

using Bytes = std::array<std::uint8_t, kConfigRecordSize>;

constexpr std::size_t kEntry1 = 36;

// Reads four bytes, low byte first. The top byte is widened to uint32 before the 24-bit shift,
// because a uint8_t promotes to int and 0xFF << 24 would overflow an int.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(ScoreMask, HeldFormMatchesTheStoredBytes) {
  struct Case {
    std::uint32_t plain;
    std::array<std::uint8_t, 4> stored;
  };
  // Worked values: 0 ^ 12345 = 0x3039, stored as 39 30; 0xFFFFFFFF ^ 0x3039 = 0xFFFFCFC6, stored
  // as C6 CF FF FF.
  const Case cases[] = {
      {0, {0x39, 0x30, 0x00, 0x00}},
      {1000, {0xD1, 0x33, 0x00, 0x00}},  // 13265
      {0xFFFFFFFFu, {0xC6, 0xCF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    TConfigRecord rec;
    rec.highScores[0].Score = TMaskedScore::FromPlain(c.plain);
    const Bytes b = rec.Serialize();
    EXPECT_EQ((std::array<std::uint8_t, 4>{b[kEntry1 + 16], b[kEntry1 + 17], b[kEntry1 + 18], b[kEntry1 + 19]}),
              c.stored)
        << c.plain;
    EXPECT_EQ(TConfigRecord::Parse(b).highScores[0].Score.Plain(), c.plain);
  }
  EXPECT_EQ(TMaskedScore().Plain(), 0u) << "a new score is zero, not raw zero";
}

TEST(ScoreMask, AddingWorksOnThePlainValueAndStopsAtZero) {
  struct Case {
    std::uint32_t before;
    std::int32_t delta;
    std::uint32_t after;
  };
  // Includes INT32_MIN, which has no positive counterpart in int32, and 0x7FFFFFFF + 1, which
  // crosses into the top bit without wrapping to zero.
  const Case cases[] = {
      {40, 25, 65},
      {65, -50, 15},
      {50, -50, 0},
      {15, -50, 0},  // a penalty larger than the score leaves 0, not 4,294,967,261
      {0, -50, 0},
      {0, INT32_MIN, 0},
      {0xFFFFFF00u, -0x100, 0xFFFFFE00u},  // large scores still lose points as plain numbers
      {0x7FFFFFFFu, 1, 0x80000000u},
  };
  for (const Case& c : cases) {
    TMaskedScore s = TMaskedScore::FromPlain(c.before);
    s.Add(c.delta);
    EXPECT_EQ(s.Plain(), c.after) << c.before << " + " << c.delta;
    // After every Add, the raw value must still be the plain value XOR 12345.
    EXPECT_EQ(s.Raw(), c.after ^ 12345u) << "held masked";
  }
}

// "ANONYMOUSLY" is cut to 8 characters, and Append fails once the string is full. Two PopBacks
// free room for Z, and a PopBack on an empty string leaves it empty.
TEST(ShortString, KeepsWithinItsCapacity) {
  TShortString<8> s("ANONYMOUSLY");
  EXPECT_EQ(s, "ANONYMOU");
  EXPECT_FALSE(s.Append('X'));
  EXPECT_EQ(s.Length(), 8u);
  s.PopBack();
  s.PopBack();
  EXPECT_TRUE(s.Append('Z'));
  EXPECT_EQ(s, "ANONYMZ");
  s.Clear();
  s.PopBack();
  EXPECT_TRUE(s.Empty());
}

// Flags sit at bytes 0 to 3, then come the length-prefixed texts at 4, 15, 24 and 33, the entries
// from 36, and the help page count at 236. Names are stored plain; the score is stored held.
TEST(ConfigRecord, SerializeWritesEveryFieldAtItsOffset) {
  TConfigRecord rec;
  rec.musicOn = true;
  rec.windowedMode = true;
  rec.optionsName.Assign("Kamil");
  rec.newGameName.Assign("POND");
  rec.lobbyPlayerName.Assign("BOB");
  rec.levelCountSetting.Assign("16");
  rec.highScores[9].Name.Assign("Last");
  rec.highScores[9].Score = TMaskedScore::FromPlain(7);
  rec.helpPageCount = 9;
  const Bytes b = rec.Serialize();

  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 10), "\x05Kamil");
  EXPECT_EQ(std::string(b.begin() + 15, b.begin() + 20), "\x04POND");
  EXPECT_EQ(std::string(b.begin() + 24, b.begin() + 28), "\x03" "BOB");
  EXPECT_EQ(std::string(b.begin() + 33, b.begin() + 36), "\x02" "16");
  const std::size_t entry10 = kEntry1 + 9 * 20;
  EXPECT_EQ(std::string(b.begin() + entry10, b.begin() + entry10 + 5), "\x04Last");
  EXPECT_EQ(U32At(b, entry10 + 16), 7u ^ 12345u);
  EXPECT_EQ(b[236], 9);
}

TEST(ConfigRecord, ParseThenSerializeGivesBackTheSameBytes) {
  // Every byte significant or not, including leftovers behind short texts and reserved bytes.
  Bytes in{};
  // i * 37 + 11, taken modulo 256, fills every byte with a different pattern.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // Flag bytes are set to 0 or 1, and lengths stay within capacity: 3 of 10, 8 of 8, 0 of 8, 2 of
  // 2, and e + 3 up to 12 for the entries. Longer lengths would be cut, as the last test shows.
  in[0] = 1, in[1] = 0, in[2] = 1, in[3] = 1;
  in[4] = 3, in[15] = 8, in[24] = 0, in[33] = 2;
  for (std::size_t e = 0; e < kHighScoreCount; ++e) in[kEntry1 + e * 20] = static_cast<std::uint8_t>(e + 3);

  const TConfigRecord rec = TConfigRecord::Parse(in);
  EXPECT_EQ(rec.Serialize(), in);
  EXPECT_EQ(rec.helpPageCount, in[236]);
  // Raw returns the held value exactly as it sits in the bytes, without unmasking.
  EXPECT_EQ(rec.highScores[4].Score.Raw(), U32At(in, kEntry1 + 4 * 20 + 16));
}

// Each field is tried with a length of its capacity plus one and with 255. Both are read as the
// capacity and written back as the capacity; for example, a length of 3 or 255 at byte 33 gives
// levelCountSetting a length of 2.
TEST(ConfigRecord, LengthBytesAboveCapacityAreCutToTheField) {
  struct Case {
    std::size_t offset;
    std::size_t capacity;
    std::size_t (*length)(const TConfigRecord&);
  };
  const Case cases[] = {
      {4, 10, [](const TConfigRecord& r) { return r.optionsName.Length(); }},
      {15, 8, [](const TConfigRecord& r) { return r.newGameName.Length(); }},
      {24, 8, [](const TConfigRecord& r) { return r.lobbyPlayerName.Length(); }},
      {33, 2, [](const TConfigRecord& r) { return r.levelCountSetting.Length(); }},
      {kEntry1, 12, [](const TConfigRecord& r) { return r.highScores[0].Name.Length(); }},
      {kEntry1 + 9 * 20, 12, [](const TConfigRecord& r) { return r.highScores[9].Name.Length(); }},
  };
  for (const Case& c : cases) {
    for (std::uint8_t length : {std::uint8_t(c.capacity + 1), std::uint8_t(255)}) {
      Bytes in{};
      in[c.offset] = length;
      const TConfigRecord rec = TConfigRecord::Parse(in);
      EXPECT_EQ(c.length(rec), c.capacity) << "offset " << c.offset << " length " << int(length);
      EXPECT_EQ(rec.Serialize()[c.offset], c.capacity);
    }
  }
}

}  // namespace
}  // namespace tw
