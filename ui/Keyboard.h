#pragma once
// Every keyboard command of the game except steering in play (read from the held keys each
// frame): the menu cursor, the question boxes, text entry, pause, the display mode and the
// frame rate. Keys act on release, once per release whatever the auto-repeat; a key may stand
// for another on the way (Left for Up, "Y" for Enter ...) and the later steps see the new one.
#include <string>

#include "engine/VirtualKeys.h"
#include "world/Game.h"

namespace tw {

// A key was released on the game's window (code and modifiers as they were at the release).
void HandleKeyUp(TGame& game, TKeyEvent key);

// Enter in the address box: leaves the box for the lobby and lists the sessions at the typed
// address. The address stays as typed; its part counters start again.
void connectDirect(TGame& game);

}  // namespace tw
