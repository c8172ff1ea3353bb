#pragma once
// The match results: one row per member, best first by score less penalty. The frame rebuilds
// it at the end of a match when it is marked dirty, Timer5 every second during the match.
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class TGame;

struct TResultRow {
  std::string name;           // the member's name, at most 12 characters
  std::uint32_t score = 0;    // plain (un-masked)
  std::uint16_t penalty = 0;
  std::uint8_t levelsWon = 0;

  // Score less penalty; 64-bit so that neither a huge score nor a large penalty wraps.
  std::int64_t Final() const { return std::int64_t(score) - std::int64_t(penalty); }
  // The final value on the board: nobody ends a match below nothing.
  std::int64_t ShownFinal() const { return Final() > 0 ? Final() : 0; }
};

class TResultsTable {
 public:
  // Refills the rows from the game's players, in player order, and sorts them.
  void Rebuild(const TGame& game);
  // Best first by Final(); rows with equal values keep the order they were listed in.
  static void Sort(std::vector<TResultRow>& rows);

  std::vector<TResultRow> rows;
};

}  // namespace tw
