#include "server/RateLimiter.h"

namespace tw::scores {

namespace {
constexpr std::size_t kPruneAbove = 10000;
}

bool TRateLimiter::Allow(const std::string& address, std::int64_t now) {
  if (limit_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (clients_.size() > kPruneAbove) Prune(now);
  TClient& client = clients_[address];
  if (now < client.blockedUntil) {
    // Asking again while refused starts the wait over.
    client.blockedUntil = now + penalty_;
    return false;
  }
  if (now - client.windowStart >= 60) {
    client.windowStart = now;
    client.count = 0;
  }
  if (++client.count > limit_) {
    client.blockedUntil = now + penalty_;
    return false;
  }
  return true;
}

void TRateLimiter::Prune(std::int64_t now) {
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (now - it->second.windowStart >= 60 && now >= it->second.blockedUntil) it = clients_.erase(it);
    else ++it;
  }
}

}  // namespace tw::scores
