#pragma once
// TPlayer: an angler's boat with its tackle. The boat owns four sprites that live beside it
// under the engine root — the rod, the float, the line and the hook — and places them every
// frame. Only the local player reads the controls; the others are moved by position messages.
#include <cstdint>
#include <string>

#include "engine/ImageSprite.h"
#include "persist/ScoreMask.h"

namespace tw {

class TGame;
class TKruk;
class TLeska;
class TUdochka;

class TPlayer : public TImageSprite {
 public:
  // Creates the boat and its tackle under `parent` (the engine root). Takes Number from the
  // game's next player number; in a match the boat starts hidden and takes its member's name.
  explicit TPlayer(TSprite& parent);
  // Leaves the game's players slot empty if it still names this boat.
  ~TPlayer() override;

  // The boat's frame step: follows the scene, the controls (local player only) and announces
  // its position in a match.
  void Advance(int moveCount) override;
  // Kills the boat and its four tackle sprites together.
  void KillWithTackle();
  // Puts rod, float, hook and line under the boat at X and ends the line at the hook's Y (the
  // local step does it every frame; position messages do it for the other members).
  void PlaceTackle();
  // Gives the boat its member's name (cut to 8 characters) and centres the label over it.
  void SetName(const std::string& name);

  // Owned tackle (the engine owns the sprites; these die with the boat in KillWithTackle).
  TLeska* Line = nullptr;
  TUdochka* Rod = nullptr;
  TImageSprite* Float = nullptr;
  TKruk* Hook = nullptr;

  bool HasCatch = false;        // something hangs on the hook
  bool Reeling = false;         // the hook is on its way up; no lowering until it is back
  std::uint8_t ReadyState = 0;  // match readiness: 0 not ready, 1 ready, 2 in game
  std::uint8_t LevelsWon = 0;
  std::uint8_t Number = 0;      // index in the game's players
  std::string PlayerName;       // at most 8 characters; empty in a single-player game
  std::uint16_t Penalty = 0;
  std::uint32_t PeerId = 0;
  TMaskedScore Score;           // held masked; a new player holds the masked zero
  int NameOffsetX = 0;          // x of the name label relative to X
  int SentX = 0, SentHookY = 0; // position last announced to the peers

  // The boat's horizontal limits: it moves left while X > kLeftLimit and right while
  // X < 770 - Width div 2.
  static constexpr int kLeftLimit = 50;
  static constexpr int kRightEdge = 770;
  static constexpr int kStep = 6;
  // The hook rests at kHookTop and goes no lower than kHookBottom.
  static constexpr int kHookTop = 225;
  static constexpr int kHookBottom = 525;

 private:
  void MoveByControls();
  void AnnouncePosition();

  TGame& game_;
};

}  // namespace tw
