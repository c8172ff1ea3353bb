#pragma once
// TIdHTTP: the game's one HTTP client, a plain HTTP/1.1 GET with a fixed header set, cookies
// kept per server and the connection kept open between requests to the same server.
//
// What goes on the wire, in this order:
//   GET <path and query as given> HTTP/1.1
//   Content-Type: text/html
//   Host: <host>            (host:port when the port is not 80)
//   Accept: text/html, */*
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
//   Cookie: a=1; b=2        (only when this server set cookies)
//   <empty line>
// Redirects are not followed and there are no credentials: only 2xx (and 304) succeed.
// Each Get has a time limit in all (10 s in the game): connecting, sending and the whole reply,
// a second try on a fresh connection included.
// There is no TLS: an https address fails at once.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "persist/HttpReply.h"
#include "persist/HttpSocket.h"

namespace tw {

// A split http address.
struct TUrl {
  std::string host;
  std::uint16_t port = 80;
  std::string target;  // path and query as they stand, "/" when the address has none

  // The Host header's value: the bare host on port 80, otherwise host:port.
  std::string HostHeader() const;
};

// Splits an address; throws THttpError for https, another protocol or a malformed address.
TUrl ParseUrl(std::string_view url);

// The request's bytes; cookies is the Cookie header's value, empty for none.
std::string BuildGetRequest(const TUrl& url, const std::string& cookies);

class TIdHTTP {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{10000};

  // The socket must outlive the client. timeLimit is each request's time in all.
  explicit TIdHTTP(IHttpSocket& socket, std::chrono::milliseconds timeLimit = kDefaultTimeLimit)
      : socket_(socket), timeLimit_(timeLimit) {}

  // Fetches url and returns the body, one character per byte. Throws THttpError (a
  // THttpProtocolError for a status that is not success, a THttpTimeout when the time limit
  // ran out); no partial body is returned.
  std::string Get(const std::string& url);

 private:
  // Sends the request on the open connection (opened first when there is none) and reads the
  // reply by the deadline. A kept connection the server closed before the first byte of the
  // reply is opened afresh once; one that stayed silent is not.
  THttpReply Exchange(const TUrl& url, const std::string& server, THttpDeadline deadline);
  void StoreCookies(const THttpReply& reply, const std::string& server);
  std::string CookieHeader(const std::string& server) const;

  IHttpSocket& socket_;
  std::chrono::milliseconds timeLimit_;
  std::unique_ptr<IHttpConnection> connection_;
  std::string connectedTo_;  // host:port of connection_
  std::map<std::string, std::map<std::string, std::string>> cookies_;  // per host:port
};

}  // namespace tw
