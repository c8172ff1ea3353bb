#pragma once
// The players slots of a session: one boat per member, found by the member's id. Slot 0 is
// always the local member; the others take the first free slot when they arrive and leave it
// empty when they go, so a slot never changes hands while its member stays.
#include <cstdint>

#include "net/DXPlayPlayers.h"
#include "world/Game.h"

namespace tw {

class TPlayer;

// Gives a member a boat: the local member in slot 0, another in the first free slot 1..5.
// Returns the member's boat (the one it already has when seated twice), or nullptr when every
// slot is taken.
TPlayer* SeatMember(TGame& game, const TDXPlayPlayer& member);
// Removes the boat of the member with this id together with its tackle; nothing else is
// touched. Unknown ids are ignored.
void UnseatMember(TGame& game, std::uint32_t peerId);
// Removes every member's boat (the session is over before any match began).
void UnseatAllMembers(TGame& game);
// True while a match runs on this copy: its level or a question over it is on screen.
bool MatchRunning(const TGame& game);

}  // namespace tw
