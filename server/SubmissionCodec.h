#pragma once
// Reading a submission as the game sends it: the "inf" letters decoded back to the plain text
// (the reverse of the game's encodeSubmission), then that text taken apart field by field.
// Clients are untrusted: anything that is not exactly what the game writes is refused.
//
//   type=0|name=<1..12 letters, digits>|score=<decimal, 32-bit>|key=<A-Z>|p=<token>
//   |add=<0..10 letters, digits>|z=<0..4 "0">        (the whole a multiple of 5 long)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::scores {

// The longest "inf" the server reads; a real one is well under half of it.
inline constexpr std::size_t kMaxEncodedSubmission = 256;

struct TSubmission {
  std::string name;
  std::uint32_t score = 0;
  char key = 0;
  std::string token;
  std::string add;
};

// The plain text of encoded letters, or nothing when a letter is outside the alphabet, the
// front fill bits are not zero, or the text is longer than kMaxEncodedSubmission.
std::optional<std::string> DecodeSubmissionLetters(std::string_view encoded);

// The fields of a plain text; nothing (and why in error) when it is not well formed.
std::optional<TSubmission> ParseSubmission(std::string_view plain, std::string& error);

}  // namespace tw::scores
