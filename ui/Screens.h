#pragma once
// The menu screens and the question boxes. A screen is a scene name, an optional background
// panel (TFonB), up to seven buttons (TMenuB, held in screenButtons 1..7) and a cursor; each
// builder removes what the screen it replaces put up, creates its own sprites and ends by
// setting the scene. The frame draws the texts that go with each screen.
//
// Sprite references here never outlive their sprites: the interface sprites clear the game's
// reference when they are destroyed, and whatever a builder kills it also forgets at once, so a
// slot is either empty or holds a sprite that is still in the tree.
#include <string>

#include "world/Game.h"

namespace tw {

// The main menu: closes an open session, removes the screen being left, puts up the seven
// menu buttons with savedMenuCursor's lit, shows title and logo; scene "Menu".
void showMainMenu(TGame& game);
// Options: panel and the six choice buttons plus back; cursor 5 (back); scene "Options".
void showOptions(TGame& game);
// Local high scores: panel, Clear, World and back; cursor 3; scene "HiScores".
void showHighScores(TGame& game);
// Help: panel, Previous, Next and back, page 1; cursor 3; scene "Help".
void showHelp(TGame& game);
// Replaces the help picture by page n, held to the pages that exist (see HelpPageLimit).
void showHelpPage(TGame& game, int n);
// The multiplayer lobby: panel and seven buttons, cursor 2, one frame shown at once, the first
// session search; scene "MP". When the display cannot draw, stops before the frame.
void showLobby(TGame& game);
// The match room: panel and four buttons, cursor 2, fresh fish and object ids; scene "MP2".
void showMatchRoom(TGame& game);
// Writes "PLEASE WAIT ..." over the current picture and shows it at once.
void showPleaseWait(TGame& game);
// Puts up a question box for `scene` ("Exit?", "ExitGame?", "EnterIP", "EnterName",
// "GameOver"): sets the scene first (the box's place depends on it), then creates the box as
// questionBox. The yes/no questions and the address prompt start on item 1.
void showQuestion(TGame& game, TScene scene);

// The last help page that can be shown: helpPageCount from the configuration, but never past
// the last Hlp picture of the menu archive (and at least page 1).
int HelpPageLimit(TGame& game);
// Kills the buttons held in screenButtons 1..count and empties their slots.
void KillScreenButtons(TGame& game, int count = 7);

}  // namespace tw
