#pragma once
// One-time tokens for the server check, drawn from the system's cryptographic source
// (getrandom), so that no number of tokens seen tells anything about the next one.
#include <string>

namespace tw::scores {

inline constexpr std::size_t kTokenLength = 20;

// kTokenLength letters and digits (about 117 bits); throws std::runtime_error when the system
// has no random source to give.
std::string NewToken();

}  // namespace tw::scores
