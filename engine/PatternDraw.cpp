// The four pattern draws of a picture item on the software surface, and the keyed-run table
// that makes the plain draw copy whole runs instead of testing every pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/DrawList.h"
#include "engine/PictureCollection.h"

namespace tw {

namespace {

// A destination span [first, last) after clipping, with the matching source offset.
struct Span {
  // Both ends are destination coordinates; callers subtract the draw's origin to get pattern
  // coordinates.
  int first = 0, last = 0;
  bool Empty() const { return first >= last; }
};

// Clips [pos, pos + length) to [low, high) in 64 bits, so far-off positions cannot overflow.
Span Clip(std::int64_t pos, std::int64_t length, int low, int high) {
  const std::int64_t first = std::max<std::int64_t>(pos, low);
  const std::int64_t last = std::min<std::int64_t>(pos + length, high);
  // Example: pos -5, length 20, bounds [0, 10) gives [0, 10); a span wholly outside comes back as
  // the empty {0, 0}.
  if (first >= last) return {};
  return {int(first), int(last)};
}

// For each destination coordinate of a clipped span, the source coordinate in [0, srcSize)
// sampled at the pixel's centre.
void ScaleMap(std::vector<int>& map, const Span& span, std::int64_t start, std::int64_t length,
              int srcSize) {
  map.resize(std::size_t(span.last - span.first));
  for (int d = span.first; d < span.last; ++d) {
    // Example: srcSize 4 stretched over length 8 from start 0 maps d = 0, 3 and 7 to 1*4/16 = 0,
    // 7*4/16 = 1 and 15*4/16 = 3. The clamp keeps the result inside the source at both ends.
    const std::int64_t s = ((d - start) * 2 + 1) * srcSize / (2 * length);
    map[std::size_t(d - span.first)] = int(std::clamp<std::int64_t>(s, 0, srcSize - 1));
  }
}

// Short runs are common at sprite outlines; a call to memcpy costs more than they do.
inline void CopyRun(std::uint32_t* d, const std::uint32_t* s, std::uint32_t n) {
  // The bits of n pick the pieces: n = 7 copies 4, then 2, then 1 pixel. n = 0 copies nothing.
  if (n <= 8) {
    // Fixed-size copies compile to single moves.
    if (n == 8) {
      std::memcpy(d, s, 32);
      return;
    }
    if (n & 4) std::memcpy(d, s, 16), d += 4, s += 4;
    if (n & 2) std::memcpy(d, s, 8), d += 2, s += 2;
    if (n & 1) *d = *s;
  } else {
    std::memcpy(d, s, std::size_t(n) * 4);
  }
}

// A recorded picture draw, drawn again.
void RedrawPicture(TSurface& surface, const TDrawCall& c) {
  // Replays a call recorded by one of the draws below from the fields that draw stored. A stretch
  // is recorded as a Blend at alpha 255. Any other kind does nothing.
  switch (c.kind) {
    case TDrawCall::TKind::Pattern:
      c.item->DrawPattern(surface, c.rect.Left, c.rect.Top, c.index);
      break;
    case TDrawCall::TKind::Blend:
      c.item->BlendPattern(surface, c.rect, c.index, c.alpha);
      break;
    case TDrawCall::TKind::Rotate:
      c.item->RotatePattern(surface, c.rect.Left, c.rect.Top, c.width, c.height, c.index, c.centreX, c.centreY,
                            c.angle);
      break;
    default:
      break;
  }
}

// A rounded weighted average per colour channel: alpha 128 over src 255 and dst 0 gives (32640 +
// 127) / 255 = 128. The top byte of the result is always 0.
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
  packed_ = {};
  rowStart_ = {};
  // Runs are packed only for keyed items with built patterns whose steps are at least the cell
  // size, so that no two patterns share pixels. Otherwise packed_ stays empty and DrawPattern
  // tests each pixel.
  if (!transparent_ || patternCount_ == 0 || stepX_ < cellW_ || stepY_ < cellH_) return;
  const TSurface& pic = picture_.Pixels;
  const std::uint32_t key = ColorToPixel(transparentColor_);
  rowStart_.resize(std::size_t(patternCount_) * std::size_t(cellH_));
  for (int index = 0; index < patternCount_; ++index) {
    const TRect r = PatternRect(index);
    for (int y = 0; y < cellH_; ++y) {
      // Records the offset of this row's first header before its runs are appended.
      rowStart_[std::size_t(index) * std::size_t(cellH_) + std::size_t(y)] = std::uint32_t(packed_.size());
      const std::uint32_t* row = pic.Row(r.Top + y) + r.Left;
      for (int x = 0; x < cellW_;) {
        // Only the low 24 bits are compared, so the top byte of a pixel never affects keying.
        if ((row[x] & 0xFFFFFFu) == key) {
          ++x;
          continue;
        }
        int end = x + 1;
        while (end < cellW_ && (row[end] & 0xFFFFFFu) != key) ++end;
        // Sides are at most 16384, so start and length each fit in 16 bits.
        packed_.push_back(std::uint32_t(x) << 16 | std::uint32_t(end - x));
        packed_.insert(packed_.end(), row + x, row + end);
        x = end;
      }
      // Every row gets this terminator, even a fully keyed one, so each rowStart_ entry points at
      // a valid header.
      packed_.push_back(0);
    }
  }
  packed_.shrink_to_fit();
}

void TPictureCollectionItem::DrawPattern(TSurface& dest, int x, int y, int index) const {
  TRect src;
  const bool drawn = PatternSource(index, src);
  // On a recording surface the draw is only recorded. Its bounds are clipped to the whole surface,
  // not to the clip rectangle, and stay empty when the index is not drawable or nothing is
  // visible. rect holds only the position.
  if (TDrawList* list = dest.Recorder()) {
    TDrawCall call;
    call.kind = TDrawCall::TKind::Pattern;
    call.item = this;
    call.redraw = RedrawPicture;
    call.index = index;
    call.rect = {x, y, x, y};
    call.opaque = !transparent_;
    if (drawn) {
      const Span cols = Clip(x, src.Width(), 0, dest.Width()), rows = Clip(y, src.Height(), 0, dest.Height());
      if (!cols.Empty() && !rows.Empty()) call.bounds = {cols.first, rows.first, cols.last, rows.last};
    }
    list->Add(std::move(call));
    return;
  }
  // An uninitialised item or an index outside the built patterns draws nothing.
  if (!drawn) return;
  const TRect& clip = dest.Clip();
  const Span cols = Clip(x, src.Width(), clip.Left, clip.Right);
  const Span rows = Clip(y, src.Height(), clip.Top, clip.Bottom);
  if (cols.Empty() || rows.Empty()) return;
  // The visible part of the pattern, in pattern coordinates.
  const int left = cols.first - x, right = cols.last - x;
  const int top = rows.first - y, bottom = rows.last - y;
  const TSurface& pic = picture_.Pixels;

  // Unkeyed patterns need no tests: each visible row is one copy.
  if (!transparent_) {
    for (int py = top; py < bottom; ++py)
      std::memcpy(dest.Row(y + py) + cols.first, pic.Row(src.Top + py) + src.Left + left,
                  std::size_t(right - left) * 4);
    return;
  }
  if (packed_.empty()) {  // overlapping patterns: test each pixel
    const std::uint32_t key = ColorToPixel(transparentColor_);
    for (int py = top; py < bottom; ++py) {
      const std::uint32_t* s = pic.Row(src.Top + py) + src.Left;
      std::uint32_t* d = dest.Row(y + py) + cols.first;
      for (int px = left; px < right; ++px)
        if ((s[px] & 0xFFFFFFu) != key) d[px - left] = s[px];
    }
    return;
  }
  // This pattern's row offsets; rows above `top` are skipped by starting at rowStarts[top].
  const std::uint32_t* rowStarts = rowStart_.data() + std::size_t(index) * std::size_t(cellH_);
  if (left == 0 && right == cellW_) {
    // Whole rows visible, the usual case: every run lands as it is. Rows of one pattern are
    // consecutive, so this streams through packed_.
    const std::uint32_t* run = packed_.data() + rowStarts[top];
    // The ++run in the loop step moves past the row's 0 header straight onto the next row's first
    // header.
    for (int py = top; py < bottom; ++py, ++run) {
      std::uint32_t* d = dest.Row(y + py) + cols.first;
      for (std::uint32_t head = *run; head != 0; head = *run) {
        const std::uint32_t n = head & 0xFFFFu;
        // Here d is the pattern's column 0, so the run's start is its offset within the row.
        CopyRun(d + (head >> 16), run + 1, n);
        run += 1 + n;
      }
    }
    return;
  }
  for (int py = top; py < bottom; ++py) {
    std::uint32_t* d = dest.Row(y + py) + cols.first;  // pattern column `left`
    const std::uint32_t* run = packed_.data() + rowStarts[py];
    for (std::uint32_t head = *run; head != 0; run += 1 + (head & 0xFFFFu), head = *run) {
      const int start = int(head >> 16), end = start + int(head & 0xFFFFu);
      // Runs of a row are stored left to right, so once one starts at or past `right`, none that
      // follow are visible.
      if (start >= right) break;
      const int a = std::max(start, left), b = std::min(end, right);
      // Example: a run over columns 2 to 10 with left 5 and right 8 copies its pixels 3 to 5 to d
      // + 0, d + 1 and d + 2.
      if (a < b) CopyRun(d + (a - left), run + 1 + (a - start), std::uint32_t(b - a));
    }
  }
}

void TPictureCollectionItem::StretchPattern(TSurface& dest, const TRect& r, int index) const {
  // Full alpha takes the plain copy in BlendPattern, so no pixel is mixed.
  BlendPattern(dest, r, index, 255);
}

void TPictureCollectionItem::BlendPattern(TSurface& dest, const TRect& r, int index,
                                          int alpha) const {
  TRect src;
  // Alpha 0 or below draws nothing; alpha above 255 acts as 255.
  const bool drawn = PatternSource(index, src) && alpha > 0;
  alpha = std::min(alpha, 255);
  // Widths in 64 bits so that far-apart edges cannot overflow; an inverted or empty r gives a
  // width of 0 or less and draws nothing.
  const std::int64_t rw = std::int64_t(r.Right) - r.Left, rh = std::int64_t(r.Bottom) - r.Top;
  if (TDrawList* list = dest.Recorder()) {
    TDrawCall call;
    call.kind = TDrawCall::TKind::Blend;
    call.item = this;
    call.redraw = RedrawPicture;
    call.index = index;
    call.rect = r;
    call.alpha = alpha;
    // The call covers what is beneath it only when no pixel is keyed and none is mixed.
    call.opaque = !transparent_ && alpha == 255;
    if (drawn && rw > 0 && rh > 0) {
      const Span cols = Clip(r.Left, rw, 0, dest.Width()), rows = Clip(r.Top, rh, 0, dest.Height());
      if (!cols.Empty() && !rows.Empty()) call.bounds = {cols.first, rows.first, cols.last, rows.last};
    }
    list->Add(std::move(call));
    return;
  }
  if (!drawn || rw <= 0 || rh <= 0) return;
  const TRect& clip = dest.Clip();
  const Span cols = Clip(r.Left, rw, clip.Left, clip.Right);
  const Span rows = Clip(r.Top, rh, clip.Top, clip.Bottom);
  if (cols.Empty() || rows.Empty()) return;
  // The source row and column of every destination coordinate are worked out once per draw, not
  // once per pixel.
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
      // At full alpha the source pixel is copied whole, top byte included; a mixed pixel gets a
      // top byte of 0.
      d[dx] = alpha == 255 ? p : Mix(p, d[dx], alpha);
    }
  }
}

