#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Letterbox.h"
#include "engine/ScaledCopy.h"

namespace tw {
namespace {

struct TFitCase {
  int w, h;
  bool fullScreen;
  TRect picture;
};

const TFitCase kFits[] = {
    {800, 600, false, {0, 0, 800, 600}},
    {1024, 768, true, {0, 0, 1024, 768}},
    {1920, 1080, true, {240, 0, 1680, 1080}},
    {1280, 1024, true, {0, 32, 1280, 992}},
    {600, 1024, true, {0, 287, 600, 737}},  // portrait: bars above and below
    {1920, 1080, false, {240, 0, 1680, 1080}},  // a maximised window: no y - 20
};

std::string Name(const TFitCase& c) {
  return std::to_string(c.w) + "x" + std::to_string(c.h) + (c.fullScreen ? " full" : " window");
}

// The picture sits centred as large as fits; the pixel that shows a picture pixel maps back to
// it (20 higher in full screen), and a point on a bar maps to nothing.
TEST(Letterbox, PlacesThePictureAndMapsThePointerBackOnATableOfWindows) {
  for (const TFitCase& c : kFits) {
    SCOPED_TRACE(Name(c));
    const TLetterbox fit(c.w, c.h, c.fullScreen);
    EXPECT_EQ(fit.Picture(), c.picture);
    const int shift = c.fullScreen ? 20 : 0;
    for (const auto& [sx, sy] : std::vector<std::pair<int, int>>{{0, 0}, {799, 599}, {400, 300}, {123, 456}, {799, 0}}) {
      const TRect shown = fit.ToWindow({sx, sy, sx + 1, sy + 1});
      if (RectEmpty(shown)) {  // a picture shown smaller than itself skips some pixels
        EXPECT_LT(c.picture.Width(), 800);
        continue;
      }
      // Every window pixel of the block, and none next to it, maps back to the picture pixel.
      for (int wy = shown.Top - 1; wy <= shown.Bottom; ++wy)
        for (int wx = shown.Left - 1; wx <= shown.Right; ++wx) {
          int x = -1, y = -1;
          const bool in = fit.ToSurface(wx, wy, x, y);
          const bool inBlock = wx >= shown.Left && wx < shown.Right && wy >= shown.Top && wy < shown.Bottom;
          if (inBlock) {
            EXPECT_TRUE(in);
            EXPECT_EQ(x, sx);
            EXPECT_EQ(y, sy - shift);
          } else if (in) {
            EXPECT_FALSE(x == sx && y == sy - shift) << wx << "," << wy;
          }
        }
    }
    int x, y;
    const TRect& p = c.picture;
    if (p.Left > 0) EXPECT_FALSE(fit.ToSurface(p.Left - 1, (p.Top + p.Bottom) / 2, x, y));
    if (p.Top > 0) EXPECT_FALSE(fit.ToSurface((p.Left + p.Right) / 2, p.Top - 1, x, y));
    EXPECT_FALSE(fit.ToSurface(p.Right, p.Bottom - 1, x, y));
    EXPECT_FALSE(fit.ToSurface(p.Right - 1, p.Bottom, x, y));
    EXPECT_TRUE(fit.ToSurface(p.Right - 1, p.Bottom - 1, x, y));
    EXPECT_GE(x, 798);  // the last pixel, or the last one shown when the picture is shrunk
    EXPECT_LE(x, 799);
    EXPECT_GE(y, 598 - shift);
    EXPECT_LE(y, 599 - shift);
  }
  int x, y;
  EXPECT_FALSE(TLetterbox(0, 0, true).ToSurface(0, 0, x, y));
}

// The scaled copy shows each window pixel's picture pixel, and a part copied alone matches the
// same part of a whole copy.
TEST(Letterbox, ScaledCopyOfAPartMatchesTheWholeAndThePicture) {
  TSurface picture(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) picture.Row(y)[x] = std::uint32_t(x * 0x010203 ^ y * 0x030107);
  for (const TFitCase& c : kFits) {
    SCOPED_TRACE(Name(c));
    const TLetterbox fit(c.w, c.h, c.fullScreen);
    TScaledCopy copy;
    TSurface whole(c.w, c.h), parts(c.w, c.h);
    copy.Copy(picture, fit, fit.Picture(), whole.Pixels(), whole.Pitch());
    int wrong = 0;
    for (int y = c.picture.Top; y < c.picture.Bottom; ++y)
      for (int x = c.picture.Left; x < c.picture.Right; ++x)
        wrong += whole.Pixel(x, y) != picture.Pixel(fit.SourceX(x), fit.SourceY(y));
    EXPECT_EQ(wrong, 0);
    for (const TRect& r : {TRect{0, 0, 800, 1}, TRect{13, 7, 61, 90}, TRect{700, 550, 800, 600}, TRect{399, 299, 401, 301}}) {
      const TRect w = fit.ToWindow(r);
      copy.Copy(picture, fit, w, parts.Pixels(), parts.Pitch());
      for (int y = w.Top; y < w.Bottom; ++y)
        for (int x = w.Left; x < w.Right; ++x) wrong += parts.Pixel(x, y) != whole.Pixel(x, y);
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace tw
