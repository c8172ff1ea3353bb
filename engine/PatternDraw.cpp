// The four pattern draws of a picture item on the software surface, and the keyed-run table
// that makes the plain draw copy whole runs instead of testing every pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/PictureCollection.h"

namespace tw {

namespace {

// A destination span [first, last) after clipping, with the matching source offset.
struct Span {
  int first = 0, last = 0;
  bool Empty() const { return first >= last; }
};

// Clips [pos, pos + length) to [0, limit) in 64 bits, so far-off positions cannot overflow.
Span Clip(std::int64_t pos, std::int64_t length, int limit) {
  const std::int64_t first = std::max<std::int64_t>(pos, 0);
  const std::int64_t last = std::min<std::int64_t>(pos + length, limit);
  if (first >= last) return {};
  return {int(first), int(last)};
}

// For each destination coordinate of a clipped span, the source coordinate in [0, srcSize)
// sampled at the pixel's centre.
void ScaleMap(std::vector<int>& map, const Span& span, std::int64_t start, std::int64_t length,
              int srcSize) {
  map.resize(std::size_t(span.last - span.first));
  for (int d = span.first; d < span.last; ++d) {
    const std::int64_t s = ((d - start) * 2 + 1) * srcSize / (2 * length);
    map[std::size_t(d - span.first)] = int(std::clamp<std::int64_t>(s, 0, srcSize - 1));
  }
}

inline std::uint32_t Mix(std::uint32_t src, std::uint32_t dst, int alpha) {
  const int inv = 255 - alpha;
  auto channel = [&](int shift) {
    const int s = int((src >> shift) & 0xFF), d = int((dst >> shift) & 0xFF);
    return std::uint32_t((s * alpha + d * inv + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

void TPictureCollectionItem::BuildRuns() {
  runs_.clear();
  if (!transparent_ || patternCount_ == 0) {
    runs_.shrink_to_fit();
    return;
  }
  const TSurface& pic = picture_.Pixels;
  const int w = pic.Width(), h = pic.Height();
  const std::uint32_t key = ColorToPixel(transparentColor_);
  runs_.resize(std::size_t(w) * std::size_t(h));
  // Right to left: each pixel's entry is the length of its run from there to the run's end,
  // positive when drawn, negative when keyed. Widths are capped well inside int16.
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = pic.Row(y);
    std::int16_t* out = runs_.data() + std::size_t(y) * std::size_t(w);
    for (int x = w - 1; x >= 0; --x) {
      const bool opaque = (row[x] & 0xFFFFFFu) != key;
      const std::int16_t next = x + 1 < w ? out[x + 1] : 0;
      if (opaque)
        out[x] = std::int16_t(next > 0 ? next + 1 : 1);
      else
        out[x] = std::int16_t(next < 0 ? next - 1 : -1);
    }
  }
}

void TPictureCollectionItem::DrawPattern(TSurface& dest, int x, int y, int index) const {
  TRect src;
  if (!PatternSource(index, src)) return;
  const Span cols = Clip(x, src.Width(), dest.Width());
  const Span rows = Clip(y, src.Height(), dest.Height());
  if (cols.Empty() || rows.Empty()) return;
  const int sx0 = src.Left + (cols.first - x), sy0 = src.Top + (rows.first - y);
  const int width = cols.last - cols.first;
  const TSurface& pic = picture_.Pixels;
  const int picW = pic.Width();

  for (int dy = rows.first; dy < rows.last; ++dy) {
    const int sy = sy0 + (dy - rows.first);
    const std::uint32_t* s = pic.Row(sy) + sx0;
    std::uint32_t* d = dest.Row(dy) + cols.first;
    if (!transparent_) {
      std::memcpy(d, s, std::size_t(width) * 4);
      continue;
    }
    const std::int16_t* run = runs_.data() + std::size_t(sy) * std::size_t(picW) + sx0;
    for (int i = 0; i < width;) {
      const int n = run[i];
      if (n > 0) {
        const int count = std::min(n, width - i);
        std::memcpy(d + i, s + i, std::size_t(count) * 4);
        i += count;
      } else {
        i += std::min(-n, width - i);
      }
    }
  }
}

void TPictureCollectionItem::StretchPattern(TSurface& dest, const TRect& r, int index) const {
  BlendPattern(dest, r, index, 255);
}

void TPictureCollectionItem::BlendPattern(TSurface& dest, const TRect& r, int index,
                                          int alpha) const {
  TRect src;
  if (!PatternSource(index, src) || alpha <= 0) return;
  alpha = std::min(alpha, 255);
  const std::int64_t rw = std::int64_t(r.Right) - r.Left, rh = std::int64_t(r.Bottom) - r.Top;
  if (rw <= 0 || rh <= 0) return;
  const Span cols = Clip(r.Left, rw, dest.Width());
  const Span rows = Clip(r.Top, rh, dest.Height());
  if (cols.Empty() || rows.Empty()) return;
  std::vector<int> mapX, mapY;
  ScaleMap(mapX, cols, r.Left, rw, src.Width());
  ScaleMap(mapY, rows, r.Top, rh, src.Height());
  const std::uint32_t key = ColorToPixel(transparentColor_);
  const TSurface& pic = picture_.Pixels;

  for (int dy = rows.first; dy < rows.last; ++dy) {
    const std::uint32_t* s = pic.Row(src.Top + mapY[std::size_t(dy - rows.first)]) + src.Left;
    std::uint32_t* d = dest.Row(dy);
    for (int dx = cols.first; dx < cols.last; ++dx) {
      const std::uint32_t p = s[mapX[std::size_t(dx - cols.first)]];
      if (transparent_ && (p & 0xFFFFFFu) == key) continue;
      d[dx] = alpha == 255 ? p : Mix(p, d[dx], alpha);
    }
  }
}

void TPictureCollectionItem::RotatePattern(TSurface& dest, int x, int y, int width, int height,
                                           int index, double centreX, double centreY,
                                           int angle) const {
  TRect src;
  if (!PatternSource(index, src) || width <= 0 || height <= 0) return;
  if (!std::isfinite(centreX) || !std::isfinite(centreY)) return;

  // Quarter turns are exact, so a fish turned by 64 units lands on whole pixels.
  const int turn = ((angle % 256) + 256) % 256;
  double c, s;
  switch (turn) {
    case 0: c = 1, s = 0; break;
    case 64: c = 0, s = 1; break;
    case 128: c = -1, s = 0; break;
    case 192: c = 0, s = -1; break;
    default:
      c = std::cos(turn * 2 * std::numbers::pi / 256);
      s = std::sin(turn * 2 * std::numbers::pi / 256);
  }
  const double ox = centreX * width, oy = centreY * height;  // the pivot in the scaled pattern

  // Screen box of the turned pattern: its four corners about the pivot, moved to (x, y).
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (double u : {-ox, width - ox})
    for (double v : {-oy, height - oy}) {
      const double sx = x + u * c - v * s, sy = y + u * s + v * c;
      minX = std::min(minX, sx), maxX = std::max(maxX, sx);
      minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
  const int x0 = int(std::clamp(std::floor(minX), 0.0, double(dest.Width())));
  const int x1 = int(std::clamp(std::ceil(maxX), 0.0, double(dest.Width())));
  const int y0 = int(std::clamp(std::floor(minY), 0.0, double(dest.Height())));
  const int y1 = int(std::clamp(std::ceil(maxY), 0.0, double(dest.Height())));

  const std::uint32_t key = ColorToPixel(transparentColor_);
  const TSurface& pic = picture_.Pixels;
  const double scaleX = double(src.Width()) / width, scaleY = double(src.Height()) / height;
  for (int py = y0; py < y1; ++py) {
    std::uint32_t* d = dest.Row(py);
    const double dy = py + 0.5 - y;
    for (int px = x0; px < x1; ++px) {
      const double dx = px + 0.5 - x;
      // Turn the pixel's centre back into the unturned, scaled pattern.
      const double u = dx * c + dy * s + ox, v = -dx * s + dy * c + oy;
      if (u < 0 || v < 0 || u >= width || v >= height) continue;
      const int sx = std::min(int(u * scaleX), src.Width() - 1);
      const int sy = std::min(int(v * scaleY), src.Height() - 1);
      const std::uint32_t p = pic.Row(src.Top + sy)[src.Left + sx];
      if (transparent_ && (p & 0xFFFFFFu) == key) continue;
      d[px] = p;
    }
  }
}

}  // namespace tw
