#pragma once
// The text the frame draws over the sprites, one block per screen or situation, in the order
// the frame calls them. Each block checks its own scene and sets the fonts it needs; a block
// that leaves a setting alone inherits it from the block drawn before it in the same frame.
#include <cstddef>

#include "app/ResultsTable.h"
#include "engine/Surface.h"
#include "world/Game.h"

namespace tw {

// Options: lights one button of each pair by the settings, frames the row under the cursor,
// writes the default player name (with the blinking cursor while it is edited).
void DrawOptionsBlock(TGame& game);
// The makers' credit, in every scene while the key-code sum is exactly kCreditKeySum.
void DrawCreditLine(TGame& game);
// The ten local high scores, the best in red.
void DrawHighScoresBlock(TGame& game);
// The address prompt, the name-entry dialog, the match room and the lobby.
void DrawMultiplayerBlock(TGame& game);
// Play: the rising score (not while Timer2 waits), the members' names, the HUD, "Done", the
// match results, "Pause" or "Level N".
void DrawGameBlock(TGame& game, TResultsTable& results);
// "GAME OVER" in both game-over phases.
void DrawGameOverBanner(TGame& game);
// "EXIT GAME?" with YES or NO lit by the cursor.
void DrawExitQuestion(TGame& game);

// The results table of a match: the end-of-match board with "OK", or the small running table
// during play.
void DrawResults(TGame& game, TResultsTable& results);

constexpr int kCreditKeySum = 462;

// The running table during a match: the first row's top, the row pitch, the rows a match can
// have, and how strongly its card covers what is under it (of 255).
constexpr int kRunningTableTop = 88;
constexpr int kRunningTableRow = 15;
constexpr std::size_t kRunningTableMaxRows = 6;
constexpr int kRunningTableCardAlpha = 170;
// The card under a running table of `rows` rows.
TRect RunningTableCard(int rows);

}  // namespace tw
