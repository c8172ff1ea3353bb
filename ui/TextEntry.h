#pragma once
// Typing into the game's six text fields: the Options name (10 characters), the lobby's game
// and player names (8 each), the high-score name (12), the match's level count (digits) and the
// host address of a direct connection (four parts of up to three digits).
//
// Each name field takes letters and digits only, so every name the game stores or sends is
// plain ASCII; a character past a field's capacity is dropped without a word.
#include "engine/VirtualKeys.h"
#include "world/Game.h"

namespace tw {

inline constexpr std::size_t kHighScoreNameLength = 12;

// The character a released key types, or 0 for a key that types none. Digits are never
// shifted; letters are capitals with Shift held or Caps Lock on.
char TypedCharacter(const TKeyEvent& key);

// Appends c to the first name field being edited (Options name, game name, player name, then
// the high-score name while its box is up); a full field drops it.
void TypeCharacter(TGame& game, char c);

// While the level count is being edited, a main or numeric-pad digit key appends its digit.
void TypeLevelCountDigit(TGame& game, int key);

// Backspace: removes the last character of every field being edited.
void EraseCharacter(TGame& game);

// A key released in the host address box: digits, a dot between parts (added by itself after
// a part's third digit) and Backspace.
void TypeHostAddress(TGame& game, int key);

}  // namespace tw
