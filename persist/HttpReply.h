#pragma once
// Reading an HTTP/1.1 reply from a server we do not trust. Everything is bounded: a status or
// header line, the number of header lines, a chunk size and the whole body; anything outside
// the bounds, or not well formed, fails the request with THttpError and returns nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persist/HttpSocket.h"

namespace tw {

inline constexpr std::size_t kMaxReplyLine = 8192;
inline constexpr std::size_t kMaxReplyHeaders = 100;
inline constexpr std::size_t kMaxReplyBody = 1024 * 1024;
// Interim (1xx) replies tolerated before the real one.
inline constexpr int kMaxInterimReplies = 8;

struct THttpReply {
  int status = 0;
  std::string reason;
  // Names as sent; look them up with Header(), which ignores case.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // False when the server closes the connection after this reply.
  bool keepAlive = false;

  // The first header of that name (any case), or nullptr.
  const std::string* Header(std::string_view name) const;
};

// Buffered reading from a connection until the request's deadline; counts nothing, the reply
// reader sets the limits.
class TReplyReader {
 public:
  TReplyReader(IHttpConnection& connection, THttpDeadline deadline) : connection_(connection), deadline_(deadline) {}
  // One line without its CR LF (a bare LF ends it too); throws past max bytes or at the end.
  std::string ReadLine(std::size_t max);
  // Exactly n bytes appended to out; throws when the connection ends first.
  void ReadExact(std::size_t n, std::string& out);
  // Everything up to the end of the connection appended to out; throws past max bytes in out.
  void ReadToEnd(std::string& out, std::size_t max);
  // True once any byte has been read.
  bool Started() const { return started_; }

 private:
  // Refills the buffer; false at the end of the connection.
  bool Fill();

  IHttpConnection& connection_;
  THttpDeadline deadline_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool started_ = false;
};

// Reads one whole reply to a GET (interim 100 replies skipped). The body is read for every
// status but 1xx, 204 and 304.
THttpReply ReadHttpReply(TReplyReader& reader);

}  // namespace tw
