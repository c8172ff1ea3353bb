/*
 * Turns the text of an address box into an IPv4 address in network byte order. ResolveHostAddress
 * trims blanks and lets ClassifyHostText pick the path. A digits-and-dots text is parsed by
 * ParseIpv4Address. A name goes to LookUp on a detached thread, and the caller waits a bounded
 * time for the promise it fulfils.
 */
#include "net/HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace tw {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Asks the resolver for IPv4 datagram addresses only and keeps the first result; s_addr is already
// in network byte order, so it is returned as it is.
std::optional<std::uint32_t> LookUp(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return std::nullopt;
  std::uint32_t host = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(res);
  return host;
}

}  // namespace

HostTextKind ClassifyHostText(std::string_view text) {
  if (text.empty()) return HostTextKind::Invalid;
  bool letters = false;
  for (char c : text) {
    if (IsLetter(c)) {
      letters = true;
    } else if (!IsDigit(c) && c != '.' && c != '-') {
      return HostTextKind::Invalid;
    }
  }
  if (letters) return HostTextKind::Name;
  // No letters: a '-' cannot be part of a numeric address.
  return text.find('-') == std::string_view::npos ? HostTextKind::Numeric : HostTextKind::Invalid;
}

std::optional<std::uint32_t> ParseIpv4Address(std::string_view text) {
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t i = 0;
  for (;;) {
    std::uint32_t part = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      part = part * 10 + static_cast<std::uint32_t>(text[i] - '0');
      if (part > 255) return std::nullopt;
      ++i;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    value = (value << 8) | part;
    ++parts;
    if (i == text.size()) break;
    // A fifth part or any sign but a dot ends the parse; a trailing dot fails on the next pass for
    // want of digits.
    if (text[i] != '.' || parts == 4) return std::nullopt;
    ++i;
  }
  if (parts != 4) return std::nullopt;
  return htonl(value);
}

std::optional<std::uint32_t> ResolveHostAddress(const std::string& text, int timeoutMs) {
  const std::string_view trimmed = Trim(text);
  switch (ClassifyHostText(trimmed)) {
    case HostTextKind::Numeric:
      return ParseIpv4Address(trimmed);
    case HostTextKind::Invalid:
      return std::nullopt;
    case HostTextKind::Name:
      break;
  }
  // The lookup runs on a thread of its own that may outlive the wait: it shares only the
  // promise it fulfils.
  auto promise = std::make_shared<std::promise<std::optional<std::uint32_t>>>();
  auto answer = promise->get_future();
  std::thread([promise, name = std::string(trimmed)] { promise->set_value(LookUp(name)); }).detach();
  if (answer.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
    return std::nullopt;
  return answer.get();
}

}  // namespace tw
