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
// There is no TLS: an https address fails at once.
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
  // The socket must outlive the client.
  explicit TIdHTTP(IHttpSocket& socket) : socket_(socket) {}

  // Fetches url and returns the body, one character per byte. Throws THttpError (a
  // THttpProtocolError for a status that is not success); no partial body is returned.
  std::string Get(const std::string& url);

 private:
  // Sends the request on the open connection (opened first when there is none) and reads the
  // reply; a kept connection the server has closed meanwhile is opened afresh once.
  THttpReply Exchange(const TUrl& url, const std::string& server);
  void StoreCookies(const THttpReply& reply, const std::string& server);
  std::string CookieHeader(const std::string& server) const;

  IHttpSocket& socket_;
  std::unique_ptr<IHttpConnection> connection_;
  std::string connectedTo_;  // host:port of connection_
  std::map<std::string, std::map<std::string, std::string>> cookies_;  // per host:port
};

}  // namespace tw
