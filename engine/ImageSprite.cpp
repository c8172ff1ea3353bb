#include "engine/ImageSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/SpriteEngine.h"

namespace tw {

namespace {

// Round half to even (the current rounding mode is the default, to nearest), held to the int
// range so that a wild speed cannot overflow the frame position.
std::int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double limit = 4.0e18;
  return std::int64_t(std::nearbyint(std::clamp(value, -limit, limit)));
}

int ClampToInt(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool OpaqueOverlap(const TImageSprite& a, const TImageSprite& b) {
  // No picture or no built patterns: there is nothing opaque to touch.
  if (!a.ImageItem || !b.ImageItem) return false;
  const TRect ra = a.GetImageRect(), rb = b.GetImageRect();
  const int left = std::max(ra.Left, rb.Left), right = std::min(ra.Right, rb.Right);
  const int top = std::max(ra.Top, rb.Top), bottom = std::min(ra.Bottom, rb.Bottom);
  const int ia = a.GetFrameIndex(), ib = b.GetFrameIndex();
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a.ImageItem->PatternOpaqueAt(ia, x - ra.Left, y - ra.Top) &&
          b.ImageItem->PatternOpaqueAt(ib, x - rb.Left, y - rb.Top))
        return true;
  return false;
}

}  // namespace

void TImageSprite::Render() {
  TSurface* target = Engine() ? Engine()->TargetSurface() : nullptr;
  if (!ImageItem || !target) return;
  const TRect r = GetImageRect();
  ImageItem->DrawPattern(*target, r.Left, r.Top, GetFrameIndex());
}

void TImageSprite::Advance(int moveCount) {
  std::int64_t pos = std::int64_t(FramePos) + RoundHalfEven(double(moveCount) * FrameSpeed);
  if (FrameLooped) {
    if (FrameCount > 0) {
      pos %= FrameCount;
      if (pos < 0) pos += FrameCount;
    } else {
      pos = 0;
    }
    FramePos = int(pos);
    return;
  }
  if (pos >= FrameCount) {
    pos = std::int64_t(FrameCount) - 1;
    FrameSpeed = 0;
  }
  if (pos < 0) {
    pos = 0;
    FrameSpeed = 0;
  }
  FramePos = ClampToInt(pos);
}

TRect TImageSprite::GetImageRect() const {
  TRect r = GetBounds();
  if (!ImageItem) return r;
  // Plain division truncates toward zero, which is the centring the pictures are laid out for.
  const int dx = (Width - ImageItem->CellWidth()) / 2, dy = (Height - ImageItem->CellHeight()) / 2;
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool TImageSprite::AcceptsCollision(const TSprite& other) const {
  const auto* image = dynamic_cast<const TImageSprite*>(&other);
  if (!PixelExact || !image) return true;
  return OpaqueOverlap(*this, *image);
}

}  // namespace tw
