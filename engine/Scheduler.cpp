#include "engine/Scheduler.h"

#include <algorithm>

namespace tw {

void TScheduler::Add(IScheduled& item) { items_.push_back(&item); }

void TScheduler::Remove(IScheduled& item) {
  std::erase(items_, &item);
}

std::int64_t TScheduler::NextDue() const {
  std::int64_t next = kNever;
  for (const IScheduled* item : items_) next = std::min(next, item->DueAt());
  return next;
}

void TScheduler::RunDue() {
  const std::int64_t now = Now();
  // Handlers may start, stop, add or remove timers: pick the next due item afresh each time
  // and remember which already ran in this call.
  std::vector<IScheduled*> done;
  for (;;) {
    IScheduled* next = nullptr;
    std::int64_t best = kNever;
    for (IScheduled* item : items_) {
      const std::int64_t due = item->DueAt();
      if (due <= now && due < best && std::find(done.begin(), done.end(), item) == done.end()) {
        best = due;
        next = item;
      }
    }
    if (!next) return;
    done.push_back(next);
    try {
      next->Fire(now);
    } catch (...) {
      if (OnError) OnError(std::current_exception());
      else throw;
    }
  }
}

void TScheduler::AdvanceTo(TManualClock& clock, std::int64_t target) {
  for (;;) {
    const std::int64_t due = NextDue();
    if (due > target) break;
    clock.Set(std::max(clock.NowMs(), due));
    RunDue();
  }
  clock.Set(std::max(clock.NowMs(), target));
}

TTimer::TTimer(TScheduler& scheduler, std::uint32_t interval)
    : scheduler_(scheduler), interval_(interval) {
  scheduler_.Add(*this);
}

TTimer::~TTimer() { scheduler_.Remove(*this); }

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  due_ = on ? scheduler_.Now() + std::max<std::uint32_t>(interval_, 1) : TScheduler::kNever;
}

void TTimer::SetInterval(std::uint32_t ms) {
  interval_ = ms;
  if (enabled_) due_ = scheduler_.Now() + std::max<std::uint32_t>(interval_, 1);
}

std::int64_t TTimer::DueAt() const { return enabled_ ? due_ : TScheduler::kNever; }

void TTimer::Fire(std::int64_t now) {
  // Keep the cadence; when late, skip to the next due time after now (no catching up).
  const std::int64_t step = std::max<std::uint32_t>(interval_, 1);
  due_ += step;
  if (due_ <= now) due_ += ((now - due_) / step + 1) * step;
  if (OnTimer) OnTimer();
}

}  // namespace tw
