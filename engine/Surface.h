#pragma once
// The software surface everything is drawn into: 32-bit pixels 0x00RRGGBB, rows top to bottom.
#include <cstdint>
#include <vector>

namespace tw {

class TDrawList;

// Colours as the game names them: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
// A TColor as a surface pixel (0x00RRGGBB) and back.
constexpr std::uint32_t ColorToPixel(TColor c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor PixelToColor(std::uint32_t p) { return ColorToPixel(p); }

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool operator==(const TRect&) const = default;
};

// Strict overlap: rectangles that only share an edge do not overlap.
constexpr bool OverlapRect(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The common part of two rectangles; empty (zero size) when they do not overlap.
constexpr TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
          a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}
constexpr bool RectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// True when `outer` holds every pixel of `inner`.
constexpr bool ContainsRect(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

class TSurface {
 public:
  TSurface() = default;
  TSurface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TRect ClientRect() const { return {0, 0, width_, height_}; }

  std::uint32_t* Row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  const std::uint32_t* Row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  std::uint32_t* Pixels() { return pixels_.data(); }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  // Bytes from one row to the next.
  int Pitch() const { return width_ * 4; }

  // Pixel access for tests and tools; reads outside the surface give 0, writes there are dropped.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t pixel);

  // Fills the surface (within the clip) with one pixel value (0x00RRGGBB).
  void FillSurface(std::uint32_t pixel);
  // Fills a rectangle, clipped to the surface and the clip.
  void FillRect(const TRect& r, std::uint32_t pixel);

  // Where drawing may land: every draw on the surface clips to this rectangle, which is the
  // whole surface unless set. SetClip keeps it inside the surface.
  const TRect& Clip() const { return clip_; }
  void SetClip(const TRect& r);
  void ResetClip() { clip_ = ClientRect(); }

  // While a draw list is attached, draws on the surface are written to the list instead of
  // the pixels (see TDrawList); null: draws land at once.
  TDrawList* Recorder() const { return recorder_; }
  void SetRecorder(TDrawList* list) { recorder_ = list; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  TRect clip_{};
  TDrawList* recorder_ = nullptr;
};

}  // namespace tw
