#pragma once
// The HTTP client's way out of the process: a byte stream to one server. The real one is a
// POSIX TCP socket (PosixHttpSocket.h); TNoHttpSocket is the headless one that has no network.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tw {

// Every failure of a request: no connection, a broken or hostile reply, a status that is not
// success. The caller reports it in its own words.
class THttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The request ran out of time: the server was too slow, not gone. A kept connection that timed
// out is not tried again, as a second try would only double the wait.
class THttpTimeout : public THttpError {
 public:
  using THttpError::THttpError;
};

// The moment by which a whole request (connecting, sending, the last byte of its reply) ends.
using THttpDeadline = std::chrono::steady_clock::time_point;

// A status that is not success, with the server's code and its text (the body).
class THttpProtocolError : public THttpError {
 public:
  THttpProtocolError(int code, std::string text)
      : THttpError("HTTP " + std::to_string(code) + ": " + text), code(code), text(std::move(text)) {}
  int code;
  std::string text;
};

// One open connection; the owner closes it by destroying it.
class IHttpConnection {
 public:
  virtual ~IHttpConnection() = default;
  // Writes all of data; throws THttpError when the connection breaks, THttpTimeout when the
  // deadline passes first.
  virtual void Send(std::string_view data, THttpDeadline deadline) = 0;
  // Reads what has arrived, at most max bytes, waiting for at least one; 0 means the server
  // closed the connection. Throws THttpError when it breaks, THttpTimeout when nothing has
  // come by the deadline.
  virtual std::size_t Receive(char* buffer, std::size_t max, THttpDeadline deadline) = 0;
};

class IHttpSocket {
 public:
  virtual ~IHttpSocket() = default;
  // Opens a connection to host:port; throws THttpError when that fails, THttpTimeout when it
  // is not open by the deadline.
  virtual std::unique_ptr<IHttpConnection> Connect(const std::string& host, std::uint16_t port,
                                                   THttpDeadline deadline) = 0;
};

// No network: every connection fails. Games in tests use it unless they are given a real one.
class TNoHttpSocket : public IHttpSocket {
 public:
  std::unique_ptr<IHttpConnection> Connect(const std::string& host, std::uint16_t, THttpDeadline) override {
    throw THttpError("no network to reach " + host);
  }
};

}  // namespace tw
