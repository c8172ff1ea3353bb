/*
 * Copies picture pixels into a rectangle of a window image, nearest pixel. Prepare caches, per
 * letterbox window size and picture rectangle, the source column and row of every window column
 * and row inside the picture. Copy clips the area, refreshes that cache and fills each window row
 * by reusing the row above, by one memcpy, or by a per-pixel gather.
 */
#include "engine/ScaledCopy.h"

#include <cstring>

namespace tw {

void TScaledCopy::Prepare(const TLetterbox& fit) {
  if (fit.WindowWidth() == mapW_ && fit.WindowHeight() == mapH_ && fit.Picture() == mapPicture_) return;
  mapW_ = fit.WindowWidth();
  mapH_ = fit.WindowHeight();
  mapPicture_ = fit.Picture();
  columns_.resize(std::size_t(mapPicture_.Width()));
  rows_.resize(std::size_t(mapPicture_.Height()));
  for (int x = mapPicture_.Left; x < mapPicture_.Right; ++x) columns_[std::size_t(x - mapPicture_.Left)] = fit.SourceX(x);
  for (int y = mapPicture_.Top; y < mapPicture_.Bottom; ++y) rows_[std::size_t(y - mapPicture_.Top)] = fit.SourceY(y);
}

void TScaledCopy::Copy(const TSurface& picture, const TLetterbox& fit, const TRect& area, std::uint32_t* dst,
                       int pitchBytes) {
  const TRect a = IntersectRect(area, fit.Picture());
  if (RectEmpty(a) || picture.Width() != TLetterbox::kWidth || picture.Height() != TLetterbox::kHeight) return;
  Prepare(fit);
  const auto row = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst) + std::size_t(y) * std::size_t(pitchBytes));
  };
  const std::size_t bytes = std::size_t(a.Width()) * 4;
  const int* columns = columns_.data() + (a.Left - mapPicture_.Left);
  const int* rows = rows_.data() + (a.Top - mapPicture_.Top);
  const bool unscaled = fit.Unscaled();
  for (int y = a.Top; y < a.Bottom; ++y) {
    std::uint32_t* d = row(y) + a.Left;
    const int sy = rows[y - a.Top];
    // A window row showing the same source row as the one above is a copy of it: source rows 4, 4,
    // 5 make the second window row one memcpy of the first.
    if (y > a.Top && rows[y - a.Top - 1] == sy) {
      std::memcpy(d, row(y - 1) + a.Left, bytes);
      continue;
    }
    const std::uint32_t* s = picture.Row(sy);
    if (unscaled) {
      // Unscaled columns are consecutive, so the whole row is one contiguous run starting at
      // columns[0].
      std::memcpy(d, s + columns[0], bytes);
      continue;
    }
    const int n = a.Width();
    for (int x = 0; x < n; ++x) d[x] = s[columns[x]];
  }
}

}  // namespace tw
