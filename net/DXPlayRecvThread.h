#pragma once
// TDXPlayRecvThread: the transport's own thread, the one thread beside the main thread. While a
// session is open it waits until a socket of the session has something to read or a service
// tick is due, runs the session's service step (ENet's keep-alives, acknowledgements and
// retransmissions, the silence check, answers to searches), and wakes the main loop when the
// step queued something for Poll(). It never waits for the main thread, so a main thread that
// is blocked (a message box left open) neither stops the network work nor is waited for; it
// never touches game state.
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

  // Starts waiting on these sockets, running step whenever one is readable or tickMs passed;
  // step returns true when it queued something for the main thread. A running thread is
  // stopped first.
  void Start(std::vector<int> fds, std::function<bool()> step);
  // Adds a socket to the running wait (a host's discovery socket opened later). Any thread.
  void AddFd(int fd);
  // Ends the thread and waits for it; the sockets may be closed afterwards.
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  void Run();
  void Signal();

  std::function<void()> wake_;
  int tickMs_;
  std::function<bool()> step_;
  int controlFd_ = -1;  // eventfd: stop requests and changes of the socket set
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int> fds_;
  bool stop_ = false;
};

}  // namespace tw
