/*
 * Rejects scores by rule; 12 fails the multiple-of-5 test, which is checked before the ceiling.
 */
#include "server/ScoreRules.h"

namespace tw::scores {

std::optional<std::string> ImpossibleScore(std::uint32_t score, std::uint32_t ceiling) {
  if (score % 5 != 0) return "score not a multiple of 5";
  if (score > ceiling) return "score above " + std::to_string(ceiling);
  return std::nullopt;
}

}  // namespace tw::scores
