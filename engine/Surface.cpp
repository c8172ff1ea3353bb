#include "engine/Surface.h"

#include <algorithm>
#include <cstring>

namespace tw {

TSurface::TSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), 0u) {}

std::uint32_t TSurface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void TSurface::SetPixel(int x, int y, std::uint32_t pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = pixel;
}

void TSurface::FillSurface(std::uint32_t pixel) {
  // Every frame starts with a black fill: let memset do the common case.
  if (pixel == 0) {
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size() * sizeof(std::uint32_t));
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), pixel);
}

void TSurface::FillRect(const TRect& r, std::uint32_t pixel) {
  const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
  const int rr = std::min(r.Right, width_), b = std::min(r.Bottom, height_);
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + std::max(l, rr), pixel);
}

}  // namespace tw
