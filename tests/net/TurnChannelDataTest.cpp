// ChannelData framing: padded on the way out, read with or without padding, and nothing else.
#include "net/TurnChannelData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tw::nettest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lengths are chosen around the 4-byte boundary plus one large one; for example 5 data bytes give
// 4 + (5 + 3) / 4 * 4 = 12 bytes on the wire.
TEST(TurnChannelData, DataIsFramedPaddedAndReadBack) {
  for (std::size_t length : {0u, 1u, 3u, 4u, 5u, 1200u}) {
    SCOPED_TRACE(length);
    Bytes data(length);
    // Each byte gets a different non-zero value, so a shifted or dropped byte would change the
    // comparison.
    for (std::size_t i = 0; i < length; ++i) data[i] = std::uint8_t(i * 7 + 1);
    const Bytes bytes = EncodeChannelData(0x4001, data);
    ASSERT_EQ(bytes.size(), 4 + (length + 3) / 4 * 4);
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(std::size_t(bytes[2] << 8 | bytes[3]), length);
    EXPECT_EQ(ClassifyTurnPacket(bytes), TurnPacketKind::ChannelData);
    std::string why;
    const auto padded = DecodeChannelData(bytes, &why);
    ASSERT_TRUE(padded) << why;
    EXPECT_EQ(padded->channel, 0x4001);
    EXPECT_EQ(padded->data, data);
    // A sender that leaves the padding off is read the same.
    const auto bare = DecodeChannelData(std::span(bytes).first(4 + length), &why);
    ASSERT_TRUE(bare) << why;
    EXPECT_EQ(bare->data, data);
  }
  // 0x7FFF is the highest channel that is accepted, the upper end of the range whose lower end is
  // 0x4000.
  EXPECT_EQ(DecodeChannelData(EncodeChannelData(0x7FFF, Bytes{9}))->channel, 0x7FFF);
}

TEST(TurnChannelData, MalformedFramesAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header cut short", {0x40, 0x00, 0x00}},
      {"channel 0x3FFF", {0x3F, 0xFF, 0x00, 0x00}},
      {"channel 0x8000", {0x80, 0x00, 0x00, 0x00}},
      {"shorter than its length", {0x40, 0x00, 0x00, 0x05, 1, 2, 3, 4}},
      {"part of the padding", {0x40, 0x00, 0x00, 0x01, 1, 0}},
      {"bytes past the padding", {0x40, 0x00, 0x00, 0x01, 1, 0, 0, 0, 0}},
      {"a second frame behind", {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeChannelData(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // The encoder throws on a channel outside 0x4000 to 0x7FFF, and on data of 0x10000 bytes, one
  // more than the 16-bit length field can hold.
  EXPECT_THROW(EncodeChannelData(0x3FFF, Bytes{}), std::invalid_argument);
  EXPECT_THROW(EncodeChannelData(0x8000, Bytes{}), std::invalid_argument);
  EXPECT_THROW(EncodeChannelData(0x4000, Bytes(0x10000)), std::invalid_argument);
}

// Only the top two bits of the first byte decide the kind: 00 is STUN, 01 is ChannelData, anything
// else and empty input are Other.
TEST(TurnChannelData, FirstBitsTellStunFromChannelData) {
  const struct {
    Bytes bytes;
    TurnPacketKind kind;
  } cases[] = {
      {{}, TurnPacketKind::Other},
      {{0x00, 0x01}, TurnPacketKind::Stun},
      {{0x3F}, TurnPacketKind::Stun},
      {{0x40}, TurnPacketKind::ChannelData},
      {{0x7F}, TurnPacketKind::ChannelData},
      {{0x80}, TurnPacketKind::Other},
      {{0xC0}, TurnPacketKind::Other},
  };
  // The failure message shows the first byte, or -1 when the input is empty.
  for (const auto& c : cases) EXPECT_EQ(ClassifyTurnPacket(c.bytes), c.kind) << int(c.bytes.empty() ? -1 : c.bytes[0]);
}

}  // namespace
}  // namespace tw::nettest
