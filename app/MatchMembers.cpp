/*
 * Maps session members to boats in the game's player slots by peer id: seating reuses a member's
 * existing boat or spawns one in a free slot, and unseating kills a boat with its tackle and
 * empties its slot.
 */
#include "app/MatchMembers.h"

#include "world/Player.h"

namespace tw {

namespace {

int FreeSlot(const TGame& game, bool local) {
  // The local member may only take slot 0; -1 when slot 0 is already filled.
  if (local) return game.PlayerAt(0) ? -1 : 0;
  for (int slot = 1; slot < int(game.players.size()); ++slot)
    if (!game.PlayerAt(slot)) return slot;
  return -1;
}

}  // namespace

TPlayer* SeatMember(TGame& game, const TDXPlayPlayer& member) {
  // Set even when no slot turns out free below.
  game.singlePlayer = false;
  if (const int seated = game.SlotOfPeer(member.ID()); seated >= 0) return game.PlayerAt(seated);
  const int slot = FreeSlot(game, !member.RemotePlayer());
  if (slot < 0) return nullptr;
  game.nextPlayerNumber = std::uint8_t(slot);
  TPlayer& boat = Spawn<TPlayer>(game.Root());
  boat.PeerId = member.ID();
  boat.SetName(member.Name());
  game.players[std::size_t(slot)] = &boat;
  if (slot == 0) game.localPlayer = 0;
  return &boat;
}

void UnseatMember(TGame& game, std::uint32_t peerId) {
  const int slot = game.SlotOfPeer(peerId);
  if (slot < 0) return;
  game.players[std::size_t(slot)]->KillWithTackle();
  game.players[std::size_t(slot)] = nullptr;
}

void UnseatAllMembers(TGame& game) {
  for (TPlayer*& boat : game.players) {
    // Boats already dead are not killed again, but every slot is emptied.
    if (boat && !boat->IsDead()) boat->KillWithTackle();
    boat = nullptr;
  }
}

bool MatchRunning(const TGame& game) {
  return !game.singlePlayer && (game.sceneName == Scene::Game || game.sceneName == Scene::ExitGame);
}

}  // namespace tw
