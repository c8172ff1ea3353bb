#pragma once
// One scheduler runs every timed thing of a game on the main thread: the message timers
// (TTimer) and the frame timer (TDXTimer). The loop asks it when the next thing is due,
// sleeps until then (or until a window event), and lets it run what is due.
//
// A message timer keeps its own cadence (due times step by its interval, not by when it
// happened to run) and fires once when due: a timer that is late does not fire twice to
// catch up, it skips to the next due time after now. Two timers due in the same interval of
// the loop fire in the order of their due times, so a 10 ms timer fires twice between two
// 16 ms frames now and then.
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Clock.h"

namespace tw {

class TScheduler;

// Something the scheduler runs when due.
class IScheduled {
 public:
  virtual ~IScheduled() = default;
  // When this next wants to run (ms on the scheduler's clock); kNever when idle.
  virtual std::int64_t DueAt() const = 0;
  // Runs it; `now` is the scheduler's clock.
  virtual void Fire(std::int64_t now) = 0;
};

class TScheduler {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  explicit TScheduler(IClock& clock) : clock_(clock) {}
  TScheduler(const TScheduler&) = delete;
  TScheduler& operator=(const TScheduler&) = delete;

  IClock& Clock() { return clock_; }
  std::int64_t Now() const { return clock_.NowMs(); }

  void Add(IScheduled& item);
  void Remove(IScheduled& item);

  // The earliest due time of all items, kNever when nothing is due.
  std::int64_t NextDue() const;
  // Runs everything due at the clock's current time, earliest due first; each item at most
  // once per call. Errors thrown by an item go to the error handler and the rest still run.
  void RunDue();
  // Test helper: moves a manual clock forward step by step to `target`, stopping at every due
  // time on the way, and runs what is due there.
  void AdvanceTo(TManualClock& clock, std::int64_t target);

  // Where an exception escaping a timed handler goes (the game shows it in its error box).
  std::function<void(std::exception_ptr)> OnError;

 private:
  IClock& clock_;
  std::vector<IScheduled*> items_;
};

// A message timer: fires OnTimer every Interval ms while Enabled.
class TTimer : public IScheduled {
 public:
  TTimer(TScheduler& scheduler, std::uint32_t interval);
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  // Starting a timer (from disabled) begins a fresh interval; stopping forgets the due time.
  void SetEnabled(bool on);
  std::uint32_t Interval() const { return interval_; }
  // A new interval starts a fresh period from now, as on Windows.
  void SetInterval(std::uint32_t ms);

  std::function<void()> OnTimer;

  std::int64_t DueAt() const override;
  void Fire(std::int64_t now) override;

 private:
  TScheduler& scheduler_;
  std::uint32_t interval_;
  bool enabled_ = false;
  std::int64_t due_ = TScheduler::kNever;
};

}  // namespace tw
