// The sprite-engine component following its display through start, teardown and destruction.
#include <gtest/gtest.h>

#include <memory>

#include "engine/DXSpriteEngine.h"
#include "engine/DisplayBackend.h"

namespace tw {
namespace {

// Paints its box white so the test can see where drawing went.
class TBlock : public TSprite {
 public:
  // The box covers 10 to 14 by 20 to 24, so pixel (11, 21) lies inside it.
  explicit TBlock(TSprite& parent) : TSprite(parent) {
    X = 10;
    Y = 20;
    Width = Height = 4;
  }
  void Render() override { Engine()->TargetSurface()->FillRect(GetBounds(), 0xFFFFFF); }
};

TEST(SpriteComponent, DrawsOnTheBackSurfaceOnlyWhileTheDisplayIsUp) {
  THeadlessDisplay backend;
  TDXDraw display(backend);
  TDXSpriteEngine sprites(&display);
  Spawn<TBlock>(sprites.Root());

  // Before Initialize the root has no target, so DrawAll renders nothing.
  sprites.DrawAll();
  EXPECT_EQ(sprites.Root().TargetSurface(), nullptr);
  EXPECT_EQ(sprites.Root().DrawnCount(), 0);

  // Initialize hands the display's back surface and its 800 by 600 size to the root.
  display.Initialize();
  EXPECT_EQ(sprites.Root().TargetSurface(), &display.BackSurface());
  EXPECT_EQ(sprites.Root().SurfaceBounds(), (TRect{0, 0, 800, 600}));
  sprites.MoveAll(1);
  sprites.FlushDead();
  sprites.DrawAll();
  EXPECT_EQ(sprites.Root().DrawnCount(), 1);
  EXPECT_EQ(display.BackSurface().Pixel(11, 21), 0xFFFFFFu);

  // Finalize takes the target away again. The surface is cleared by hand so that the check below
  // shows DrawAll drew nothing.
  display.Finalize();
  EXPECT_EQ(sprites.Root().TargetSurface(), nullptr);
  display.BackSurface().FillSurface(0);
  sprites.DrawAll();
  EXPECT_EQ(display.BackSurface().Pixel(11, 21), 0u);

  // Reinitialise restores the target without rebinding the component.
  display.Reinitialise();
  sprites.DrawAll();
  EXPECT_EQ(display.BackSurface().Pixel(11, 21), 0xFFFFFFu);
}

TEST(SpriteComponent, BindingToARunningDisplayTakesItsSurfaceAtOnce) {
  THeadlessDisplay backend;
  TDXDraw display(backend);
  display.Initialize();
  TDXSpriteEngine sprites;
  // Binding to a display that is already running takes its back surface at once; binding to
  // nullptr drops it.
  sprites.SetDXDraw(&display);
  EXPECT_EQ(sprites.Root().TargetSurface(), &display.BackSurface());
  sprites.SetDXDraw(nullptr);
  EXPECT_EQ(sprites.Root().TargetSurface(), nullptr);
}

TEST(SpriteComponent, EitherSideMayGoFirst) {
  THeadlessDisplay backend;
  {
    auto display = std::make_unique<TDXDraw>(backend);
    display->Initialize();
    TDXSpriteEngine sprites(display.get());
    Spawn<TBlock>(sprites.Root());
    // Destroying the display clears the component's pointer and target, so the DrawAll below draws
    // nothing.
    display.reset();  // the display goes: the component lets go of it
    EXPECT_EQ(sprites.DXDraw(), nullptr);
    EXPECT_EQ(sprites.Root().TargetSurface(), nullptr);
    sprites.DrawAll();
  }
  {
    TDXDraw display(backend);
    {
      TDXSpriteEngine sprites(&display);
      Spawn<TBlock>(sprites.Root());
    }
    // A component already gone must not be told about this.
    display.Initialize();
    display.Finalize();
  }
}

}  // namespace
}  // namespace tw
