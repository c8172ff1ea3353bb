/*
 * Connects over non-blocking POSIX TCP sockets, with every wait routed through poll up to the
 * request's single deadline. Connect resolves the name and tries each address in turn with
 * ConnectOne until one connects or the deadline passes. It then wraps the descriptor in a
 * TPosixConnection, whose Send and Receive each wait with WaitFor before the system call. TFd
 * closes the descriptor on every early return, and Release hands it over once the connection is
 * made.
 */
#include "persist/PosixHttpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tw {
namespace {

// Owns one socket descriptor.
class TFd {
 public:
  // -1 means nothing is owned; copying is deleted so each descriptor is closed exactly once.
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  // Gives up ownership so the destructor leaves the descriptor open for its new owner.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

using TClock = std::chrono::steady_clock;

// Waits until fd is ready for events; false once the deadline has passed.
bool WaitFor(int fd, short events, THttpDeadline deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    // Time left is rounded up to whole milliseconds and capped at 60 s per poll call; a passed
    // deadline gives a 0 timeout, so poll still checks once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    const int n = ::poll(&p, 1, int(std::clamp<std::int64_t>(left, 0, 60000)));
    if (n > 0) return true;
    // A timeout that ends before the deadline, because of the cap, loops again, and so does EINTR;
    // any other poll error returns false, which callers report as a timeout.
    if (n == 0 && TClock::now() >= deadline) return false;
    if (n < 0 && errno != EINTR) return false;
  }
}

class TPosixConnection : public IHttpConnection {
 public:
  explicit TPosixConnection(int fd) : fd_(fd) {}

  void Send(std::string_view data, THttpDeadline deadline) override {
    while (!data.empty()) {
      if (!WaitFor(fd_.Get(), POLLOUT, deadline)) throw THttpTimeout("the server does not take the request");
      // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE; a partial send loops
      // over the rest.
      const ssize_t n = ::send(fd_.Get(), data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        throw THttpError(std::string("send failed: ") + std::strerror(errno));
      }
      data.remove_prefix(std::size_t(n));
    }
  }

  std::size_t Receive(char* buffer, std::size_t max, THttpDeadline deadline) override {
    for (;;) {
      if (!WaitFor(fd_.Get(), POLLIN, deadline)) throw THttpTimeout("the server did not answer in time");
      const ssize_t n = ::recv(fd_.Get(), buffer, max, 0);
      // 0 is the peer's orderly close, passed up as the end of the connection.
      if (n >= 0) return std::size_t(n);
      if (errno == EINTR || errno == EAGAIN) continue;
      throw THttpError(std::string("receive failed: ") + std::strerror(errno));
    }
  }

 private:
  TFd fd_;
};

// One attempt at one resolved address; the connected descriptor or -1.
int ConnectOne(const addrinfo& a, THttpDeadline deadline) {
  // Non-blocking from the start, so connect returns EINPROGRESS and the wait can keep to the
  // deadline; CLOEXEC keeps the descriptor out of child processes.
  TFd fd(::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol));
  if (fd.Get() < 0) return -1;
  if (::connect(fd.Get(), a.ai_addr, a.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) return -1;
    // Writable means the attempt has finished; SO_ERROR tells whether it succeeded.
    if (!WaitFor(fd.Get(), POLLOUT, deadline)) return -1;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return -1;
  }
  // Requests are small and answered at once: no waiting to fill a packet.
  const int one = 1;
  ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Released only on success; every -1 return above closes the socket through TFd.
  return fd.Release();
}

}  // namespace

std::unique_ptr<IHttpConnection> TPosixHttpSocket::Connect(const std::string& host, std::uint16_t port,
                                                             THttpDeadline deadline) {
  addrinfo hints{};
  // Allows both IPv4 and IPv6 results, which are tried in the order the resolver returns them.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
    throw THttpError("cannot resolve " + host + ": " + ::gai_strerror(rc));
  // Every address the name has shares the request's time.
  int fd = -1;
  // Stops at the first address that connects and moves on after each failure.
  for (const addrinfo* a = found; a && fd < 0 && TClock::now() < deadline; a = a->ai_next) fd = ConnectOne(*a, deadline);
  ::freeaddrinfo(found);
  if (fd >= 0) return std::make_unique<TPosixConnection>(fd);
  // A passed deadline is reported as THttpTimeout; any other failure, such as every address
  // refusing, as a plain THttpError.
  if (TClock::now() >= deadline) throw THttpTimeout("no connection to " + host + ":" + service + " in time");
  throw THttpError("cannot connect to " + host + ":" + service);
}

}  // namespace tw
