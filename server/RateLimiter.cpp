#include "server/RateLimiter.h"

namespace tw::scores {

bool TRateLimiter::Allow(const std::string& address, std::int64_t now) {
  if (limit_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto it = clients_.find(address);
  if (it == clients_.end()) {
    if (clients_.size() >= maxTracked_) MakeRoom(now);
    it = clients_.emplace(address, TClient{now, 0, 0}).first;
  }
  TClient& client = it->second;
  if (now < client.blockedUntil) return false;
  if (client.blockedUntil != 0 || now - client.windowStart >= 60) {
    // A penalty served, or a minute over: a fresh start.
    client = TClient{now, 0, 0};
  }
  if (++client.count > limit_) {
    client.blockedUntil = now + penalty_;
    return false;
  }
  return true;
}

std::size_t TRateLimiter::Tracked() const {
  std::lock_guard lock(mutex_);
  return clients_.size();
}

void TRateLimiter::MakeRoom(std::int64_t now) {
  // A full sweep costs the whole map, so at most one a second; in between, and when the sweep
  // frees nothing, one client that is not being refused makes way.
  if (now != lastSweep_) {
    lastSweep_ = now;
    for (auto it = clients_.begin(); it != clients_.end();) {
      if (now - it->second.windowStart >= 60 && now >= it->second.blockedUntil) it = clients_.erase(it);
      else ++it;
    }
    if (clients_.size() < maxTracked_) return;
  }
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (now >= it->second.blockedUntil) {
      clients_.erase(it);
      return;
    }
  }
  // Everyone remembered is being refused: the oldest sentence is the one forgotten.
  auto oldest = clients_.begin();
  for (auto it = clients_.begin(); it != clients_.end(); ++it)
    if (it->second.blockedUntil < oldest->second.blockedUntil) oldest = it;
  clients_.erase(oldest);
}

}  // namespace tw::scores
