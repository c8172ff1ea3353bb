#pragma once
// A game world on the headless platform: a TGame with the built picture archives loaded, a
// manual clock, held keys, recorded sound effects and a fixed random seed. Sprites made here
// move and draw exactly as in the game; Frame() runs one move-flush-draw of the engine.
#include <gtest/gtest.h>

#include "tests/world/HeadlessWorld.h"

namespace tw::test {

class TWorldFixture : public ::testing::Test, protected THeadlessWorld<TWorldGame> {
 protected:
  TWorldFixture() { game.Randomize(12345); }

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
};

}  // namespace tw::test
