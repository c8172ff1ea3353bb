#pragma once
// The pointer: moving it picks the item under it (the same cursor the arrow keys move) and, in
// play, steers the boat; the left button held lowers the hook; a click activates the picked
// item. Enter reaches the same click handler, so most menu actions live here once.
//
// Positions are the display control's: in full screen it reports y 20 pixels short of the
// picture, so 20 is added back before the regions are tested.
#include <cstdint>

#include "world/Game.h"

namespace tw {

// Pointer buttons as the display reports them.
enum TPointerButton : int { pbLeft = 1, pbRight = 2, pbMiddle = 3 };

// The pointer moved to (x, y): direction for the boat, then the hover set, the cursor, the lit
// button and the hint of the scene; "Poimal" when the cursor moves to another item.
void HandleMouseMove(TGame& game, int x, int y);
// A button went down / up. Outside play the right button's release clicks as well.
void HandleMouseDown(TGame& game, int button);
void HandleMouseUp(TGame& game, int button);

// Activates the selected item of the scene. A pointer click over nothing does nothing; a key
// sets pointerClick to false first, and then the cursor alone decides.
void HandleClick(TGame& game);

// The match room's level count: the host starts typing it; a second time takes a count of 2
// to 16, stores it, and tells the other members, or refuses anything else without a word.
// Another member is told on the hint line that the count is the host's.
void editLevelCount(TGame& game);

// The match room's hint lines beyond those the cursor picks (1..3): why a press did nothing.
inline constexpr std::uint8_t kRoomHintOnlyHostStarts = 4;
inline constexpr std::uint8_t kRoomHintOnlyHostSetsLevels = 5;
inline constexpr std::uint8_t kRoomHintNotAllReady = 6;

}  // namespace tw
