#pragma once
// TDXPlayRecvThread: the one thread beside the main thread. It only waits until a socket of the
// open session has something to read (or a service tick is due, so keep-alives and
// retransmissions go on while nothing arrives), tells the main loop through wakeMainLoop, and
// then waits until the main thread has drained the sockets (DrainDone) before it looks again.
// It never reads a socket and never touches session or game state.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tw {

class TDXPlayRecvThread {
 public:
  // wake is called on this thread; it must be thread-safe and cheap. An empty one is allowed
  // when the owner polls on its own.
  TDXPlayRecvThread(std::function<void()> wake, int tickMs);
  ~TDXPlayRecvThread();
  TDXPlayRecvThread(const TDXPlayRecvThread&) = delete;
  TDXPlayRecvThread& operator=(const TDXPlayRecvThread&) = delete;

  // Starts waiting on these sockets; a running thread is stopped first.
  void Start(std::vector<int> fds);
  // Adds a socket to the running wait (a host's discovery socket opened later).
  void AddFd(int fd);
  // Ends the thread and waits for it; the sockets may be closed afterwards.
  void Stop();
  bool Running() const { return thread_.joinable(); }
  // Main thread: the batch that woke it has been handled; the thread may wait again.
  void DrainDone();

 private:
  void Run();
  void Signal();

  std::function<void()> wake_;
  int tickMs_;
  int controlFd_ = -1;  // eventfd: stop requests and changes of the socket set
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable drained_;
  std::vector<int> fds_;
  bool pending_ = false;
  bool stop_ = false;
};

}  // namespace tw
