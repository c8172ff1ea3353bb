#pragma once
// The real HTTP socket: TCP over POSIX sockets, with a time limit on connecting, on every
// write and on every wait for the server to say something, so a server that accepts and then
// stays silent fails the request instead of freezing the game.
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
