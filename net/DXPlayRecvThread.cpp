/*
 * Runs one thread that polls an eventfd and the session's sockets, calling step when a socket is
 * readable or tickMs passes, and wake when step returns true. stop_ and fds_ are shared under
 * mutex_, and a write to the eventfd cuts a poll short so that changes take effect at once.
 */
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

void TDXPlayRecvThread::Start(std::vector<int> fds, std::function<bool()> step) {
  // Joins any running thread and closes its eventfd before a new one is made.
  Stop();
  {
    std::lock_guard lock(mutex_);
    controlFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (controlFd_ < 0) throw std::runtime_error("eventfd failed");
    fds_ = std::move(fds);
    stop_ = false;
  }
  step_ = std::move(step);
  thread_ = std::thread([this] { Run(); });
}

void TDXPlayRecvThread::AddFd(int fd) {
  // Under the lock: Stop may close the control socket at the same time.
  std::lock_guard lock(mutex_);
  if (controlFd_ < 0) return;
  fds_.push_back(fd);
  Signal();
}

void TDXPlayRecvThread::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      Signal();
    }
    // Joined outside the lock, since Run takes mutex_ on every pass.
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  if (controlFd_ >= 0) {
    ::close(controlFd_);
    controlFd_ = -1;
  }
  fds_.clear();
}

// Called with mutex_ held.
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
      // Rebuilt on every pass, so a socket added by AddFd is watched from the next poll on.
      polls.assign(1, pollfd{controlFd_, POLLIN, 0});
      for (int fd : fds_) polls.push_back(pollfd{fd, POLLIN, 0});
    }
    int r = ::poll(polls.data(), polls.size(), tickMs_);
    if (r < 0) continue;  // EINTR
    if (polls[0].revents) {
      std::uint64_t count;
      // Reading resets the eventfd counter, so the next poll blocks again.
      [[maybe_unused]] auto n = ::read(polls[0].fd, &count, sizeof count);
      bool data = false;
      for (std::size_t i = 1; i < polls.size(); ++i) data = data || polls[i].revents;
      if (!data) continue;  // a stop or a new socket: look again
    }
    // Something arrived, or the tick is due.
    if (step_() && wake_) wake_();
  }
}

}  // namespace tw
