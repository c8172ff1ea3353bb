#include "world/Game.h"

#include "world/Player.h"

namespace tw {

TGame::TGame(TScheduler& scheduler, TDXDraw& display, IInputSource& input, TCanvas& canvas)
    : DXDraw1(display),
      DXImageList1(display),
      GameImgs(display),
      DXSpriteEngine1(&display),
      DXInput1(input),
      Timer1(scheduler, 10),
      Timer2(scheduler, 2000),
      Timer3(scheduler, 2000),
      Timer4(scheduler, 128),
      Timer5(scheduler, 1000),
      Canvas(canvas) {
  DXSpriteEngine1.Root().SetContext(this);
}

TGame::~TGame() {
  // Sprites clear the game's references to them as they die, so the tree goes while every
  // field of the game is still alive (members declared after the engine die before it).
  TSpriteEngine& root = DXSpriteEngine1.Root();
  for (int i = 0; i < root.ChildCount(); ++i) root.ChildAt(i).Kill();
  root.FlushDead();
}

TSprite& TGame::Root() { return DXSpriteEngine1.Root(); }

int TGame::SlotOfPeer(std::uint32_t peerId) const {
  for (std::size_t i = 0; i < players.size(); ++i) {
    const TPlayer* player = players[i];
    if (player && !player->IsDead() && player->PeerId == peerId) return int(i);
  }
  return -1;
}

int TGame::Random(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

void TGame::PlayWave(std::string_view name) {
  if (config.soundOn && Waves) Waves->Play(name);
}

void TGame::StopWave(std::string_view name) {
  if (config.soundOn && Waves) Waves->Stop(name);
}

void TGame::stopAllSounds() {
  if (Waves) Waves->StopAll();
}

}  // namespace tw
