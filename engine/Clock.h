#pragma once
// Millisecond clocks: the steady clock of the real program and a manual one for tests.
#include <chrono>
#include <cstdint>

namespace tw {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual std::int64_t NowMs() const = 0;
};

class TSteadyClock : public IClock {
 public:
  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Time moves only when the test says so.
class TManualClock : public IClock {
 public:
  std::int64_t NowMs() const override { return now_; }
  void Set(std::int64_t ms) { now_ = ms; }
  void Advance(std::int64_t ms) { now_ += ms; }

 private:
  std::int64_t now_ = 0;
};

}  // namespace tw
