#include "app/ResultsTable.h"

#include <algorithm>

#include "world/Game.h"
#include "world/Player.h"

namespace tw {

void TResultsTable::Rebuild(const TGame& game) {
  rows.clear();
  for (const TPlayer* player : game.players) {
    if (!player) continue;
    rows.push_back({player->PlayerName.substr(0, 12), player->Score.Plain(), player->Penalty, player->LevelsWon});
  }
  Sort(rows);
}

void TResultsTable::Sort(std::vector<TResultRow>& rows) {
  // Each place takes the true best of the rows still unplaced, the earliest listed among
  // equals. A running best that starts at a fixed floor would find nothing once every
  // remaining member's penalty exceeds its score by more than the floor.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TResultRow& a, const TResultRow& b) { return a.Final() > b.Final(); });
}

}  // namespace tw
