#pragma once
// Requests per client address and minute. A client over the limit is refused for a while, and
// keeps being refused while it goes on asking. Safe to call from many threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tw::scores {

class TRateLimiter {
 public:
  // limitPerMinute 0: everything is allowed.
  TRateLimiter(int limitPerMinute, int penaltySeconds) : limit_(limitPerMinute), penalty_(penaltySeconds) {}
  // Counts one request of address at `now` (seconds); false when it is refused.
  bool Allow(const std::string& address, std::int64_t now);

 private:
  struct TClient {
    std::int64_t windowStart = 0;
    int count = 0;
    std::int64_t blockedUntil = 0;
  };
  // Forgets clients that are neither counted nor refused any more, so the map stays small.
  void Prune(std::int64_t now);

  const int limit_;
  const int penalty_;
  std::mutex mutex_;
  std::unordered_map<std::string, TClient> clients_;
};

}  // namespace tw::scores
