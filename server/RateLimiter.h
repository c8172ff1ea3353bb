#pragma once
// Requests per client address and minute. A client over the limit is refused for a fixed
// penalty counted from the request that went over, and then starts afresh: asking on while
// refused does not lengthen it, so one chatty machine behind a shared address cannot lock out
// the others behind it for good. Safe to call from many threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tw::scores {

class TRateLimiter {
 public:
  // limitPerMinute 0: everything is allowed. At most maxTracked addresses are remembered: past
  // that, the ones whose minute is over go first, and if that is not enough, any non-refused
  // one (which then starts a fresh minute).
  TRateLimiter(int limitPerMinute, int penaltySeconds, std::size_t maxTracked = 100000)
      : limit_(limitPerMinute), penalty_(penaltySeconds), maxTracked_(maxTracked < 1 ? 1 : maxTracked) {}
  // Counts one request of address at `now` (seconds); false when it is refused.
  bool Allow(const std::string& address, std::int64_t now);
  // How many addresses are remembered.
  std::size_t Tracked() const;

 private:
  struct TClient {
    std::int64_t windowStart = 0;
    int count = 0;
    std::int64_t blockedUntil = 0;
  };
  // Makes room for one more address.
  void MakeRoom(std::int64_t now);

  const int limit_;
  const int penalty_;
  const std::size_t maxTracked_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, TClient> clients_;
  std::int64_t lastSweep_ = INT64_MIN;
};

}  // namespace tw::scores
