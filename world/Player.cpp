#include "world/Player.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"
#include "world/Kruk.h"
#include "world/Leska.h"
#include "world/Udochka.h"

namespace tw {

namespace {

constexpr std::size_t kMaxNameLength = 8;

}  // namespace

TPlayer::TPlayer(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName("Player");
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  X = 262;
  Y = 80;
  SetZ(-1);

  Number = game_.nextPlayerNumber;
  if (!game_.singlePlayer) {
    // Hidden until the first level shows every member's boat.
    Visible = false;
    if (game_.Match) PlayerName = game_.Match->MemberName(Number);
  }
  SetName(PlayerName);

  // The tackle hangs from fixed points of the boat picture: the rod's tip carries the float,
  // the line runs down the float's column to the hook.
  TSprite& root = game_.Root();
  Rod = &Spawn<TUdochka>(root, 269);
  Float = &Spawn<TImageSprite>(root);
  Float->ImageItem = &game_.GameImgs.Items.FindByName("Poplavok");
  Float->Width = Float->ImageItem->CellWidth();
  Float->Height = Float->ImageItem->CellHeight();
  Float->X = Rod->X - 7;
  Float->Y = Rod->Y + 54;
  Float->SetZ(1);
  Line = &Spawn<TLeska>(root, double(Float->X));
  Hook = &Spawn<TKruk>(root, double(Line->X));
  Hook->Owner = Number;
  // A line that has not been placed yet ends at the resting hook rather than above its start.
  Line->LineEndY = Hook->Y;

  Rod->Visible = Float->Visible = Line->Visible = Hook->Visible = false;
}

TPlayer::~TPlayer() {
  if (Number < game_.players.size() && game_.players[Number] == this) game_.players[Number] = nullptr;
}

void TPlayer::KillWithTackle() {
  Rod->Kill();
  Float->Kill();
  Line->Kill();
  Hook->Kill();
  Kill();
}

void TPlayer::SetName(const std::string& name) {
  PlayerName = name.substr(0, kMaxNameLength);
  TCanvas& canvas = game_.Canvas;
  canvas.Font.Name = "Comic Sans MS";
  canvas.Font.Size = 14;
  canvas.Font.Style = fsRegular;
  canvas.Font.Color = clBlack;
  canvas.Brush.Style = bsClear;
  NameOffsetX = Width / 2 - canvas.TextWidth(PlayerName) / 2 + 25;
}

void TPlayer::PlaceTackle() {
  Rod->X = X + 7;
  Float->X = X;
  Float->Y = Rod->Y + 54;
  Hook->X = X;
  Line->X = X;
  Line->LineEndY = Hook->Y;
}

void TPlayer::Advance(int /*moveCount*/) {
  if (game_.sceneName == Scene::Menu) {
    // Back at the menu the game is over: boat and tackle go at the end of this frame.
    KillWithTackle();
    return;
  }
  Rod->Visible = Float->Visible = Hook->Visible = Line->Visible = Visible;
  // Between levels and while paused the boat waits, and so do its messages.
  if (game_.Timer2Running()) return;

  // The keys answer the exit question while it is up, not the boat.
  if (Number == game_.localPlayer && game_.sceneName != Scene::ExitGame) {
    MoveByControls();
    PlaceTackle();
  }
  if (!game_.singlePlayer) AnnouncePosition();
}

void TPlayer::MoveByControls() {
  const TDXInputStates& states = game_.DXInput1.States;

  // The pointer flags stay set at a limit, so the move waits for the boat to be able to go.
  if ((states[isLeft] || game_.pointerMovedLeft) && X > kLeftLimit) {
    X -= kStep;
    game_.pointerMovedLeft = false;
  }
  if ((states[isRight] || game_.pointerMovedRight) && X < kRightEdge - Width / 2) {
    X += kStep;
    game_.pointerMovedRight = false;
  }

  if (states[isDown] || game_.leftButtonDown) {
    // Holding down while reeling in only halts the hook; it goes down again from the top.
    Hook->Rising = false;
    game_.StopWave("Up");
    // From the rest at 225 the last step down lands exactly on the bottom, 525.
    if (Hook->Y < kHookBottom - 5 && !Reeling) Hook->Y += kStep;
  } else if (Hook->Y > kHookTop) {
    Rod->FramePos = HasCatch ? 2 : 1;
    if (!Hook->Rising) game_.PlayWave("Up");
    Hook->Y -= kStep;
    Hook->Rising = true;
    Reeling = true;
    if (Hook->Y <= kHookTop) {
      Rod->FramePos = 0;
      HasCatch = false;
      Reeling = false;
      Hook->Rising = false;
      game_.StopWave("Up");
    }
  }
}

void TPlayer::AnnouncePosition() {
  if (Hook->Y == SentHookY && X == SentX) return;
  SentX = X;
  SentHookY = Hook->Y;
  if (Number == game_.localPlayer && game_.Match) game_.Match->PlayerPosition(std::int16_t(X), std::int16_t(Hook->Y));
}

}  // namespace tw
