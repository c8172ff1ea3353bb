#pragma once
// TWindowSettle: keeps a window where the game put it while the window manager settles after
// full screen ends. Leaving full screen asks the window manager to give the window back its
// normal size; some managers then move it to a place of their own (the top-left corner, or
// the place it had before full screen) a moment after the game has centred it. For a short
// while after leaving full screen, every move that lands elsewhere is answered by placing the
// window again; after that, or after a few answers, a move is the player's own and stays.
#include <cstdint>

namespace tw {

class TWindowSettle {
 public:
  static constexpr std::int64_t kWatchMs = 1500;  // how long the manager may take to settle
  static constexpr int kMaxReplacements = 4;      // never fight a manager that insists

  // Full screen has just ended at nowMs: watch the window's moves from here.
  void Arm(std::int64_t nowMs);
  // The window is at (x, y) at nowMs and belongs at (wantedX, wantedY): true when it must be
  // placed again (counted as one answer). Outside the watch nothing is placed again.
  bool ShouldPlaceAgain(std::int64_t nowMs, int x, int y, int wantedX, int wantedY);
  bool Watching() const { return armed_; }

 private:
  bool armed_ = false;
  std::int64_t until_ = 0;
  int answers_ = 0;
};

}  // namespace tw
