#include "engine/Letterbox.h"

#include <algorithm>

namespace tw {

TLetterbox::TLetterbox(int windowWidth, int windowHeight, bool fullScreen)
    : windowW_(std::max(windowWidth, 0)), windowH_(std::max(windowHeight, 0)), fullScreen_(fullScreen) {
  int w, h;
  if ((long long)windowW_ * kHeight <= (long long)windowH_ * kWidth) {
    w = windowW_;
    h = int((long long)windowW_ * kHeight / kWidth);
  } else {
    h = windowH_;
    w = int((long long)windowH_ * kWidth / kHeight);
  }
  if (w <= 0 || h <= 0) return;
  const int x = (windowW_ - w) / 2, y = (windowH_ - h) / 2;
  picture_ = {x, y, x + w, y + h};
}

TRect TLetterbox::ToWindow(const TRect& r) const {
  if (RectEmpty(picture_)) return {};
  const TRect s = IntersectRect(r, {0, 0, kWidth, kHeight});
  if (RectEmpty(s)) return {};
  const long long w = picture_.Width(), h = picture_.Height();
  // The first window pixel whose source is at or past v: ceil(v * size / kSize).
  const auto first = [](long long v, long long size, long long k) { return int((v * size + k - 1) / k); };
  return {picture_.Left + first(s.Left, w, kWidth), picture_.Top + first(s.Top, h, kHeight),
          picture_.Left + first(s.Right, w, kWidth), picture_.Top + first(s.Bottom, h, kHeight)};
}

bool TLetterbox::ToSurface(int windowX, int windowY, int& x, int& y) const {
  if (RectEmpty(picture_)) return false;
  const bool inside = windowX >= picture_.Left && windowX < picture_.Right && windowY >= picture_.Top &&
                      windowY < picture_.Bottom;
  // Off the picture the position still maps (a release after a drag off the window), by the
  // same rule extended past the edges.
  const auto floorDiv = [](long long a, long long b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); };
  x = floorDiv((long long)(windowX - picture_.Left) * kWidth, picture_.Width());
  y = floorDiv((long long)(windowY - picture_.Top) * kHeight, picture_.Height());
  if (fullScreen_) y -= 20;
  return inside;
}

}  // namespace tw
