/*
 * Implements the bounded notice queue: Push swaps an over-budget notice for Lost and then takes no
 * more, and Pop reads the atomic count first, so an empty queue is checked without taking the
 * lock.
 */
#include "net/NoticeQueue.h"

namespace tw {

bool NoticeQueue::Push(MeshNotice notice) {
  std::lock_guard lock(mutex_);
  if (ended_) return false;
  const bool lost = notice.kind == MeshNotice::Kind::Lost;
  if (!lost && bytes_ + Cost(notice) > limitBytes_) {
    notice = MeshNotice{MeshNotice::Kind::Lost, 0, {}, {}};
  }
  ended_ = notice.kind == MeshNotice::Kind::Lost;
  bytes_ += Cost(notice);
  items_.push_back(std::move(notice));
  count_.store(items_.size(), std::memory_order_release);
  // False both when the queue had already ended and when this notice was replaced by Lost; a Lost
  // pushed by the caller still reports true.
  return !ended_ || lost;
}

bool NoticeQueue::Pop(MeshNotice& out) {
  if (Empty()) return false;
  std::lock_guard lock(mutex_);
  if (items_.empty()) return false;
  out = std::move(items_.front());
  items_.pop_front();
  bytes_ -= Cost(out);
  count_.store(items_.size(), std::memory_order_release);
  return true;
}

void NoticeQueue::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
  bytes_ = 0;
  ended_ = false;
  count_.store(0, std::memory_order_release);
}

}  // namespace tw
