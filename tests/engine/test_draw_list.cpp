#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/TextCache.h"

namespace tw {
namespace {

// A frame of coloured boxes over a black fill: {left, top, right, bottom, colour}.
struct TBox {
  TRect r;
  std::uint32_t colour;
};
using TScene = std::vector<TBox>;

void DrawScene(TSurface& s, const TScene& scene) {
  s.FillSurface(0);
  for (const TBox& b : scene) s.FillRect(b.r, b.colour);
}

TSurface Direct(const TScene& scene) {
  TSurface s(TDXDraw::kWidth, TDXDraw::kHeight);
  DrawScene(s, scene);
  return s;
}

int Differences(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

long long Area(const std::vector<TRect>& rects) {
  long long n = 0;
  for (const TRect& r : rects) n += 1LL * r.Width() * r.Height();
  return n;
}

// Frames drawn through the display's recording show exactly what drawing straight onto the
// surface shows, and only the changed area is drawn and shown again.
TEST(DrawList, ChangedFramesShowWhatDirectDrawingShowsAndOnlyTheirChange) {
  const TBox a{{100, 100, 200, 160}, 0xFF0000}, b{{150, 120, 260, 200}, 0x00FF00}, c{{600, 400, 640, 440}, 0x0000FF};
  const TBox aMoved{{104, 100, 204, 160}, 0xFF0000};
  struct Case {
    const char* name;
    TScene before, after;
    long long maxArea;  // at most this much drawn again; 0: nothing
  };
  const Case cases[] = {
      {"same", {a, b, c}, {a, b, c}, 0},
      {"moved", {a, b, c}, {aMoved, b, c}, 104 * 60},
      {"recoloured", {a, b}, {{a.r, 0xFFFFFF}, b}, 100 * 60},
      {"gone", {a, b, c}, {a, b}, 40 * 40},
      {"new", {a, b}, {a, b, c}, 40 * 40},
      // Overlapping boxes drawn in the other order: the overlap changes colour.
      {"reordered", {a, b}, {b, a}, 160 * 100},
      {"first of many gone", {a, b, c}, {b, c}, 100 * 60},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    THeadlessDisplay window;
    TDXDraw display(window);
    display.Initialize();
    for (const TScene* scene : {&test.before, &test.after}) {
      TDXDraw::TFrame frame(display);
      DrawScene(display.BackSurface(), *scene);
      frame.Present();
    }
    const TSurface expected = Direct(test.after);
    EXPECT_EQ(Differences(window.lastFrame, expected), 0);
    EXPECT_EQ(Differences(display.BackSurface(), expected), 0);
    EXPECT_EQ(window.presents, test.maxArea == 0 ? 1 : 2);
    EXPECT_LE(Area(display.LastFrameRects()), test.maxArea);
    EXPECT_EQ(display.LastFrameRects().empty(), test.maxArea == 0);
  }
}

// Text blends its edges into what is below, so a text cut by the changed area must be drawn
// only inside it: drawn past it, its edges would blend twice.
TEST(DrawList, TextAcrossTheEdgeOfAChangeBlendsOnce) {
  TFontLibrary fonts;
  TTextCache text(fonts);
  const TTextFont font{"Comic Sans MS", 25, true};
  const auto draw = [&](TSurface& s, int boxTop) {
    s.FillSurface(0x204080);
    s.FillRect({90, boxTop, 400, boxTop + 12}, 0xE0E0E0);
    text.Draw(s, 100, 100, font, "Tarnwick water", 0xFFD200);
  };
  THeadlessDisplay window;
  TDXDraw display(window);
  display.Initialize();
  for (int boxTop : {60, 105, 112, 140}) {
    SCOPED_TRACE(boxTop);
    TDXDraw::TFrame frame(display);
    draw(display.BackSurface(), boxTop);
    frame.Present();
    TSurface expected(TDXDraw::kWidth, TDXDraw::kHeight);
    draw(expected, boxTop);
    // What is shown, and the surface a whole present would show.
    EXPECT_EQ(Differences(window.lastFrame, expected), 0);
    EXPECT_EQ(Differences(display.BackSurface(), expected), 0);
  }
}

// Drawing outside a frame (a screen shown before a blocking step) leaves the surface unlike
// the last frame: the next frame is composed and shown whole. So is a frame after one that
// ended without being shown.
TEST(DrawList, DrawingOutsideAFrameOrAnUnfinishedFrameMakesTheNextFrameWhole) {
  THeadlessDisplay window;
  TDXDraw display(window);
  display.Initialize();
  const TScene scene{{{10, 10, 50, 50}, 0xFFFFFF}};
  const auto frame = [&] {
    TDXDraw::TFrame f(display);
    DrawScene(display.BackSurface(), scene);
    f.Present();
  };
  frame();
  display.BackSurface().FillRect({0, 0, 800, 600}, 0x123456);
  display.Present();
  frame();
  ASSERT_EQ(display.LastFrameRects().size(), 1u);
  EXPECT_EQ(display.LastFrameRects()[0], display.BackSurface().ClientRect());
  EXPECT_EQ(window.lastFrame.Pixel(400, 300), 0u);

  {
    TDXDraw::TFrame unfinished(display);
    display.BackSurface().FillSurface(0x654321);
  }
  EXPECT_EQ(display.BackSurface().Recorder(), nullptr);
  frame();
  EXPECT_EQ(Area(display.LastFrameRects()), 800LL * 600);
}

}  // namespace
}  // namespace tw
