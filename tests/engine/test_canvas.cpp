// The canvas the overlays are drawn with: text placement, size, colour and brush, rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "engine/Canvas.h"

namespace tw {
namespace {

struct TInk {
  TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};  // bounding box of everything not background
  int pixels = 0;
  int exact = 0;  // pixels exactly in the colour looked for
  int near = 0;   // pixels within a smoothed edge's reach of it
};

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

TInk FindInk(const TSurface& s, std::uint32_t background, std::uint32_t colour) {
  TInk ink;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const std::uint32_t p = s.Pixel(x, y);
      if (p == background) continue;
      ++ink.pixels;
      ink.exact += p == colour;
      ink.near += ChannelDistance(p, colour) <= 40;
      ink.box = {std::min(ink.box.Left, x), std::min(ink.box.Top, y),
                 std::max(ink.box.Right, x + 1), std::max(ink.box.Bottom, y + 1)};
    }
  return ink;
}

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() { canvas.Brush.Style = bsClear; }
  void SetFont(const char* name, int size, TFontStyle style, TColor colour) {
    canvas.Font.Name = name;
    canvas.Font.Size = size;
    canvas.Font.Style = style;
    canvas.Font.Color = colour;
  }

  TFontLibrary fonts;
  TTextCache text{fonts};
  TSurface surface{800, 600};
  TCanvas canvas{surface, text};
};

TEST_F(CanvasTest, TextLandsInItsColourInsideItsCellAtTheGivenPoint) {
  const struct {
    const char* family;
    int size;
    TFontStyle style;
    TColor colour;
    int x, y;
    const char* text;
  } cases[] = {
      {"Courier New", 16, fsBold, RGB(255, 0, 0), 82, 220, "1    Angler"},
      {"Arial", 12, fsBold, RGB(40, 125, 255), 150, 40, "12"},
      {"Arial", 14, fsRegular, RGB(255, 255, 255), 690, 569, "00012345"},
      {"Comic Sans MS", 25, fsBold, RGB(255, 210, 0), 270, 280, "GAME OVER"},
      {"Comic Sans MS", 8, fsRegular, RGB(0, 0, 0), 20, 70, "Angler"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " " + c.text);
    const std::uint32_t background = c.colour == 0 ? 0x808080 : 0;
    surface.FillSurface(background);
    SetFont(c.family, c.size, c.style, c.colour);
    canvas.TextOut(c.x, c.y, c.text);

    const int width = canvas.TextWidth(c.text), height = canvas.TextHeight(c.text);
    // Windows point sizes at 96 dpi: the em is size * 4/3 pixels, the cell a little more.
    const int em = c.size * 96 / 72;
    EXPECT_GE(height, em);
    EXPECT_LE(height, em * 17 / 10);

    const TInk ink = FindInk(surface, background, ColorToPixel(c.colour));
    // Small thin faces may never cover a whole pixel; their strokes still come close.
    EXPECT_GT(ink.near, 0);
    // Glyphs may overhang their advance by a pixel; nothing lands beyond that.
    EXPECT_GE(ink.box.Left, c.x - 1);
    EXPECT_LE(ink.box.Left, c.x + em / 4);
    EXPECT_LE(ink.box.Right, c.x + width + 1);
    EXPECT_GE(ink.box.Right, c.x + width - em / 2);
    EXPECT_GE(ink.box.Top, c.y);
    EXPECT_LE(ink.box.Top, c.y + height / 2);
    EXPECT_LE(ink.box.Bottom, c.y + height);
  }
}

TEST_F(CanvasTest, TextSitsOnTheBaselineWindowsGivesTheFamily) {
  // Rows from the cell's top to the baseline for the Windows faces at 96 dpi; a stand-in with
  // another ascent must still put its letters there, or the layout's boxes miss them.
  const struct {
    const char* family;
    int size;
    TFontStyle style;
    const char* text;  // no descenders: the ink ends on the baseline
    int baseline;
  } cases[] = {
      {"Comic Sans MS", 25, fsBold, "GAME OVER", 37},
      {"Comic Sans MS", 16, fsRegular, "Level 3", 24},
      {"Arial", 14, fsRegular, "00012345", 17},
      {"Courier New", 16, fsBold, "12345", 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size));
    surface.FillSurface(0);
    SetFont(c.family, c.size, c.style, clWhite);
    canvas.TextOut(100, 200, c.text);
    EXPECT_NEAR(FindInk(surface, 0, 0xFFFFFF).box.Bottom, 200 + c.baseline, 1);
  }
}

TEST_F(CanvasTest, TextWidthsFollowTheWindowsMetrics) {
  // Courier New and Arial digits have fixed advances (0.6 and 0.556 em), so at 96 dpi ten of
  // them span about 128 and 89 x 10 / 8 pixels; a font opened at 72 dpi would be a quarter short.
  SetFont("Courier New", 16, fsBold, 0);
  EXPECT_NEAR(canvas.TextWidth("0123456789"), 128, 5);
  SetFont("Arial", 12, fsRegular, 0);
  EXPECT_NEAR(canvas.TextWidth("0123456789"), 89, 4);
}

