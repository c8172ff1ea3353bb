#include "engine/Canvas.h"

#include <algorithm>

namespace tw {
namespace {

// Fills [left, right) x [top, bottom) given in 64 bits, so coordinates far off the surface
// clip instead of overflowing.
void FillClipped(TSurface& s, long long left, long long top, long long right, long long bottom,
                 std::uint32_t pixel) {
  const auto clampX = [&](long long v) { return int(std::clamp<long long>(v, 0, s.Width())); };
  const auto clampY = [&](long long v) { return int(std::clamp<long long>(v, 0, s.Height())); };
  s.FillRect({clampX(left), clampY(top), clampX(right), clampY(bottom)}, pixel);
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (watcher_) watcher_->TextDrawn({x, y, std::string(text), Font});
  const TTextFont font = CurrentFont();
  if (Brush.Style == bsSolid) {
    FillClipped(surface_, x, y, 0LL + x + text_.TextWidth(font, text),
                0LL + y + text_.TextHeight(font, text), ColorToPixel(Brush.Color & 0xFFFFFFu));
  }
  text_.Draw(surface_, x, y, font, text, ColorToPixel(Font.Color & 0xFFFFFFu));
}

int TCanvas::TextWidth(std::string_view text) { return text_.TextWidth(CurrentFont(), text); }

int TCanvas::TextHeight(std::string_view text) { return text_.TextHeight(CurrentFont(), text); }

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  if (Brush.Style == bsSolid)
    FillClipped(surface_, left, top, right, bottom, ColorToPixel(Brush.Color & 0xFFFFFFu));
  if (Pen.Style != psSolid) return;

  // The outline runs through the pixels of the first and last column and row; a pen of width
  // w covers w pixels across it, the odd one out on the outer side.
  const long long w = std::max(Pen.Width, 1);
  const auto lo = [w](long long centre) { return centre - w / 2; };
  const auto hi = [w](long long centre) { return centre - w / 2 + w; };
  const long long l = left, t = top, r = right - 1LL, b = bottom - 1LL;
  const std::uint32_t pixel = ColorToPixel(Pen.Color & 0xFFFFFFu);
  FillClipped(surface_, lo(l), lo(t), hi(r), hi(t), pixel);  // top
  FillClipped(surface_, lo(l), lo(b), hi(r), hi(b), pixel);  // bottom
  FillClipped(surface_, lo(l), lo(t), hi(l), hi(b), pixel);  // left
  FillClipped(surface_, lo(r), lo(t), hi(r), hi(b), pixel);  // right
}

}  // namespace tw
