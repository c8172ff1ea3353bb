#include "net/DXPlayRecvThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace tw {

TDXPlayRecvThread::TDXPlayRecvThread(std::function<void()> wake, int tickMs)
    : wake_(std::move(wake)), tickMs_(tickMs) {}

TDXPlayRecvThread::~TDXPlayRecvThread() { Stop(); }

void TDXPlayRecvThread::Start(std::vector<int> fds) {
  Stop();
  controlFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (controlFd_ < 0) throw std::runtime_error("eventfd failed");
  {
    std::lock_guard lock(mutex_);
    fds_ = std::move(fds);
    pending_ = false;
    stop_ = false;
  }
  thread_ = std::thread([this] { Run(); });
}

void TDXPlayRecvThread::AddFd(int fd) {
  if (!Running()) return;
  {
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
  }
  Signal();
}

void TDXPlayRecvThread::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    drained_.notify_all();
    Signal();
    thread_.join();
  }
  if (controlFd_ >= 0) {
    ::close(controlFd_);
    controlFd_ = -1;
  }
}

void TDXPlayRecvThread::DrainDone() {
  {
    std::lock_guard lock(mutex_);
    pending_ = false;
  }
  drained_.notify_all();
}

void TDXPlayRecvThread::Signal() {
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(controlFd_, &one, sizeof one);
}

void TDXPlayRecvThread::Run() {
  std::vector<pollfd> polls;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      polls.assign(1, pollfd{controlFd_, POLLIN, 0});
      for (int fd : fds_) polls.push_back(pollfd{fd, POLLIN, 0});
    }
    int r = ::poll(polls.data(), polls.size(), tickMs_);
    if (r < 0) continue;  // EINTR
    if (polls[0].revents) {
      std::uint64_t count;
      [[maybe_unused]] auto n = ::read(controlFd_, &count, sizeof count);
      bool data = false;
      for (std::size_t i = 1; i < polls.size(); ++i) data = data || polls[i].revents;
      if (!data) continue;  // a stop or a new socket: look again
    }
    // Something arrived, or the tick is due: hand the drain to the main thread and wait for it.
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      pending_ = true;
    }
    if (wake_) wake_();
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return !pending_ || stop_; });
    if (stop_) return;
  }
}

}  // namespace tw
