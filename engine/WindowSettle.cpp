/*
 * Arms a timed, capped watch after full screen ends, deciding when a stray window move gets
 * undone.
 */
#include "engine/WindowSettle.h"

namespace tw {

void TWindowSettle::Arm(std::int64_t nowMs) {
  armed_ = true;
  until_ = nowMs + kWatchMs;
  answers_ = 0;
}

bool TWindowSettle::ShouldPlaceAgain(std::int64_t nowMs, int x, int y, int wantedX, int wantedY) {
  if (!armed_) return false;
  if (nowMs > until_ || answers_ >= kMaxReplacements) {
    armed_ = false;
    return false;
  }
  // A move onto the wanted place uses no answer.
  if (x == wantedX && y == wantedY) return false;
  ++answers_;
  return true;
}

}  // namespace tw
