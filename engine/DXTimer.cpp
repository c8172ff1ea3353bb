/*
 * Implements the frame timer as a scheduler entry. DueAt tells the scheduler when the next tick is
 * owed, and Fire checks that it is due and calls OnTimer. Restart rebases the last tick and the
 * frame-rate window on the scheduler's current time whenever ticking resumes.
 */
#include "engine/DXTimer.h"

#include <algorithm>
#include <cmath>

namespace tw {

TDXTimer::TDXTimer(TScheduler& scheduler) : scheduler_(scheduler) {
  Restart();
  scheduler_.Add(*this);
}

TDXTimer::~TDXTimer() { scheduler_.Remove(*this); }

void TDXTimer::Restart() {
  lastTick_ = scheduler_.Now();
  windowStart_ = lastTick_;
  ticksInWindow_ = 0;
}

void TDXTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (Ticking()) Restart();
}

void TDXTimer::SetApplicationActive(bool active) {
  if (active == appActive_) return;
  appActive_ = active;
  if (active) {
    if (OnActivate) OnActivate();
    if (Ticking()) Restart();
  } else {
    if (OnDeactivate) OnDeactivate();
  }
}

std::int64_t TDXTimer::DueAt() const {
  return Ticking() ? lastTick_ + interval_ : TScheduler::kNever;
}

void TDXTimer::Fire(std::int64_t now) {
  if (!Ticking() || now - lastTick_ < std::int64_t(interval_)) return;
  // Lag counts the whole intervals passed, at least 1: with interval 16 and 50 ms since the last
  // tick it is 50 / 16 = 3. An interval of 0 is divided as 1.
  const int lag = int(std::max<std::int64_t>((now - lastTick_) / std::max<std::uint32_t>(interval_, 1), 1));
  lastTick_ = now;
  ++ticksInWindow_;
  const std::int64_t elapsed = std::max<std::int64_t>(now - windowStart_, 1);
  // Once a window reaches a second the rate is taken and the count restarts: 60 ticks in 1004 ms
  // give 59.76, which rounds to 60.
  if (elapsed >= 1000) {
    // Halves round to even, like the rest of the game's rounding.
    frameRate_ = int(std::nearbyint(double(ticksInWindow_) * 1000.0 / double(elapsed)));
    ticksInWindow_ = 0;
    windowStart_ = now;
  }
  if (OnTimer) OnTimer(lag);
}

}  // namespace tw
