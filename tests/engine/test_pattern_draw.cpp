// The four pattern draws on the software surface: clipping at the edges, colour keys, the
// patterns that draw nothing, blending, stretching and quarter-turn rotation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/PictureCollection.h"

namespace tw {
namespace {

constexpr std::uint32_t kBack = 0x203040;  // what the destination holds before a draw

class PatternDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    draw.Initialize();
    pictures.AttachDisplay(draw);
  }

  // A 14 x 7 picture cut into six 4 x 3 patterns with 1-pixel gaps; about a third of its
  // pixels are the colour key (black), in runs of every length.
  TPictureCollectionItem& Sheet() {
    TSurface pic(14, 7);
    std::mt19937 rng(42);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 14; ++x) pic.SetPixel(x, y, rng() % 3 == 0 ? 0 : 0x010101 * (1 + rng() % 200));
    TPictureCollectionItem& item = pictures.Add("Sheet");
    item.PatternWidth = 4;
    item.PatternHeight = 3;
    item.SkipWidth = 1;
    item.SkipHeight = 1;
    item.SetPicture(pic);
    return item;
  }

  // Three by two, every pixel distinct and none keyed:  a b c / d e f.
  TPictureCollectionItem& Small() {
    TSurface pic(3, 2);
    for (int i = 0; i < 6; ++i) pic.SetPixel(i % 3, i / 3, 0x100000u * std::uint32_t(i + 1));
    TPictureCollectionItem& item = pictures.Add("Small");
    item.SetPicture(pic);
    return item;
  }

  static TSurface Dest(int w, int h) {
    TSurface s(w, h);
    s.FillSurface(kBack);
    return s;
  }

  // What a draw must give, pixel by pixel.
  static TSurface Reference(const TPictureCollectionItem& item, TSurface dest, int x, int y, int index) {
    const TRect r = item.PatternRect(index);
    for (int py = 0; py < r.Height(); ++py)
      for (int px = 0; px < r.Width(); ++px) {
        const std::uint32_t p = item.Picture().Pixel(r.Left + px, r.Top + py);
        if (item.Transparent() && p == ColorToPixel(item.TransparentColor())) continue;
        dest.SetPixel(x + px, y + py, p);
      }
    return dest;
  }

  static int Differences(const TSurface& a, const TSurface& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }

  THeadlessDisplay backend;
  TDXDraw draw{backend};
  TPictureCollection pictures;
};

TEST_F(PatternDraw, EveryPlacementMatchesPixelByPixelIncludingEdges) {
  TPictureCollectionItem& item = Sheet();
  ASSERT_EQ(item.PatternCount(), 6);
  for (bool transparent : {true, false}) {
    item.SetTransparent(transparent);
    for (int index = 0; index < 6; ++index)
      for (int y = -4; y <= 7; ++y)
        for (int x = -5; x <= 8; ++x) {
          TSurface dest = Dest(7, 6);
          const TSurface expected = Reference(item, dest, x, y, index);
          item.DrawPattern(dest, x, y, index);
          ASSERT_EQ(Differences(dest, expected), 0)
              << "pattern " << index << " at " << x << "," << y << " transparent " << transparent;
        }
  }
}

TEST_F(PatternDraw, OverlappingPatternsOfADamagedLayoutDrawToo) {
  TPictureCollectionItem& item = Sheet();
  item.SkipWidth = -2;  // patterns 4 wide every 2 pixels
  item.BuildPatterns();
  ASSERT_EQ(item.PatternCount(), 12);
  for (int index : {0, 5, 11})
    for (int x : {-3, 0, 4}) {
      TSurface dest = Dest(7, 6);
      const TSurface expected = Reference(item, dest, x, 1, index);
      item.DrawPattern(dest, x, 1, index);
      EXPECT_EQ(Differences(dest, expected), 0) << "pattern " << index << " at " << x;
    }
}

TEST_F(PatternDraw, PartlyOutsideIsClippedNotSkipped) {
  TPictureCollectionItem& item = Small();
  TSurface dest = Dest(4, 4);
  item.DrawPattern(dest, -2, -1, 0);  // only f lands, at the top-left corner
  EXPECT_EQ(dest.Pixel(0, 0), 0x600000u);
  EXPECT_EQ(dest.Pixel(1, 0), kBack);
  item.DrawPattern(dest, 3, 3, 0);  // only a lands, at the bottom-right corner
  EXPECT_EQ(dest.Pixel(3, 3), 0x100000u);
  EXPECT_EQ(dest.Pixel(2, 3), kBack);
}

TEST_F(PatternDraw, NothingIsDrawnForPatternsThatDoNotExist) {
  TPictureCollectionItem& item = Sheet();
  const TSurface untouched = Dest(20, 20);
  TSurface dest = untouched;
  for (int index : {-1, 6, 1000}) {
    item.DrawPattern(dest, 0, 0, index);
    item.StretchPattern(dest, {0, 0, 10, 10}, index);
    item.BlendPattern(dest, {0, 0, 10, 10}, index, 255);
    item.RotatePattern(dest, 5, 5, 4, 3, index, 0.5, 0.5, 10);
  }
  pictures.DetachDisplay();  // not initialised: even pattern 0 draws nothing
  item.DrawPattern(dest, 0, 0, 0);
  item.StretchPattern(dest, {0, 0, 10, 10}, 0);
  item.BlendPattern(dest, {0, 0, 10, 10}, 0, 255);
  item.RotatePattern(dest, 5, 5, 4, 3, 0, 0.5, 0.5, 10);
  EXPECT_EQ(Differences(dest, untouched), 0);
  EXPECT_FALSE(item.PatternOpaqueAt(0, 0, 0));
}

