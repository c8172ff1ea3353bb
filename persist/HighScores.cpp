#include "persist/HighScores.h"

#include <algorithm>

namespace tw {

bool qualifiesForTable(const THighScoreTable& table, TMaskedScore score) {
  return score.Plain() > table.back().Score.Plain();
}

std::size_t highScorePlace(const THighScoreTable& table, TMaskedScore score) {
  // Walk up from the bottom while the new score beats the entry above it; stopping at an equal
  // score keeps earlier entries above later ones.
  std::size_t p = table.size();
  while (p >= 1 && score.Plain() > table[p - 1].Score.Plain()) --p;
  return p + 1;
}

std::size_t placeHighScore(THighScoreTable& table, std::string_view name, TMaskedScore score) {
  const std::size_t place = highScorePlace(table, score);
  // A score that beats nothing would land past the end of the table.
  if (place > table.size()) return 0;
  std::move_backward(table.begin() + static_cast<std::ptrdiff_t>(place - 1), table.end() - 1, table.end());
  THighScoreEntry entry;
  entry.Name.Assign(name);
  entry.Score = score;
  table[place - 1] = entry;
  return place;
}

void clearHighScores(THighScoreTable& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    THighScoreEntry entry;
    entry.Name.Assign("Anonymous");
    entry.Score = TMaskedScore::FromPlain(static_cast<std::uint32_t>((table.size() - i) * 1000));
    table[i] = entry;
  }
}

}  // namespace tw