TEST_F(CanvasTest, TextWidthGrowsWithTheText) {
  for (const char* family : {"Comic Sans MS", "Arial", "Courier New"}) {
    SetFont(family, 16, fsRegular, 0);
    int last = canvas.TextWidth("");
    EXPECT_EQ(last, 0);
    for (const char* t : {"W", "WW", "WWi", "WWi Level 12"}) {
      const int w = canvas.TextWidth(t);
      EXPECT_GT(w, last) << family << " " << t;
      last = w;
    }
  }
}

TEST_F(CanvasTest, BoldIsHeavierThanRegular) {
  for (const char* family : {"Comic Sans MS", "Arial", "Courier New"}) {
    SCOPED_TRACE(family);
    int pixels[2] = {};
    for (TFontStyle style : {fsRegular, fsBold}) {
      surface.FillSurface(0);
      SetFont(family, 16, style, clWhite);
      canvas.TextOut(100, 100, "Level 3");
      pixels[style] = FindInk(surface, 0, 0xFFFFFF).exact;
    }
    EXPECT_GT(pixels[fsBold], pixels[fsRegular] * 5 / 4);
  }
}

TEST_F(CanvasTest, ClearBrushBlendsOntoTheBackgroundAndSolidBrushPaintsTheCell) {
  const std::uint32_t blue = 0x0000FF;
  surface.FillSurface(blue);
  SetFont("Arial", 20, fsRegular, RGB(255, 0, 0));
  canvas.TextOut(50, 50, "Send");
  const int w = canvas.TextWidth("Send"), h = canvas.TextHeight("Send");
  // Every pixel lies between the background and the text colour: no channel mix-ups, no box.
  int edges = 0;
  for (int y = 50; y < 50 + h; ++y)
    for (int x = 50; x < 50 + w; ++x) {
      const std::uint32_t p = surface.Pixel(x, y);
      const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
      EXPECT_EQ(g, 0);
      EXPECT_NEAR(r + b, 255, 1);
      edges += r > 0 && b > 0;
    }
  EXPECT_GT(edges, 0);  // smoothed edges, not a hard mask
  EXPECT_EQ(surface.Pixel(50, 50), blue);

  surface.FillSurface(blue);
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = RGB(0, 255, 0);
  canvas.TextOut(50, 50, "Send");
  const TInk ink = FindInk(surface, blue, 0x00FF00);
  EXPECT_EQ(ink.box, (TRect{50, 50, 50 + w, 50 + h}));
  EXPECT_EQ(surface.Pixel(50, 50), 0x00FF00u);
}

TEST_F(CanvasTest, RectangleOutlinesWhereWindowsDrawsThem) {
  // The right and bottom edges are outside the rectangle; a 3-pixel pen straddles the outline.
  const struct {
    int width;
    TRect asked, outer, inner;
  } cases[] = {
      {1, {10, 20, 30, 40}, {10, 20, 30, 40}, {11, 21, 29, 39}},
      {1, {30, 40, 10, 20}, {10, 20, 30, 40}, {11, 21, 29, 39}},  // corners given swapped
      {3, {287, 357, 602, 410}, {286, 356, 603, 411}, {289, 359, 600, 408}},
      {3, {50, 335, 280, 365}, {49, 334, 281, 366}, {52, 337, 278, 363}},
  };
  const std::uint32_t background = 0x102030;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " at " << c.asked.Left);
    surface.FillSurface(background);
    canvas.Pen.Color = RGB(255, 210, 0);
    canvas.Pen.Width = c.width;
    canvas.Rectangle(c.asked.Left, c.asked.Top, c.asked.Right, c.asked.Bottom);
    const auto inside = [](const TRect& r, int x, int y) {
      return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    };
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const bool pen = inside(c.outer, x, y) && !inside(c.inner, x, y);
        wrong += surface.Pixel(x, y) != (pen ? 0xFFD200u : background);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(CanvasTest, RectangleBrushAndPenStyles) {
  surface.FillSurface(0);
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = RGB(0, 0, 255);
  canvas.Pen.Color = clWhite;
  canvas.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(surface.Pixel(15, 15), 0x0000FFu);  // inside: brush
  EXPECT_EQ(surface.Pixel(10, 15), 0xFFFFFFu);  // outline: pen
  EXPECT_EQ(surface.Pixel(20, 15), 0u);         // right edge excluded

  surface.FillSurface(0);
  canvas.Brush.Style = bsClear;
  canvas.Pen.Style = psClear;
  canvas.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(FindInk(surface, 0, 0).pixels, 0);
}

TEST_F(CanvasTest, RectangleReachingPastTheSurfaceClips) {
  surface.FillSurface(0);
  canvas.Pen.Color = clWhite;
  canvas.Pen.Width = 3;
  canvas.Rectangle(-1, -1, 801, 601);
  EXPECT_EQ(surface.Pixel(0, 300), 0xFFFFFFu);
  EXPECT_EQ(surface.Pixel(799, 300), 0xFFFFFFu);
  EXPECT_EQ(surface.Pixel(1, 300), 0u);
  canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  canvas.Pen.Width = INT_MAX;
  canvas.Rectangle(100, 100, 200, 200);
}

}  // namespace
}  // namespace tw
