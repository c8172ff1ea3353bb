/*
 * Holds a software pixel buffer with a clip rectangle and fills it. Reads and writes go straight
 * to the pixels, or, while a draw list is attached, fills are handed to that list instead. Every
 * write stays inside the clip, which stays inside the surface.
 */
#include "engine/Surface.h"

#include <algorithm>
#include <cstring>

#include "engine/DrawList.h"

namespace tw {

// Negative sizes become 0, which gives an empty buffer and a zero clip.
TSurface::TSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), 0u), clip_{0, 0, width_, height_} {}

std::uint32_t TSurface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void TSurface::SetPixel(int x, int y, std::uint32_t pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = pixel;
}

void TSurface::SetClip(const TRect& r) {
  clip_ = {std::clamp(r.Left, 0, width_), std::clamp(r.Top, 0, height_), std::clamp(r.Right, 0, width_),
           std::clamp(r.Bottom, 0, height_)};
  // Clamping alone can leave Right left of Left. For example, {50, -10, 20, 300} on a 100×200
  // surface clamps to {50, 0, 20, 200}, and Right is then raised to 50, giving an empty clip
  // rather than an inverted one.
  clip_.Right = std::max(clip_.Right, clip_.Left);
  clip_.Bottom = std::max(clip_.Bottom, clip_.Top);
}

void TSurface::FillSurface(std::uint32_t pixel) {
  // A recorder or a narrowed clip must go through FillRect, so the fill is recorded or clipped
  // rather than written over every pixel.
  if (recorder_ || clip_ != ClientRect()) {
    FillRect(ClientRect(), pixel);
    return;
  }
  // Every frame starts with a black fill: let memset do the common case.
  if (pixel == 0) {
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size() * sizeof(std::uint32_t));
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), pixel);
}

void TSurface::FillRect(const TRect& r, std::uint32_t pixel) {
  if (recorder_) {
    recorder_->Fill(r, pixel);
    return;
  }
  const int l = std::max(r.Left, clip_.Left), t = std::max(r.Top, clip_.Top);
  const int rr = std::min(r.Right, clip_.Right), b = std::min(r.Bottom, clip_.Bottom);
  // std::max(l, rr) keeps an empty or inverted width from turning into a backwards fill range.
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + std::max(l, rr), pixel);
}

}  // namespace tw
