/*
 * Parses one HTTP/1.x reply from a TReplyReader, which buffers Receive calls on one connection and
 * hands out lines and byte runs. ReadHttpReply reads status lines and headers, skipping 1xx
 * replies, and decides keepAlive from the version and the Connection header. It then reads the
 * body chunked, by Content-Length, or up to the close. Each helper throws THttpError on malformed
 * input or when a limit is passed. The reader's position at_ is shared, so the steps must run in
 * this order on one reader.
 */
#include "persist/HttpReply.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tw {
namespace {

// Compares ASCII without case; strings of different length never match.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips both spaces and tabs.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// True when list (comma separated) holds token, in any case.
bool ListHas(std::string_view list, std::string_view token) {
  // For example "Keep-Alive, close" holds "close"; empty elements such as in "a,,b" simply do not
  // match.
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (SameText(Trim(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// "HTTP/1.x NNN reason": the version's minor digit, the code and the reason.
void ParseStatusLine(const std::string& line, THttpReply& reply, int& minor) {
  // At least "HTTP/1.x NNN" (12 characters) is needed, so reading the three digits below stays
  // inside the string; only versions 1.0 and 1.1 pass.
  if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || (line[7] != '0' && line[7] != '1') ||
      line[8] != ' ')
    throw THttpError("not an HTTP reply");
  minor = line[7] - '0';
  const char* digits = line.data() + 9;
  for (int i = 0; i < 3; ++i)
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) throw THttpError("bad status code");
  // "HTTP/1.1 204 No Content" gives status 204 and reason "No Content"; codes 000 to 099 are
  // rejected.
  reply.status = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
  if (reply.status < 100) throw THttpError("bad status code");
  // A 13th character must be the space before the reason, so "HTTP/1.1 2000" fails.
  if (line.size() > 12 && line[12] != ' ') throw THttpError("bad status line");
  reply.reason = line.size() > 13 ? line.substr(13) : std::string();
}

// Reads up to the empty line. Names keep their case and may repeat, values are trimmed, and the
// count is checked before a 101st header is stored.
void ReadHeaders(TReplyReader& reader, THttpReply& reply) {
  reply.headers.clear();
  for (;;) {
    std::string line = reader.ReadLine(kMaxReplyLine);
    if (line.empty()) return;
    if (reply.headers.size() == kMaxReplyHeaders) throw THttpError("too many header lines");
    const std::size_t colon = line.find(':');
    // A continuation line that starts with whitespace fails here or at the name check below.
    if (colon == 0 || colon == std::string::npos) throw THttpError("bad header line");
    const std::string_view name(line.data(), colon);
    if (name.find_first_of(" \t") != std::string_view::npos) throw THttpError("bad header name");
    reply.headers.emplace_back(std::string(name), std::string(Trim(std::string_view(line).substr(colon + 1))));
  }
}

// A decimal length no greater than max.
std::size_t ParseLength(std::string_view text, std::size_t max) {
  // from_chars on an unsigned type rejects a sign, and a value beyond size_t's range fails with an
  // error code instead of wrapping.
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw THttpError("bad Content-Length");
  if (value > max) throw THttpError("reply body too large");
  return value;
}

// Each chunk is a hex size line, the data and then an empty line. The size is checked against what
// is left of the body limit before reading, so the total never passes kMaxReplyBody.
void ReadChunkedBody(TReplyReader& reader, std::string& body) {
  for (;;) {
    std::string line = reader.ReadLine(kMaxReplyLine);
    // Chunk extensions after ';' are allowed and ignored.
    std::string_view size = Trim(std::string_view(line).substr(0, line.find(';')));
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), n, 16);
    if (size.empty() || ec != std::errc() || end != size.data() + size.size()) throw THttpError("bad chunk size");
    // Written as a subtraction so it cannot overflow, since body.size() never exceeds
    // kMaxReplyBody here.
    if (n > kMaxReplyBody - body.size()) throw THttpError("reply body too large");
    if (n == 0) break;
    reader.ReadExact(n, body);
    // Only the CR LF may follow the data; any bytes before it throw.
    if (!reader.ReadLine(2).empty()) throw THttpError("chunk not closed");
  }
  // Trailer lines up to the empty one, bounded like headers.
  for (std::size_t i = 0;; ++i) {
    // Trailer fields are read and thrown away, not added to headers. 100 trailer lines pass and a
    // 101st throws.
    if (reader.ReadLine(kMaxReplyLine).empty()) return;
    if (i == kMaxReplyHeaders) throw THttpError("too many trailer lines");
  }
}

}  // namespace

