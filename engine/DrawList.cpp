#include "engine/DrawList.h"

#include <algorithm>


namespace tw {

namespace {

// Calls of the old frame looked at ahead for a match before a new call counts as new: enough
// for a sprite or two born or gone between frames.
constexpr std::size_t kLookAhead = 16;
// More rectangles than this are drawn and shown as their common box.
constexpr std::size_t kMaxRects = 24;

long long Area(const TRect& r) { return RectEmpty(r) ? 0 : 1LL * r.Width() * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Joins rectangles that overlap, or whose common box costs little more than the two apart,
// until none is left to join.
void Merge(std::vector<TRect>& rects) {
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const TRect u = Union(rects[i], rects[j]);
        if (OverlapRect(rects[i], rects[j]) || Area(u) <= (Area(rects[i]) + Area(rects[j])) * 5 / 4) {
          rects[i] = u;
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          joined = true;
          break;
        }
      }
  }
  if (rects.size() > kMaxRects) {
    TRect all = rects.front();
    for (const TRect& r : rects) all = Union(all, r);
    rects.assign(1, all);
  }
}

}  // namespace

bool TDrawCall::operator==(const TDrawCall& o) const {
  return kind == o.kind && item == o.item && text == o.text && index == o.index && rect == o.rect &&
         width == o.width && height == o.height && angle == o.angle && alpha == o.alpha &&
         centreX == o.centreX && centreY == o.centreY && pixel == o.pixel && size == o.size &&
         bold == o.bold && bounds == o.bounds && family == o.family && chars == o.chars;
}

void TDrawList::Fill(const TRect& r, std::uint32_t pixel) {
  TDrawCall call;
  call.kind = TDrawCall::TKind::Fill;
  call.rect = r;
  call.pixel = pixel;
  call.opaque = true;
  call.bounds = IntersectRect(r, area_);
  call.redraw = [](TSurface& surface, const TDrawCall& c) { surface.FillRect(c.rect, c.pixel); };
  Add(std::move(call));
}

void TDrawList::Add(TDrawCall call) {
  call.bounds = IntersectRect(call.bounds, area_);
  calls_.push_back(std::move(call));
}

std::vector<TRect> TDrawList::Damage(const TDrawList& before, const TDrawList& after) {
  std::vector<TRect> rects;
  const auto mark = [&rects](const TDrawCall& call) {
    if (!RectEmpty(call.bounds)) rects.push_back(call.bounds);
  };
  // Walk the new frame, matching its calls to the old frame's in order; whatever is left
  // unmatched on either side is damage.
  const auto& was = before.calls_;
  std::size_t j = 0;
  for (const TDrawCall& call : after.calls_) {
    if (j < was.size() && was[j] == call) {
      ++j;
      continue;
    }
    std::size_t k = j + 1;
    while (k < was.size() && k <= j + kLookAhead && !(was[k] == call)) ++k;
    if (k < was.size() && k <= j + kLookAhead) {
      for (; j < k; ++j) mark(was[j]);
      ++j;
    } else {
      mark(call);
    }
  }
  for (; j < was.size(); ++j) mark(was[j]);
  Merge(rects);
  return rects;
}

void TDrawList::Compose(TSurface& surface, const std::vector<TRect>& rects) const {
  for (const TRect& rect : rects) {
    const TRect clip = IntersectRect(rect, surface.ClientRect());
    if (RectEmpty(clip)) continue;
    // Whatever lay below the last call that paints all of the rectangle is hidden by it.
    std::size_t first = 0;
    for (std::size_t i = calls_.size(); i-- > 0;)
      if (calls_[i].opaque && ContainsRect(calls_[i].bounds, clip)) {
        first = i;
        break;
      }
    surface.SetClip(clip);
    for (std::size_t i = first; i < calls_.size(); ++i)
      if (OverlapRect(calls_[i].bounds, clip)) calls_[i].Draw(surface);
  }
  surface.ResetClip();
}

}  // namespace tw