void TPictureCollectionItem::RotatePattern(TSurface& dest, int x, int y, int width, int height,
                                           int index, double centreX, double centreY,
                                           int angle) const {
  TRect src;
  // A NaN or infinite pivot draws nothing, since the box and pixel mapping below would be
  // undefined.
  const bool drawn = PatternSource(index, src) && width > 0 && height > 0 && std::isfinite(centreX) &&
                     std::isfinite(centreY);
  TDrawList* list = dest.Recorder();
  TDrawCall call;
  if (list) {
    call.kind = TDrawCall::TKind::Rotate;
    call.item = this;
    call.redraw = RedrawPicture;
    call.index = index;
    call.rect = {x, y, x, y};
    call.width = width;
    call.height = height;
    call.angle = angle;
    call.centreX = centreX;
    call.centreY = centreY;
    // A call that cannot draw is still recorded, with empty bounds.
    if (!drawn) {
      list->Add(std::move(call));
      return;
    }
  }
  if (!drawn) return;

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
  // Example: centreX 0.5 and width 40 put the pivot 20 pixels into the scaled pattern.
  const double ox = centreX * width, oy = centreY * height;  // the pivot in the scaled pattern

  // Screen box of the turned pattern: its four corners about the pivot, moved to (x, y).
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (double u : {-ox, width - ox})
    for (double v : {-oy, height - oy}) {
      // Example: at turn 64, a 40 x 20 pattern with its pivot in the centre gives corners at x ±
      // 10 and y ± 20, so the box swaps width and height.
      const double sx = x + u * c - v * s, sy = y + u * s + v * c;
      minX = std::min(minX, sx), maxX = std::max(maxX, sx);
      minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
  if (list) {
    // Floor and ceil keep pixels the box only partly covers; the result is clamped to the surface
    // and never reaches past ClientRect.
    call.bounds = IntersectRect({int(std::clamp(std::floor(minX), 0.0, double(dest.Width()))),
                                 int(std::clamp(std::floor(minY), 0.0, double(dest.Height()))),
                                 int(std::clamp(std::ceil(maxX), 0.0, double(dest.Width()))),
                                 int(std::clamp(std::ceil(maxY), 0.0, double(dest.Height())))},
                                dest.ClientRect());
    list->Add(std::move(call));
    return;
  }
  const TRect& clip = dest.Clip();
  // The box clamped to the clip rectangle; a box wholly outside it gives an empty range, and the
  // loops below do not run.
  const int x0 = int(std::clamp(std::floor(minX), double(clip.Left), double(clip.Right)));
  const int x1 = int(std::clamp(std::ceil(maxX), double(clip.Left), double(clip.Right)));
  const int y0 = int(std::clamp(std::floor(minY), double(clip.Top), double(clip.Bottom)));
  const int y1 = int(std::clamp(std::ceil(maxY), double(clip.Top), double(clip.Bottom)));

  const std::uint32_t key = ColorToPixel(transparentColor_);
  const TSurface& pic = picture_.Pixels;
  const double scaleX = double(src.Width()) / width, scaleY = double(src.Height()) / height;
  for (int py = y0; py < y1; ++py) {
    std::uint32_t* d = dest.Row(py);
    // Offsets are taken from pixel centres, so sampling stays symmetric about the pivot.
    const double dy = py + 0.5 - y;
    for (int px = x0; px < x1; ++px) {
      const double dx = px + 0.5 - x;
      // Turn the pixel's centre back into the unturned, scaled pattern.
      const double u = dx * c + dy * s + ox, v = -dx * s + dy * c + oy;
      // The test is half-open, so u equal to width falls outside the pattern.
      if (u < 0 || v < 0 || u >= width || v >= height) continue;
      // The min keeps rounding in u * scaleX from reaching one column past the pattern.
      const int sx = std::min(int(u * scaleX), src.Width() - 1);
      const int sy = std::min(int(v * scaleY), src.Height() - 1);
      const std::uint32_t p = pic.Row(src.Top + sy)[src.Left + sx];
      if (transparent_ && (p & 0xFFFFFFu) == key) continue;
      // No blending: the source pixel replaces the destination pixel whole.
      d[px] = p;
    }
  }
}

}  // namespace tw
