#pragma once
// What the display needs from the machine: a window on SDL, or nothing at all in tests.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace tw {

class IDisplayBackend {
 public:
  virtual ~IDisplayBackend() = default;
  // Builds the output for the given mode (desktop full screen, or an 800 x 600 window).
  // Returns false when no output can be made.
  virtual bool Open(bool fullScreen) = 0;
  // Why the last Open failed, in the platform's own words (empty when it did not say).
  virtual std::string FailureReason() const { return {}; }
  // Tears the output down; Present does nothing until the next Open.
  virtual void Close() = 0;
  // Shows the surface, scaled to the output with its aspect kept.
  virtual void Present(const TSurface& surface) = 0;
  // Shows only the given rectangles of the surface; the rest of the output keeps what it
  // showed. An output that cannot keep it shows the whole surface.
  virtual void PresentRects(const TSurface& surface, const std::vector<TRect>& rects) { Present(surface); }
  // True when the output lost what it showed and must be restored before the next draw.
  virtual bool SurfacesLost() { return false; }
  // Forgets a loss after the display restored itself.
  virtual void SurfacesRestored() {}
  // Window placement kept across full screen.
  virtual void SavePlacement() {}
  virtual void RestorePlacement() {}
  virtual void CentreWindow() {}
  // Shows or hides the mouse pointer over the game.
  virtual void ShowPointer(bool visible) {}
};

// The headless stand-in: keeps the last presented frame so tests can look at it.
class THeadlessDisplay : public IDisplayBackend {
 public:
  bool Open(bool fullScreen) override {
    open = true;
    this->fullScreen = fullScreen;
    ++opens;
    return canOpen;
  }
  void Close() override { open = false; }
  void Present(const TSurface& surface) override {
    if (open) {
      lastFrame = surface;
      ++presents;
    }
  }
  void PresentRects(const TSurface& surface, const std::vector<TRect>& rects) override {
    if (!open) return;
    if (lastFrame.Width() != surface.Width() || lastFrame.Height() != surface.Height()) {
      lastFrame = surface;
    } else {
      for (const TRect& r : rects)
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, surface.Height()); ++y)
          for (int x = std::max(r.Left, 0); x < std::min(r.Right, surface.Width()); ++x)
            lastFrame.Row(y)[x] = surface.Row(y)[x];
    }
    ++presents;
  }
  void ShowPointer(bool visible) override { pointerVisible = visible; }
  bool SurfacesLost() override { return lost; }
  void SurfacesRestored() override { lost = false; }

  bool canOpen = true;  // set false to make initialisation fail
  bool lost = false;    // set true to simulate a lost surface
  bool open = false, fullScreen = false, pointerVisible = true;
  int opens = 0, presents = 0;
  TSurface lastFrame;
};

}  // namespace tw
