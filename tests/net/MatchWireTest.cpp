// The match messages byte for byte, and what a receiver makes of bytes that are not quite them.
#include "net/MatchWire.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::matchwire {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the encoder's fixed-size array into a vector, so that it can be compared with a
// brace-written byte list and printed when a check fails.
template <std::size_t N>
Bytes ToVector(const std::array<std::uint8_t, N>& a) { return Bytes(a.begin(), a.end()); }

// A short message has five bytes: the code, one byte of argument, then three reserved zeros; a
// position is two little-endian 16-bit values (262 = 0x0106 gives 06 01, 525 = 0x020D gives 0D
// 02).
TEST(MatchWire, EncodesTheThreeFormsByteForByte) {
  EXPECT_EQ(ToVector(EncodeShort(code::ReadyChange, 1)), (Bytes{37, 1, 0, 0, 0}));
  // A score report: penalty 0x0102 and the masked score 0x11223344, both little-endian.
  EXPECT_EQ(ToVector(EncodeLong(code::ScoreReport, 0, 0, 0x0102, 0x11223344)),
            (Bytes{22, 0, 0, 0, 0x02, 0x01, 0, 0, 0x44, 0x33, 0x22, 0x11}));
  // A fish swimming left: its negative speed as a signed 32-bit value.
  EXPECT_EQ(ToVector(EncodeLong(code::FishSpawn, 7, 3, 400, std::uint32_t(std::int32_t(-5)))),
            (Bytes{39, 7, 3, 0, 0x90, 0x01, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ToVector(EncodePosition(262, 525)), (Bytes{0x06, 0x01, 0x0D, 0x02}));
}

TEST(MatchWire, DecodesWhatItEncodes) {
  EXPECT_EQ(Decode(EncodeShort(code::LevelEnd, 5)), TMessage(TCoded{code::LevelEnd, 5}));
  EXPECT_EQ(Decode(EncodeLong(code::ObjectSpawn, 100, 5, 612, 2)),
            TMessage(TCoded{code::ObjectSpawn, 100, 5, 612, 2}));
  EXPECT_EQ(Decode(EncodePosition(770, 225)), TMessage(TPosition{770, 225}));
}

TEST(MatchWire, ReadsEveryLengthAsTheReceiverMust) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<TMessage> expected;
  };
  // A receiver treats 4 and 6 bytes as a position read from the first four, and 5 or 7 to 12 bytes
  // as a coded message. A long-form code needs all twelve bytes, while a short code reads only its
  // first two; anything shorter than 4 bytes, longer than 12 bytes, or with an unknown code is
  // dropped.
  const Case cases[] = {
      {"three bytes never count", {37, 1, 0}, std::nullopt},
      {"six bytes are a position", {1, 0, 2, 0, 37, 1}, TPosition{1, 2}},
      {"a short code in seven bytes", {37, 1, 9, 9, 9, 9, 9}, TCoded{37, 1}},
      {"a short code in twelve bytes: its first two", {33, 4, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, TCoded{33, 4}},
      {"thirteen bytes are too long", Bytes(13, 37), std::nullopt},
      {"an unknown code", {2, 0, 0, 0, 0}, std::nullopt},
      {"code 0", {0, 0, 0, 0, 0}, std::nullopt},
      {"a score report in five bytes", {22, 0, 0, 0, 0}, std::nullopt},
      {"an object in eleven bytes", Bytes{32, 1, 1, 0, 1, 0, 0, 0, 3, 0, 0}, std::nullopt},
      {"a fish in seven bytes", Bytes{39, 1, 1, 0, 1, 0, 0}, std::nullopt},
      {"reserved bytes are ignored", Bytes{24, 16, 0xFF, 0xFF, 0xFF}, TCoded{24, 16}},
      {"long reserved bytes are ignored", Bytes{22, 0, 0, 0xEE, 5, 0, 0xEE, 0xEE, 1, 0, 0, 0},
       TCoded{22, 0, 0, 5, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.what;
}

TEST(MatchWire, KnowsExactlyTheGamesCodes) {
  // Exactly these sixteen codes are known, and only 22, 32 and 39 of them use the long form.
  const std::vector<int> known = {1, 3, 4, 20, 22, 23, 24, 32, 33, 34, 36, 37, 38, 39, 40, 42};
  for (int c = 0; c < 256; ++c) {
    const bool expected = std::find(known.begin(), known.end(), c) != known.end();
    EXPECT_EQ(KnownCode(std::uint8_t(c)), expected) << c;
    EXPECT_EQ(LongFormCode(std::uint8_t(c)), c == 22 || c == 32 || c == 39) << c;
  }
}

}  // namespace
}  // namespace tw::matchwire
