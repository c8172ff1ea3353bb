#pragma once
// Everything a game state needs on the headless platform — a manual clock and its scheduler,
// a display, held keys, fonts and the overlay canvas, recorded sound effects — and the game
// itself, with the built picture archives loaded and sound on.
#include <filesystem>
#include <string>

#include "audio/WaveList.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Display.h"
#include "engine/FontLibrary.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"
#include "engine/TextCache.h"
#include "world/Game.h"

namespace tw::test {

// A game on a machine without a network: the lobby's steps find and open nothing.
class TWorldGame : public TGame {
 public:
  using TGame::TGame;
  void searchSessions() override {}
  void searchSessionsAt(const std::string&) override {}
  void refreshSessions() override {}
  void createGame() override {}
  void joinGame() override {}
  void toggleReady() override {}
};

template <class Game>
struct THeadlessWorld {
  THeadlessWorld() : game(scheduler, display, keys, canvas) {
    display.Initialize();
    const std::filesystem::path data = std::filesystem::path(TARNWICK_BUILD_DIR) / "Data";
    game.DXImageList1.Items.LoadArchive((data / "MenuImgs.dxg").string());
    game.GameImgs.Items.LoadArchive((data / "GameImgs.dxg").string());
    game.Waves = &waves;
    game.config.soundOn = true;
  }

  TManualClock clock;
  TScheduler scheduler{clock};
  THeadlessDisplay window;
  TDXDraw display{window};
  THeldInput keys;
  TFontLibrary fonts;
  TTextCache textCache{fonts};
  TCanvas canvas{display.BackSurface(), textCache};
  TRecordedWaves waves;
  Game game;
};

}  // namespace tw::test
