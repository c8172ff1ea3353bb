#pragma once
// Reading a submission as the game sends it: the "inf" letters decoded back to the plain text
// (the reverse of the game's encodeSubmission), then that text taken apart field by field.
// Clients are untrusted: anything that is not exactly what the game writes is refused.
//
//   type=0|name=<0..12 letters, digits>|score=<decimal, 32-bit>|key=<A-Z>|p=<token>
//   |add=<0..10 letters, digits>|z=<0..4 "0">        (the whole a multiple of 5 long)
//
// The game lets a player confirm the name entry without typing a name. Such an entry is kept,
// not refused (the game never shows the submission's answer, so a refusal would lose it without
// a word): it goes into the table under the player's options name ("add"), the name the game
// knows them by, or under kNamelessPlayer when that is empty too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::scores {

// The longest "inf" the server reads; a real one is well under half of it.
inline constexpr std::size_t kMaxEncodedSubmission = 256;
inline constexpr std::string_view kNamelessPlayer = "Anonymous";

struct TSubmission {
  std::string name;  // never empty: see above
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
