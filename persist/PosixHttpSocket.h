#pragma once
// The real HTTP socket: TCP over POSIX sockets. Every wait (connecting to each of the name's
// addresses, sending, each read of the reply) ends at the deadline the client gives for the
// whole request, so a server that accepts and then stays silent, or answers a byte at a time,
// fails the request instead of freezing the game.
#include "persist/HttpSocket.h"

namespace tw {

class TPosixHttpSocket : public IHttpSocket {
 public:
  std::unique_ptr<IHttpConnection> Connect(const std::string& host, std::uint16_t port,
                                           THttpDeadline deadline) override;
};

}  // namespace tw
