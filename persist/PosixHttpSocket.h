#pragma once
// The real HTTP socket: TCP over POSIX sockets, with a time limit on connecting and one on each
// request (sending it and reading the whole reply), so a server that accepts and then stays
// silent, or answers a byte at a time, fails the request instead of freezing the game.
#include "persist/HttpSocket.h"

namespace tw {

class TPosixHttpSocket : public IHttpSocket {
 public:
  static constexpr int kDefaultTimeoutMs = 10000;
  explicit TPosixHttpSocket(int timeoutMs = kDefaultTimeoutMs) : timeoutMs_(timeoutMs) {}
  std::unique_ptr<IHttpConnection> Connect(const std::string& host, std::uint16_t port) override;

 private:
  int timeoutMs_;
};

}  // namespace tw
