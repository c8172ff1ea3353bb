#pragma once
// What a submitted score can be, judged by the game's own rules.
//
// Every change of a single-player score is a multiple of 5: fish are worth 10, 20, 50 or 100
// (-50 for a self-hooked species 10), objects -50, +50, 0 or +100, and each whole second left
// at the end of a level 5. A score that is not a multiple of 5 was never played.
//
// The game has no last level, so no score is out of reach in principle; what bounds a score is
// the time it takes to earn it. The frame runs every 16 ms (62.5 a second) and on each frame
// makes a new fish with chance 1/50 and a new object with chance 1/200; nothing else brings
// points into the water. At best every fish is worth 100 and every object 100, which gives
// 62.5 x (100/50 + 100/200) = 156.25 points a second; the time bonus adds at most 5 a second of
// level clock, and the clock never holds more time than has been played. So 161.25 points a
// second of play on average; we allow four times that for luck with the spawns (the counts of
// a game long enough to matter stay far closer to their mean), over a game of 24 hours without
// a pause. A score above that ceiling, among them a negative score wrapped round to a huge one
// (the game keeps the score unsigned), is refused.
#include <cstdint>
#include <optional>
#include <string>

namespace tw::scores {

inline constexpr std::uint32_t kPointsPerSecondAtBest = 645;  // 161.25 x 4
inline constexpr std::uint32_t kLongestGameSeconds = 24 * 60 * 60;
inline constexpr std::uint32_t kScoreCeiling = kPointsPerSecondAtBest * kLongestGameSeconds;  // 55,728,000

// Why no game can end with this score (for the refusal), or nothing when one can.
std::optional<std::string> ImpossibleScore(std::uint32_t score, std::uint32_t ceiling = kScoreCeiling);

}  // namespace tw::scores
