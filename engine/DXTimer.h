#pragma once
// TDXTimer: the frame timer. Ticks at most every Interval ms, only while enabled and while the
// application is active; counts ticks into FrameRate once a second.
#include <cstdint>
#include <functional>

#include "engine/Scheduler.h"

namespace tw {

class TDXTimer : public IScheduled {
 public:
  explicit TDXTimer(TScheduler& scheduler);
  ~TDXTimer() override;
  TDXTimer(const TDXTimer&) = delete;
  TDXTimer& operator=(const TDXTimer&) = delete;

  bool Enabled() const { return enabled_; }
  // Enabling starts ticking at once when the application is active; disabling stops it.
  void SetEnabled(bool on);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms) { interval_ = ms; }
  // Ticks only while the application is active (always so in this game).
  bool ActiveOnly = true;

  // The application gained or lost the focus: raises OnActivate/OnDeactivate and restarts or
  // stops ticking.
  void SetApplicationActive(bool active);
  bool ApplicationActive() const { return appActive_; }

  int FrameRate() const { return frameRate_; }

  std::function<void(int lagCount)> OnTimer;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;

  std::int64_t DueAt() const override;
  void Fire(std::int64_t now) override;

 private:
  bool Ticking() const { return enabled_ && (appActive_ || !ActiveOnly); }
  void Restart();

  TScheduler& scheduler_;
  std::uint32_t interval_ = 16;
  bool enabled_ = true;
  bool appActive_ = true;
  std::int64_t lastTick_ = 0;
  std::int64_t windowStart_ = 0;
  int ticksInWindow_ = 0;
  int frameRate_ = 0;
};

}  // namespace tw
