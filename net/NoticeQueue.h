#pragma once
// NoticeQueue: what happened in a session, waiting in order for the main thread. The transport's
// thread pushes, the main thread pops; whether anything waits is one atomic read, so a main loop
// may ask on every pass. The queue is bounded in bytes: a main thread that stops draining for
// so long that the bound is reached has lost the session (a Lost notice ends the queue), rather
// than letting the memory grow without end.
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>

#include "net/SessionNetwork.h"

namespace tw {

class NoticeQueue {
 public:
  explicit NoticeQueue(std::size_t limitBytes) : limitBytes_(limitBytes) {}

  // Queues a notice. Past the bound a Lost notice is queued instead; after any Lost nothing more
  // is queued. False when the notice was not queued.
  bool Push(MeshNotice notice);
  // The oldest notice, if any.
  bool Pop(MeshNotice& out);
  bool Empty() const { return count_.load(std::memory_order_acquire) == 0; }
  // Forgets everything queued; the queue takes notices again.
  void Clear();

 private:
  static std::size_t Cost(const MeshNotice& n) { return sizeof n + n.name.size() + n.bytes.size(); }

  const std::size_t limitBytes_;
  std::mutex mutex_;
  std::deque<MeshNotice> items_;
  std::size_t bytes_ = 0;
  bool ended_ = false;  // a Lost notice went in
  std::atomic<std::size_t> count_{0};
};

}  // namespace tw