TEST_F(PatternDraw, ChangingTheKeyChangesLaterDraws) {
  TPictureCollectionItem& item = Small();
  item.SetTransparentColor(PixelToColor(0x200000));  // b becomes see-through
  TSurface dest = Dest(3, 2);
  item.DrawPattern(dest, 0, 0, 0);
  EXPECT_EQ(dest.Pixel(0, 0), 0x100000u);
  EXPECT_EQ(dest.Pixel(1, 0), kBack);
  EXPECT_FALSE(item.PatternOpaqueAt(0, 1, 0));
  EXPECT_TRUE(item.PatternOpaqueAt(0, 0, 0));
  EXPECT_FALSE(item.PatternOpaqueAt(0, 3, 0));  // outside the pattern

  item.SetTransparent(false);
  dest = Dest(3, 2);
  item.DrawPattern(dest, 0, 0, 0);
  EXPECT_EQ(dest.Pixel(1, 0), 0x200000u);
  EXPECT_TRUE(item.PatternOpaqueAt(0, 1, 0));
}

TEST_F(PatternDraw, StretchScalesIntoTheRectangleClipped) {
  TPictureCollectionItem& item = Small();
  item.SetTransparentColor(PixelToColor(0x500000));  // e is keyed
  TSurface dest = Dest(6, 4);
  item.StretchPattern(dest, {0, 0, 6, 4}, 0);
  const std::uint32_t a = 0x100000, b = 0x200000, c = 0x300000, d = 0x400000, f = 0x600000;
  const std::uint32_t expected[4][6] = {{a, a, b, b, c, c}, {a, a, b, b, c, c}, {d, d, kBack, kBack, f, f}, {d, d, kBack, kBack, f, f}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dest.Pixel(x, y), expected[y][x]) << x << "," << y;

  // Off the left edge the visible part still shows the right source columns.
  dest = Dest(6, 4);
  item.StretchPattern(dest, {-3, 0, 3, 2}, 0);
  EXPECT_EQ(dest.Pixel(0, 0), b);
  EXPECT_EQ(dest.Pixel(1, 0), c);
  EXPECT_EQ(dest.Pixel(3, 0), kBack);
  // An empty or inverted rectangle draws nothing.
  const TSurface before = dest;
  item.StretchPattern(dest, {2, 2, 2, 4}, 0);
  item.StretchPattern(dest, {4, 0, 1, 3}, 0);
  EXPECT_EQ(Differences(dest, before), 0);
}

TEST_F(PatternDraw, BlendMixesWithWhatIsBelow) {
  TPictureCollectionItem& item = Small();
  item.SetTransparentColor(PixelToColor(0x500000));
  const struct {
    int alpha;
    std::uint32_t a;  // where pattern pixel a (0x100000) lands on kBack
  } cases[] = {{0, kBack}, {255, 0x100000}, {300, 0x100000}, {200, 0x130A0E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha);
    TSurface dest = Dest(3, 2);
    item.BlendPattern(dest, {0, 0, 3, 2}, 0, c.alpha);
    // Red (16 * 200 + 32 * 55) / 255 = 19.5, green 48 * 55 / 255 = 10.4, blue 64 * 55 / 255 = 13.8.
    const std::uint32_t got = dest.Pixel(0, 0);
    for (int shift : {16, 8, 0}) EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((c.a >> shift) & 0xFF)), 1) << std::hex << got;
    EXPECT_EQ(dest.Pixel(1, 1), kBack);  // the keyed pixel leaves what is below at any alpha
  }
}

TEST_F(PatternDraw, RotateByAQuarterTurnIsClockwiseAboutTheCentre) {
  TPictureCollectionItem& item = Small();
  const std::uint32_t a = 0x100000, b = 0x200000, c = 0x300000, d = 0x400000, e = 0x500000, f = 0x600000;
  const struct {
    int angle;
    int top;  // the turned 2 x 3 box spans x 9..10; the pivot sits on a pixel edge across, not along
    std::uint32_t rows[3][2];
  } cases[] = {{64, 8, {{d, a}, {e, b}, {f, c}}}, {-192, 8, {{d, a}, {e, b}, {f, c}}}, {192, 9, {{c, f}, {b, e}, {a, d}}}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.angle);
    TSurface dest = Dest(20, 20);
    item.RotatePattern(dest, 10, 10, 3, 2, 0, 0.5, 0.5, t.angle);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) drawn += dest.Pixel(x, y) != kBack;
    EXPECT_EQ(drawn, 6);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(dest.Pixel(9 + x, t.top + y), t.rows[y][x]) << x << "," << y;
  }
}

TEST_F(PatternDraw, RotateWithoutTurningIsAScaledDrawAtThePivot) {
  TPictureCollectionItem& item = Sheet();
  TSurface turned = Dest(30, 30), stretched = Dest(30, 30);
  item.RotatePattern(turned, 10, 10, 8, 6, 2, 0.5, 0.5, 256);
  item.StretchPattern(stretched, {6, 7, 14, 13}, 2);
  EXPECT_EQ(Differences(turned, stretched), 0);
  // Clipped at the surface's corner rather than skipped.
  TSurface corner = Dest(30, 30);
  item.RotatePattern(corner, 0, 0, 8, 6, 2, 0.5, 0.5, 0);
  int drawn = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) drawn += corner.Pixel(x, y) == stretched.Pixel(10 + x, 10 + y);
  EXPECT_EQ(drawn, 12);
}

}  // namespace
}  // namespace tw
