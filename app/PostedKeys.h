#pragma once
// Key releases the game sends itself (the click that dismisses the match results acts through
// the keyboard's Escape). They queue here and reach the keyboard handler on the loop's next
// pass, after the handler that posted them has finished, as a key from the window would.
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/Scheduler.h"

namespace tw {

class TPostedKeys : public IScheduled {
 public:
  explicit TPostedKeys(TScheduler& scheduler) : scheduler_(scheduler) { scheduler_.Add(*this); }
  ~TPostedKeys() override { scheduler_.Remove(*this); }
  TPostedKeys(const TPostedKeys&) = delete;
  TPostedKeys& operator=(const TPostedKeys&) = delete;

  // Queues a release of key for the next pass of the loop.
  void Post(std::uint16_t key) {
    if (keys_.empty()) postedAt_ = scheduler_.Now();
    keys_.push_back(key);
  }

  // Receives each posted key, in order.
  std::function<void(std::uint16_t key)> OnKeyUp;

  std::int64_t DueAt() const override { return keys_.empty() ? TScheduler::kNever : postedAt_; }
  void Fire(std::int64_t) override {
    // Keys posted while these are handled wait for the next pass.
    std::deque<std::uint16_t> now;
    now.swap(keys_);
    for (std::uint16_t key : now)
      if (OnKeyUp) OnKeyUp(key);
  }

 private:
  TScheduler& scheduler_;
  std::deque<std::uint16_t> keys_;
  std::int64_t postedAt_ = 0;
};

}  // namespace tw
