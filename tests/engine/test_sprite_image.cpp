// Image sprites: frame stepping, where the pattern lands, and collisions by opaque pixels.
#include <gtest/gtest.h>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/ImageSprite.h"
#include "engine/PictureCollection.h"
#include "engine/SpriteEngine.h"

namespace tw {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

struct AdvanceCase {
  const char* what;
  bool looped;
  int count, pos;
  double speed;
  int moveCount;
  int expectPos;
  double expectSpeed;
};

// FramePos moves by FrameSpeed times moveCount, rounded half to even: 0.5 × 3 = 1.5 gives 2 and
// 0.5 × 5 = 2.5 gives 2. Without looping, the position clamps to the first or last frame and the
// speed drops to 0; for example 3 + 1 = 4 is at least the count of 4, so it stays on 3. With
// looping it wraps: 3 + 2 = 5 becomes 1, and 0 - 1 becomes 3. With no frames the position is 0,
// and a looped sprite keeps its speed.
TEST(ImageSprite, AdvanceRoundsHalfToEvenAndWrapsOrStops) {
  const AdvanceCase cases[] = {
      {"0.5 rounds down to even", false, 10, 0, 0.5, 1, 0, 0.5},
      {"1.5 rounds up to even", false, 10, 0, 0.5, 3, 2, 0.5},
      {"2.5 rounds down to even", false, 10, 0, 0.5, 5, 2, 0.5},
      {"-1.5 rounds to -2", false, 10, 5, -0.5, 3, 3, -0.5},
      {"-0.5 rounds to 0", false, 10, 5, -0.5, 1, 5, -0.5},
      {"stops on the last frame", false, 4, 3, 1.0, 1, 3, 0.0},
      {"stops on frame 0", false, 4, 1, -1.0, 5, 0, 0.0},
      {"no frames stays on 0", false, 0, 0, 1.0, 7, 0, 0.0},
      {"no frames, no speed", false, 0, 0, 0.0, 7, 0, 0.0},
      {"huge speed stops without overflow", false, 10, 0, 1e300, 255, 9, 0.0},
      {"loops forward", true, 4, 3, 1.0, 2, 1, 1.0},
      {"loops backward", true, 4, 0, -1.0, 1, 3, -1.0},
      {"loop without frames", true, 0, 2, 1.0, 1, 0, 1.0},
  };
  TSpriteEngine engine;
  for (const AdvanceCase& c : cases) {
    auto& s = Spawn<TImageSprite>(engine);
    s.FrameLooped = c.looped;
    s.FrameCount = c.count;
    s.FramePos = c.pos;
    s.FrameSpeed = c.speed;
    s.Advance(c.moveCount);
    EXPECT_EQ(s.FramePos, c.expectPos) << c.what;
    EXPECT_EQ(s.FrameSpeed, c.expectSpeed) << c.what;
  }
}

// A display, one picture collection bound to it, and a sprite engine drawing on its surface.
class ImageSpriteScene : public ::testing::Test {
 protected:
  // The picture collection is attached to an initialised display; the test at the end shows that
  // once the display is detached, no opaque patterns are left to compare.
  void SetUp() override {
    display.Initialize();
    pictures.AttachDisplay(display);
    engine.SetTarget(&display.BackSurface());
  }

  // Adds a picture and builds its patterns.
  TPictureCollectionItem& AddPicture(const char* name, TSurface picture, int patternWidth = 0) {
    // Colour 0 is transparent, so black pixels are holes. A PatternWidth of 0 makes the whole
    // picture a single cell.
    TPictureCollectionItem& item = pictures.Add(name);
    item.PatternWidth = patternWidth;
    item.SetTransparentColor(0);
    item.SetPicture(std::move(picture));
    item.BuildPatterns();
    return item;
  }
  // The sprite's box is sized to one cell; tests then change it to set the image apart from the
  // box.
  TImageSprite& AddSprite(TPictureCollectionItem& item, int x, int y) {
    auto& s = Spawn<TImageSprite>(engine);
    s.ImageItem = &item;
    s.Width = item.CellWidth();
    s.Height = item.CellHeight();
    s.X = x;
    s.Y = y;
    return s;
  }

