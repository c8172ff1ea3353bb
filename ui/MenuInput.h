#pragma once
// What the keyboard and the pointer handlers share: the lit buttons of a screen, the hover set,
// and the answers of the two yes/no questions, which both devices give the same way.
#include "world/Game.h"

namespace tw {

// Unlights screen buttons 1..slots and lights slot `lit` (0, or a slot past `slots`, lights none).
void LightOnly(TGame& game, int slots, int lit);

// Clears every hover flag (the pointer is over nothing).
void ClearHoverSet(TGame& game);
// True when the pointer is over some item: a pointer click is honoured only then.
bool HoverSetEmpty(const TGame& game);

// Kills the open question box, if any, and forgets it.
void KillQuestionBox(TGame& game);

// True while a match's results board is up: Escape, Enter and its OK leave the match then,
// whatever else (a level banner, a pause) was under way when it came up.
bool MatchResultsShown(const TGame& game);

// "ExitGame?" answered by the cursor: 1 (YES) ends the game, anything else resumes it at once.
void answerExitGame(TGame& game);

}  // namespace tw
