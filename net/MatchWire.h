#pragma once
// The game's own messages between the members of a match, as they travel inside the
// transport's messages. The three forms are described at the top of MatchWire.cpp. Decoding
// takes untrusted bytes and returns nothing for a message that is not exactly well formed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace tw::matchwire {

inline constexpr std::size_t kPositionSize = 4;
inline constexpr std::size_t kShortSize = 5;
inline constexpr std::size_t kLongSize = 12;

// The message codes (the byte at offset 0 of the short and long forms).
namespace code {
inline constexpr std::uint8_t BackgroundQuery = 1;
inline constexpr std::uint8_t ScoreQuery = 3;
inline constexpr std::uint8_t JoinHello = 4;
inline constexpr std::uint8_t BackgroundReply = 20;
inline constexpr std::uint8_t ScoreReport = 22;
inline constexpr std::uint8_t ReadyReply = 23;
inline constexpr std::uint8_t LevelCount = 24;
inline constexpr std::uint8_t ObjectSpawn = 32;
inline constexpr std::uint8_t FishHooked = 33;
inline constexpr std::uint8_t ObjectHooked = 34;
inline constexpr std::uint8_t MatchStart = 36;
inline constexpr std::uint8_t ReadyChange = 37;
inline constexpr std::uint8_t MatchEnd = 38;
inline constexpr std::uint8_t FishSpawn = 39;
inline constexpr std::uint8_t Resume = 40;
inline constexpr std::uint8_t LevelEnd = 42;
}  // namespace code

// Codes below this one are requests: sending one remembers it until its answer comes.
inline constexpr std::uint8_t kFirstReplyCode = 20;

// True for a code the game knows.
bool KnownCode(std::uint8_t code);
// True for the codes that travel in the 12-byte form.
bool LongFormCode(std::uint8_t code);

// A coded message: short-form codes carry only `value`; long-form codes carry a (= value), b,
// c and d.
struct TCoded {
  std::uint8_t code = 0;
  std::uint8_t value = 0;
  std::uint8_t b = 0;
  std::uint16_t c = 0;
  std::uint32_t d = 0;
  bool operator==(const TCoded&) const = default;
};

// Where a member's boat is and how deep its hook hangs.
struct TPosition {
  std::uint16_t x = 0;
  std::uint16_t hookY = 0;
  bool operator==(const TPosition&) const = default;
};

using TMessage = std::variant<TCoded, TPosition>;

std::array<std::uint8_t, kShortSize> EncodeShort(std::uint8_t code, std::uint8_t value);
std::array<std::uint8_t, kLongSize> EncodeLong(std::uint8_t code, std::uint8_t a, std::uint8_t b,
                                               std::uint16_t c, std::uint32_t d);
std::array<std::uint8_t, kPositionSize> EncodePosition(std::uint16_t x, std::uint16_t hookY);

// The message these bytes hold, or nothing when they are to be ignored: longer than 12 bytes,
// shorter than 4, an unknown code, or a long-form code in fewer than 12 bytes.
std::optional<TMessage> Decode(std::span<const std::uint8_t> bytes);

}  // namespace tw::matchwire
