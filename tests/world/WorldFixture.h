#pragma once
// A game world on the headless platform: a TGame with the built picture archives loaded, a
// manual clock, held keys, recorded sound effects and a fixed random seed. Sprites made here
// move and draw exactly as in the game; Frame() runs one move-flush-draw of the engine.
#include <gtest/gtest.h>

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

class TWorldFixture : public ::testing::Test {
 protected:
  TWorldFixture() : game(scheduler, display, keys, canvas) {
    display.Initialize();
    const std::filesystem::path data = std::filesystem::path(TARNWICK_BUILD_DIR) / "Data";
    game.DXImageList1.Items.LoadArchive((data / "MenuImgs.dxg").string());
    game.GameImgs.Items.LoadArchive((data / "GameImgs.dxg").string());
    game.Waves = &waves;
    game.config.soundOn = true;
    game.Randomize(12345);
  }

  // One frame of the engine: move with the next frame counter, flush the dead, draw.
  void Frame() {
    display.BackSurface().FillSurface(0);
    ++game.frameCounter;
    game.DXSpriteEngine1.MoveAll(game.frameCounter);
    game.DXSpriteEngine1.FlushDead();
    game.DXSpriteEngine1.DrawAll();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  TSurface& Surface() { return display.BackSurface(); }

  TManualClock clock;
  TScheduler scheduler{clock};
  THeadlessDisplay window;
  TDXDraw display{window};
  THeldInput keys;
  TFontLibrary fonts;
  TTextCache textCache{fonts};
  TCanvas canvas{display.BackSurface(), textCache};
  TRecordedWaves waves;
  TGame game;
};

}  // namespace tw::test
