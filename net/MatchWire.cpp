// The match messages. Every one goes to all the other members of the session, and the length
// alone tells the forms apart:
//
//   short, 5 bytes           long, 12 bytes                      position, 4 bytes
//   0  code                  0   code                            0-1  X of the boat, u16 LE
//   1  value                 1   A (u8)                          2-3  Y of its hook, u16 LE
//   2-4 zero, ignored        2   B (u8)
//                            3   zero, ignored
//                            4-5 C, u16 LE
//                            6-7 zero, ignored
//                            8-11 D, u32 LE
//
// A receiver reads 5 bytes and 7 to 12 bytes as coded (a short-form code by its first two
// bytes, whatever the length), 4 and 6 bytes as a position. A long-form code (22, 32, 39) in
// fewer than 12 bytes would name fields that are not there: such a message is ignored.
#include "net/MatchWire.h"

namespace tw::matchwire {

namespace {

std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] | (b[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
         (std::uint32_t(b[at + 3]) << 24);
}

}  // namespace

bool KnownCode(std::uint8_t c) {
  switch (c) {
    case code::BackgroundQuery: case code::ScoreQuery: case code::JoinHello:
    case code::BackgroundReply: case code::ScoreReport: case code::ReadyReply:
    case code::LevelCount: case code::ObjectSpawn: case code::FishHooked:
    case code::ObjectHooked: case code::MatchStart: case code::ReadyChange:
    case code::MatchEnd: case code::FishSpawn: case code::Resume: case code::LevelEnd:
      return true;
    default:
      return false;
  }
}

bool LongFormCode(std::uint8_t c) {
  return c == code::ScoreReport || c == code::ObjectSpawn || c == code::FishSpawn;
}

std::array<std::uint8_t, kShortSize> EncodeShort(std::uint8_t c, std::uint8_t value) {
  return {c, value, 0, 0, 0};
}

std::array<std::uint8_t, kLongSize> EncodeLong(std::uint8_t c, std::uint8_t a, std::uint8_t b,
                                               std::uint16_t cValue, std::uint32_t d) {
  return {c,
          a,
          b,
          0,
          std::uint8_t(cValue & 0xFF),
          std::uint8_t(cValue >> 8),
          0,
          0,
          std::uint8_t(d & 0xFF),
          std::uint8_t((d >> 8) & 0xFF),
          std::uint8_t((d >> 16) & 0xFF),
          std::uint8_t(d >> 24)};
}

std::array<std::uint8_t, kPositionSize> EncodePosition(std::uint16_t x, std::uint16_t hookY) {
  return {std::uint8_t(x & 0xFF), std::uint8_t(x >> 8), std::uint8_t(hookY & 0xFF), std::uint8_t(hookY >> 8)};
}

std::optional<TMessage> Decode(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  if (size < kPositionSize || size > kLongSize) return std::nullopt;
  if (size == 4 || size == 6) return TPosition{Read16(bytes, 0), Read16(bytes, 2)};

  TCoded m;
  m.code = bytes[0];
  m.value = bytes[1];
  if (!KnownCode(m.code)) return std::nullopt;
  if (LongFormCode(m.code)) {
    if (size != kLongSize) return std::nullopt;
    m.b = bytes[2];
    m.c = Read16(bytes, 4);
    m.d = Read32(bytes, 8);
  }
  return m;
}

}  // namespace tw::matchwire
