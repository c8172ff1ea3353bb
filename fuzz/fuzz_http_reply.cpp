// A score server's reply is untrusted: the reader must refuse anything malformed or over its
// bounds with THttpError, never read out of bounds, and never hand back more than it allows.
// The input arrives in pieces of varying size, as from a real socket.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/HttpReply.h"
#include "persist/WorldScores.h"

namespace {

// Serves the fuzzer's bytes in pieces whose sizes the first byte chooses.
class TBytesConnection : public tw::IHttpConnection {
 public:
  TBytesConnection(const std::uint8_t* data, std::size_t size, std::size_t piece)
      : data_(data), size_(size), piece_(piece) {}
  void Send(std::string_view, tw::THttpDeadline) override {}
  std::size_t Receive(char* buffer, std::size_t max, tw::THttpDeadline) override {
    const std::size_t n = std::min({max, piece_, size_ - at_});
    std::copy(data_ + at_, data_ + at_ + n, buffer);
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0, piece_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TBytesConnection connection(data + 1, size - 1, std::size_t(data[0]) + 1);
  tw::TReplyReader reader(connection, tw::THttpDeadline::max());
  try {
    const tw::THttpReply reply = tw::ReadHttpReply(reader);
    if (reply.body.size() > tw::kMaxReplyBody || reply.headers.size() > tw::kMaxReplyHeaders) std::abort();
    if (reply.status < 200 || reply.status > 999) std::abort();
    // What the game does with a server check's body.
    (void)tw::ServerCheckPassed(reply.body);
    (void)tw::CutToken(reply.body);
  } catch (const tw::THttpError&) {
  }
  return 0;
}