  THeadlessDisplay backend;
  TDXDraw display{backend};
  TPictureCollection pictures;
  TSpriteEngine engine;
};

TEST_F(ImageSpriteScene, RenderDrawsTheCurrentFrameAndNothingPastThePatterns) {
  TSurface strip(8, 3);
  strip.FillRect({0, 0, 4, 3}, kRed);
  strip.FillRect({4, 0, 8, 3}, kGreen);
  // The 8-wide strip splits into two 4-wide patterns: red at index 0 and green at index 1.
  TImageSprite& s = AddSprite(AddPicture("Strip", std::move(strip), 4), 10, 20);
  ASSERT_EQ(s.Width, 4);
  s.FirstFrame = 1;
  engine.DrawAll();
  TSurface& back = display.BackSurface();
  EXPECT_EQ(back.Pixel(10, 20), kGreen);
  EXPECT_EQ(back.Pixel(13, 22), kGreen);
  // x = 14 lies past the 4-wide box.
  EXPECT_EQ(back.Pixel(14, 20), 0u);

  back.FillSurface(0);
  // The pattern index is FirstFrame + FramePos = 2, past the last pattern, so nothing is drawn,
  // yet Render still ran and DrawnCount is 1.
  s.FramePos = 1;  // pattern 2 of 2 does not exist
  engine.DrawAll();
  EXPECT_EQ(back.Pixel(10, 20), 0u);
  EXPECT_EQ(engine.DrawnCount(), 1);
}

struct CentreCase {
  int width, height, dx, dy;
};

TEST_F(ImageSpriteScene, ImageRectCentresThePatternInTheBoxTruncatingTowardZero) {
  TSurface pic(6, 4);
  pic.FillSurface(kRed);
  TPictureCollectionItem& item = AddPicture("Kruk", std::move(pic));
  // The offset is (box - pattern) / 2, truncated toward zero: (10 - 6) / 2 = 2, (9 - 4) / 2 = 2,
  // and (3 - 6) / 2 = (1 - 4) / 2 = -1.
  const CentreCase cases[] = {{6, 4, 0, 0}, {10, 9, 2, 2}, {3, 1, -1, -1}};
  for (const CentreCase& c : cases) {
    TImageSprite& s = AddSprite(item, 100, 50);
    s.Width = c.width;
    s.Height = c.height;
    EXPECT_EQ(s.GetImageRect(), (TRect{100 + c.dx, 50 + c.dy, 100 + c.width + c.dx, 50 + c.height + c.dy}))
        << c.width << "x" << c.height;
  }
}

TEST_F(ImageSpriteScene, PixelExactCollisionLooksAtOpaquePixelsOfTheImageRects) {
  // A 10 x 10 ring with a transparent 6 x 6 hole, and a 2 x 2 solid block.
  TSurface ring(10, 10);
  ring.FillSurface(kRed);
  ring.FillRect({2, 2, 8, 8}, 0);
  TSurface block(2, 2);
  block.FillSurface(kGreen);
  TImageSprite& hoop = AddSprite(AddPicture("Ring", std::move(ring)), 100, 100);
  TPictureCollectionItem& blockItem = AddPicture("Block", std::move(block));

  struct Case {
    const char* what;
    int x, y, width;
    bool pixelExact, hit;
  };
  // The ring covers 100 to 110 with a hole from 102 to 108. A 6-wide probe at 100 centres its
  // 2-wide image at 100 + (6 - 2) / 2 = 102, inside the hole, even though the box itself covers
  // ring pixels at 100 and 101.
  const Case cases[] = {
      {"in the hole, boxes only", 104, 104, 2, false, true},
      {"in the hole", 104, 104, 2, true, false},
      {"on the ring", 100, 104, 2, true, true},
      {"box on the ring, centred image in the hole", 100, 104, 6, true, false},
  };
  for (const Case& c : cases) {
    TImageSprite& probe = AddSprite(blockItem, c.x, c.y);
    probe.Width = c.width;
    hoop.PixelExact = c.pixelExact;
    EXPECT_EQ(probe.CheckCollisions(), c.hit ? 1 : 0) << c.what;
    // Each probe is flushed so it cannot become a target for the next case.
    probe.Kill();
    engine.FlushDead();
  }

  // Only image sprites are compared by pixels; anything else collides by box.
  hoop.PixelExact = true;
  auto& plain = Spawn<TSprite>(engine);
  plain.X = plain.Y = 104;
  plain.Width = plain.Height = 2;
  // A plain TSprite collides by box even with a pixel-exact image sprite.
  EXPECT_EQ(plain.CheckCollisions(), 1);
}

TEST_F(ImageSpriteScene, PixelExactWithoutPatternsFindsNothingOpaque) {
  TSurface block(4, 4);
  block.FillSurface(kGreen);
  TPictureCollectionItem& item = AddPicture("Block", std::move(block));
  TImageSprite& a = AddSprite(item, 0, 0);
  AddSprite(item, 1, 1);
  a.PixelExact = true;
  EXPECT_EQ(a.CheckCollisions(), 1);
  pictures.DetachDisplay();
  // Detaching the display leaves no opaque pixels to compare, so the pixel-exact test finds
  // nothing; a null ImageItem does the same.
  EXPECT_EQ(a.CheckCollisions(), 0);
  a.ImageItem = nullptr;
  EXPECT_EQ(a.CheckCollisions(), 0);
}

}  // namespace
}  // namespace tw
