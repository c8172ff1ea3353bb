#pragma once
// HostAddress: how a typed host address becomes an IPv4 address. The address box invites
// leading zeros ("192.168.001.010"), which the C library would read as octal, and a half-typed
// address must never start a name lookup that blocks. So a text of digits and dots is read here
// as four decimal parts and nothing else; only a text with letters is a host name, and its
// lookup waits a bounded time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

enum class HostTextKind { Numeric, Name, Invalid };

// Numeric: only digits and dots. Name: letters, digits, '-' and '.', with at least one letter.
// Invalid: anything else (empty, spaces inside, other signs).
HostTextKind ClassifyHostText(std::string_view text);

// Four decimal parts of 0..255 separated by dots, leading zeros allowed; the result is in
// network byte order. nullopt for anything else.
std::optional<std::uint32_t> ParseIpv4Address(std::string_view text);

// A numeric text is parsed, never looked up; a name is looked up, waiting at most timeoutMs
// (a lookup still running then is abandoned). Surrounding blanks are ignored. nullopt when the
// text names no IPv4 address.
std::optional<std::uint32_t> ResolveHostAddress(const std::string& text, int timeoutMs);

}  // namespace tw
