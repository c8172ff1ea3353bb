#pragma once
// TDrawList: a frame's drawing written down instead of done, so that a frame can be compared
// with the one before it and only what changed is drawn and shown again.
//
// While a list is attached to a surface (TSurface::SetRecorder), every draw on that surface —
// pattern draws, stretched, blended and turned ones, fills and text — adds one call to the
// list and touches no pixel. Each call keeps what it needs to be drawn later and the box of
// pixels it can touch.
//
// Why this gives the same pixels. Take the calls that two frames have in common, in the same
// order; every other call (gone, new, or changed) marks its box as damaged. Outside the damage
// the same calls cover every pixel in the same order, so the pixel is what it was. Inside the
// damage, drawing again every call that touches it, back to front and clipped to it, gives the
// pixels a whole new frame would. Damage() finds that area; Compose() redraws it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace tw {

class TPictureCollectionItem;
class TTextCache;

struct TDrawCall {
  enum class TKind : std::uint8_t { Fill, Pattern, Blend, Rotate, Text };
  TKind kind = TKind::Fill;
  const TPictureCollectionItem* item = nullptr;  // Pattern, Blend, Rotate
  TTextCache* text = nullptr;                    // Text
  int index = 0;                                 // pattern index
  TRect rect{};          // Fill: the rectangle; Blend: the target box; Pattern, Text, Rotate: x, y in Left, Top
  int width = 0, height = 0, angle = 0, alpha = 0;  // Rotate: scaled size and angle; Blend: alpha
  double centreX = 0, centreY = 0;                  // Rotate
  std::uint32_t pixel = 0;                          // Fill, Text: the colour
  std::string family, chars;                        // Text: font family and the text
  int size = 0;                                     // Text: point size
  bool bold = false;                                // Text
  bool opaque = false;  // every pixel of bounds is written with no regard to what is below
  TRect bounds{};       // the pixels the call can touch, within the surface; empty: none

  // Draws the call again; set by whoever recorded it, so that the list needs to know nothing of
  // pictures or fonts.
  void (*redraw)(TSurface& surface, const TDrawCall& call) = nullptr;

  bool operator==(const TDrawCall& other) const;
  // Draws the call on the surface, within its clip.
  void Draw(TSurface& surface) const {
    if (redraw) redraw(surface, *this);
  }
};

class TDrawList {
 public:
  // Calls are kept for a surface of this size; their boxes are clipped to it.
  TDrawList(int width, int height) : area_{0, 0, width, height} {}

  // Recording (called by the drawing operations while the list is attached).
  void Fill(const TRect& r, std::uint32_t pixel);
  void Add(TDrawCall call);

  const std::vector<TDrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // The rectangles (within the surface, not overlapping) that differ between a surface
  // composed from `before` and one composed from `after`. Empty when the frames are the same.
  static std::vector<TRect> Damage(const TDrawList& before, const TDrawList& after);
  // Draws, within each rectangle, every call of the list that touches it, back to front.
  void Compose(TSurface& surface, const std::vector<TRect>& rects) const;

 private:
  TRect area_;
  std::vector<TDrawCall> calls_;
};

// Attaches a list to a surface for as long as it lives.
class TRecording {
 public:
  TRecording(TSurface& surface, TDrawList& list) : surface_(surface) { surface.SetRecorder(&list); }
  ~TRecording() { surface_.SetRecorder(nullptr); }
  TRecording(const TRecording&) = delete;
  TRecording& operator=(const TRecording&) = delete;

 private:
  TSurface& surface_;
};

}  // namespace tw