// Scans in order; the first match wins.
const std::string* THttpReply::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameText(key, name)) return &value;
  return nullptr;
}

// The buffer is compacted only when everything in it has been consumed, so unread bytes are kept
// and new ones are appended after them.
bool TReplyReader::Fill() {
  if (at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  }
  char chunk[4096];
  const std::size_t n = connection_.Receive(chunk, sizeof chunk, deadline_);
  // On the server's close started_ stays false, which lets Exchange tell an idle-closed kept
  // connection from a broken reply.
  if (n == 0) return false;
  started_ = true;
  buffer_.append(chunk, n);
  return true;
}

std::string TReplyReader::ReadLine(std::size_t max) {
  std::string line;
  for (;;) {
    const std::size_t end = buffer_.find('\n', at_);
    const std::size_t take = (end == std::string::npos ? buffer_.size() : end) - at_;
    // max + 1 leaves room for the CR that is stripped below; the exact limit is checked after
    // stripping.
    if (line.size() + take > max + 1) throw THttpError("reply line too long");
    line.append(buffer_, at_, take);
    if (end != std::string::npos) {
      at_ = end + 1;
      break;
    }
    at_ = buffer_.size();
    if (!Fill()) throw THttpError("connection closed in the middle of a reply");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > max) throw THttpError("reply line too long");
  return line;
}

// Takes bytes already buffered (for example read together with the headers) before asking for
// more.
void TReplyReader::ReadExact(std::size_t n, std::string& out) {
  while (n > 0) {
    if (at_ == buffer_.size() && !Fill()) throw THttpError("connection closed in the middle of a reply");
    const std::size_t take = std::min(n, buffer_.size() - at_);
    out.append(buffer_, at_, take);
    at_ += take;
    n -= take;
  }
}

// Ends only when the server closes. The min guard keeps the room-left sum from wrapping when out
// is already past max.
void TReplyReader::ReadToEnd(std::string& out, std::size_t max) {
  for (;;) {
    const std::size_t take = buffer_.size() - at_;
    if (take > max - std::min(max, out.size())) throw THttpError("reply body too large");
    out.append(buffer_, at_, take);
    at_ = buffer_.size();
    if (!Fill()) return;
  }
}

THttpReply ReadHttpReply(TReplyReader& reader) {
  THttpReply reply;
  // Every parsed status line overwrites minor, so only the final reply's version counts.
  int minor = 1;
  // interim counts the 1xx replies seen so far: 8 are skipped and a 9th throws.
  for (int interim = 0;; ++interim) {
    ParseStatusLine(reader.ReadLine(kMaxReplyLine), reply, minor);
    // ReadHeaders clears the previous list, so only the final reply's headers remain.
    ReadHeaders(reader, reply);
    if (reply.status >= 200) break;
    if (interim == kMaxInterimReplies) throw THttpError("too many interim replies");
  }

  const std::string* connection = reply.Header("Connection");
  // HTTP/1.1 keeps the connection unless Connection lists close; HTTP/1.0 closes it unless
  // Connection lists keep-alive.
  reply.keepAlive = minor == 1 ? !(connection && ListHas(*connection, "close"))
                               : (connection && ListHas(*connection, "keep-alive"));
  // These statuses have no body, even when a Content-Length is present.
  if (reply.status == 204 || reply.status == 304) return reply;

  const std::string* coding = reply.Header("Transfer-Encoding");
  const std::string* length = reply.Header("Content-Length");
  // Transfer-Encoding takes precedence over Content-Length. Only a lone "chunked" (any case) is
  // read; a list such as "gzip, chunked" throws.
  if (coding && !SameText(Trim(*coding), "identity")) {
    if (!SameText(Trim(*coding), "chunked")) throw THttpError("unknown transfer coding");
    ReadChunkedBody(reader, reply.body);
  } else if (length) {
    reader.ReadExact(ParseLength(Trim(*length), kMaxReplyBody), reply.body);
  } else {
    reader.ReadToEnd(reply.body, kMaxReplyBody);
    // A body that ends with the close leaves no connection to reuse.
    reply.keepAlive = false;
  }
  return reply;
}

}  // namespace tw
