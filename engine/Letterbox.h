#pragma once
// TLetterbox: where the 800 x 600 picture lies in a window of any size — as large as fits,
// aspect kept, centred, black bars on the rest — and the way back from window pixels to
// picture pixels. The same object places the picture when it is shown and maps the pointer,
// so the two cannot disagree.
#include <vector>

#include "engine/Surface.h"

namespace tw {

class TLetterbox {
 public:
  static constexpr int kWidth = 800, kHeight = 600;

  TLetterbox() : TLetterbox(kWidth, kHeight, false) {}
  // A window of width x height pixels; full screen moves pointer positions up 20 pixels (see
  // ToSurface).
  TLetterbox(int windowWidth, int windowHeight, bool fullScreen);

  int WindowWidth() const { return windowW_; }
  int WindowHeight() const { return windowH_; }
  bool FullScreen() const { return fullScreen_; }
  // The picture in window pixels; empty for a window of no size.
  const TRect& Picture() const { return picture_; }
  // True when the picture is shown at its own size, pixel for pixel.
  bool Unscaled() const { return picture_.Width() == kWidth && picture_.Height() == kHeight; }

  // The picture pixel a window pixel of the picture shows (nearest), for x within
  // [Picture().Left, Picture().Right) and y within [Picture().Top, Picture().Bottom).
  int SourceX(int windowX) const { return int((long long)(windowX - picture_.Left) * kWidth / picture_.Width()); }
  int SourceY(int windowY) const { return int((long long)(windowY - picture_.Top) * kHeight / picture_.Height()); }
  // Every window pixel that shows some pixel of r (a rectangle of the picture).
  TRect ToWindow(const TRect& r) const;

  // A pointer position in window pixels to picture pixels: false outside the picture (on a
  // bar or off the window). Full screen reports y 20 higher than the picture, which the
  // pointer handling takes back, so hover regions line up in both modes.
  bool ToSurface(int windowX, int windowY, int& x, int& y) const;

 private:
  int windowW_, windowH_;
  bool fullScreen_;
  TRect picture_{};
};

}  // namespace tw
