/*
 * Turns an http address into a request and runs it over one reusable connection. Get parses the
 * address, sets one deadline from the time limit and calls Exchange, which sends the request
 * carrying this server's cookies and reads the reply with ReadHttpReply. Get then drops the
 * connection unless the reply allows keeping it, stores Set-Cookie values under the same host:port
 * key that CookieHeader reads, and maps the status to a body or a THttpProtocolError. connection_
 * and connectedTo_ carry over between calls, and a request to another host:port closes the old
 * connection first.
 */
#include "persist/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tw {
namespace {

// Once a jar holds 50 names, new names are ignored but existing ones can still be overwritten.
constexpr std::size_t kMaxCookiesPerServer = 50;
// A Set-Cookie value longer than this is skipped whole, not cut short.
constexpr std::size_t kMaxCookieLength = 4096;

// Casts to unsigned char so bytes above 127 never reach tolower as negative values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips spaces only, not tabs, from both ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The only characters a host may hold; a bracketed IPv6 literal does not pass this set.
bool HostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

}  // namespace

// Port 80 is left out: host "srv" on port 8080 gives "srv:8080", on port 80 just "srv".
std::string TUrl::HostHeader() const { return port == 80 ? host : host + ":" + std::to_string(port); }

// An address with no scheme is taken as http, and the scheme is matched in any case.
TUrl ParseUrl(std::string_view url) {
  TUrl parsed;
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    const std::string protocol = Lower(url.substr(0, scheme));
    if (protocol == "https") throw THttpError("https is not supported: this client has no TLS");
    if (protocol != "http") throw THttpError("unknown protocol " + protocol);
    url.remove_prefix(scheme + 3);
  }
  // The host part ends at the first '/' or '?', so "srv?x=1" gets target "?x=1", which becomes
  // "/?x=1" below.
  const std::size_t slash = url.find_first_of("/?");
  std::string_view authority = url.substr(0, slash);
  parsed.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (parsed.target.front() == '?') parsed.target.insert(0, "/");
  // rfind takes the last colon, so everything after it must be a decimal port from 1 to 65535; an
  // empty port, "0" or "70000" all throw.
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535)
      throw THttpError("bad port in address");
    parsed.port = std::uint16_t(port);
    authority = authority.substr(0, colon);
  }
  if (authority.empty() || !std::all_of(authority.begin(), authority.end(), HostCharacter))
    throw THttpError("bad host in address");
  // The target goes on the request line as it stands: nothing in it may break that line.
  for (char c : parsed.target)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) throw THttpError("bad character in address");
  parsed.host = std::string(authority);
  return parsed;
}

// The request ends with the empty line that closes the header block; no body follows.
std::string BuildGetRequest(const TUrl& url, const std::string& cookies) {
  std::string request = "GET " + url.target + " HTTP/1.1\r\n";
  request += "Content-Type: text/html\r\n";
  request += "Host: " + url.HostHeader() + "\r\n";
  request += "Accept: text/html, */*\r\n";
  request += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookies.empty()) request += "Cookie: " + cookies + "\r\n";
  request += "\r\n";
  return request;
}

std::string TIdHTTP::Get(const std::string& address) {
  const TUrl url = ParseUrl(address);
  // The port is always included, even 80, so "srv" and "srv:80" share one key for both the kept
  // connection and the cookie jar.
  const std::string server = url.host + ":" + std::to_string(url.port);
  // One deadline covers the whole call, including a second connection made by Exchange.
  const THttpDeadline deadline = std::chrono::steady_clock::now() + timeLimit_;
  THttpReply reply;
  try {
    reply = Exchange(url, server, deadline);
  } catch (...) {
    // A connection in an unknown state is never reused.
    connection_.reset();
    throw;
  }
  if (!reply.keepAlive) connection_.reset();
  // Runs after a complete reply, so cookies are kept even when the status then throws below.
  StoreCookies(reply, server);
  // 2xx returns the body and 304 an empty string; other 3xx, 401, 407 and every remaining status
  // throw. No 1xx gets here because ReadHttpReply skips them.
  if (reply.status >= 200 && reply.status < 300) return reply.body;
  if (reply.status == 304) return {};
  if (reply.status >= 300 && reply.status < 400) throw THttpProtocolError(reply.status, "redirect not followed");
  if (reply.status == 401 || reply.status == 407) throw THttpProtocolError(reply.status, reply.reason);
  // Uses the body as the error text when there is one, otherwise the reason phrase.
  throw THttpProtocolError(reply.status, reply.body.empty() ? reply.reason : reply.body);
}

THttpReply TIdHTTP::Exchange(const TUrl& url, const std::string& server, THttpDeadline deadline) {
  // The request is built once, before choosing a connection, so a retry sends the same bytes with
  // the same cookies.
  const std::string request = BuildGetRequest(url, CookieHeader(server));
  if (connection_ && connectedTo_ != server) connection_.reset();
  if (connection_) {
    TReplyReader reader(*connection_, deadline);
    try {
      connection_->Send(request, deadline);
      return ReadHttpReply(reader);
    } catch (const THttpTimeout&) {
      // A server that is slow on the kept connection would be as slow on a new one.
      throw;
    } catch (const THttpError&) {
      // A kept connection that the server closed while idle ends (or breaks) before a single
      // byte of reply; anything after that is the server's answer, and a bad one.
      if (reader.Started()) throw;
    }
    // Reached only when the kept connection failed before any reply byte. The retry below uses
    // what is left of the same deadline and is not caught here, so its errors reach Get.
    connection_.reset();
  }
  connection_ = socket_.Connect(url.host, url.port, deadline);
  connectedTo_ = server;
  connection_->Send(request, deadline);
  TReplyReader reader(*connection_, deadline);
  return ReadHttpReply(reader);
}

void TIdHTTP::StoreCookies(const THttpReply& reply, const std::string& server) {
  // operator[] creates an empty jar even when the reply sets no cookies; CookieHeader turns an
  // empty jar into no header.
  auto& jar = cookies_[server];
  for (const auto& [name, value] : reply.headers) {
    if (Lower(name) != "set-cookie" || value.size() > kMaxCookieLength) continue;
    // name=value before the first ';'; the attributes are not needed for one server.
    const std::string_view pair = Trim(std::string_view(value).substr(0, value.find(';')));
    const std::size_t equals = pair.find('=');
    // A missing '=' or an empty name (a leading '=') skips the header.
    if (equals == 0 || equals == std::string_view::npos) continue;
    const std::string key(Trim(pair.substr(0, equals)));
    const std::string_view content = Trim(pair.substr(equals + 1));
    // Nothing that could end the Cookie line or split it goes back to the server.
    const bool clean = std::none_of(content.begin(), content.end(), [](char c) {
      return static_cast<unsigned char>(c) < ' ' || c == ';' || c == 0x7f;
    }) && std::none_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ';'; });
    if (!clean) continue;
    // A new name past the cap is dropped, while an existing name is replaced; within one reply the
    // last Set-Cookie for a name wins.
    if (jar.size() >= kMaxCookiesPerServer && !jar.count(key)) continue;
    jar[key] = std::string(content);
  }
}

std::string TIdHTTP::CookieHeader(const std::string& server) const {
  const auto found = cookies_.find(server);
  if (found == cookies_.end()) return {};
  std::string header;
  // Names come out in map order, sorted rather than in the order they were set: b=2 set before a=1
  // still gives "a=1; b=2".
  for (const auto& [name, value] : found->second) {
    if (!header.empty()) header += "; ";
    header += name + "=" + value;
  }
  return header;
}

}  // namespace tw
