#pragma once
// The local table of ten high scores inside the configuration record: who qualifies, where a new
// score goes, and the "Clear" of the high-score screen.
//
// Scores stay in their held form (ScoreMask.h) throughout: a finished game's score is copied
// into the table as it is, and every comparison un-masks both sides and compares them as
// unsigned 32-bit numbers, so a score that wrapped past 2^31 still counts as large.
#include <array>
#include <string_view>

#include "persist/ConfigRecord.h"
#include "persist/ScoreMask.h"

namespace tw {

using THighScoreTable = std::array<THighScoreEntry, kHighScoreCount>;

// True when score beats the last entry of the table; equal is not enough.
bool qualifiesForTable(const THighScoreTable& table, TMaskedScore score);

// The 1-based position a new score would take: below every entry it does not beat, so it
// lands under existing entries with the same score. kHighScoreCount + 1 when it does not
// qualify.
std::size_t highScorePlace(const THighScoreTable& table, TMaskedScore score);

// Enters name (its first 12 characters) and score at highScorePlace: the entries from there
// move one place down and the old last entry is dropped. Returns the 1-based position, or 0
// (and the table unchanged) when the score does not qualify.
std::size_t placeHighScore(THighScoreTable& table, std::string_view name, TMaskedScore score);

// Resets every entry to "Anonymous" with 10000, 9000, ..., 1000 points. Not saved here: the
// next save of the configuration stores it.
void clearHighScores(THighScoreTable& table);

}  // namespace tw
