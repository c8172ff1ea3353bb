#pragma once
// StunMessage: the STUN and TURN messages the game speaks to learn its public address and to
// relay through a TURN server (coturn). IPv4 only. Encoding and a strict decoder; the wire
// format is described at the top of StunMessage.cpp.
//
// The decoder refuses anything that is not exactly well formed (header bits, lengths, padding
// lengths, attribute bounds and sizes, magic cookie, a wrong FINGERPRINT). It does not check
// MESSAGE-INTEGRITY (the caller knows the key: IntegrityMatches) nor that the transaction id is
// one the caller sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

inline constexpr std::uint32_t kStunMagicCookie = 0x2112A442;
inline constexpr std::size_t kStunHeaderSize = 20;

enum class StunMethod : std::uint16_t {
  Binding = 0x001,
  Allocate = 0x003,
  Refresh = 0x004,
  Send = 0x006,
  Data = 0x007,
  CreatePermission = 0x008,
  ChannelBind = 0x009,
};

enum class StunClass : std::uint8_t { Request = 0, Indication = 1, Success = 2, Error = 3 };

// Attribute types we read or write.
namespace stun_attr {
inline constexpr std::uint16_t MappedAddress = 0x0001;
inline constexpr std::uint16_t Username = 0x0006;
inline constexpr std::uint16_t MessageIntegrity = 0x0008;
inline constexpr std::uint16_t ErrorCode = 0x0009;
inline constexpr std::uint16_t UnknownAttributes = 0x000A;
inline constexpr std::uint16_t ChannelNumber = 0x000C;
inline constexpr std::uint16_t Lifetime = 0x000D;
inline constexpr std::uint16_t XorPeerAddress = 0x0012;
inline constexpr std::uint16_t Data = 0x0013;
inline constexpr std::uint16_t Realm = 0x0014;
inline constexpr std::uint16_t Nonce = 0x0015;
inline constexpr std::uint16_t XorRelayedAddress = 0x0016;
inline constexpr std::uint16_t RequestedTransport = 0x0019;
inline constexpr std::uint16_t DontFragment = 0x001A;
inline constexpr std::uint16_t XorMappedAddress = 0x0020;
inline constexpr std::uint16_t Software = 0x8022;
inline constexpr std::uint16_t Fingerprint = 0x8028;
}  // namespace stun_attr

// An IPv4 transport address, both parts in host byte order.
struct StunAddress {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  bool operator==(const StunAddress&) const = default;
};

struct StunErrorCode {
  int code = 0;  // 300..699
  std::string reason;
  bool operator==(const StunErrorCode&) const = default;
};

using StunTransactionId = std::array<std::uint8_t, 12>;

// IANA protocol number of UDP, the only transport we ask a relay for.
inline constexpr std::uint8_t kTurnTransportUdp = 17;

struct StunMessage {
  StunMethod method = StunMethod::Binding;
  StunClass kind = StunClass::Request;
  StunTransactionId transaction{};

  std::optional<std::string> username, realm, nonce, software;
  std::optional<StunErrorCode> error;
  std::optional<StunAddress> xorMapped, mapped, xorRelayed, xorPeer;
  std::optional<std::uint8_t> requestedTransport;
  std::optional<std::uint32_t> lifetime;  // seconds
  std::optional<std::uint16_t> channel;   // 0x4000..0x7FFF
  std::optional<std::vector<std::uint8_t>> data;
  bool dontFragment = false;

  // Filled by the decoder only.
  // Where MESSAGE-INTEGRITY starts in the decoded bytes, when the message carries one.
  std::optional<std::size_t> integrityAt;
  bool hasFingerprint = false;
  // Comprehension-required attribute types (below 0x8000) we do not know: a request carrying
  // any must be answered with 420, a response carrying any must be dropped.
  std::vector<std::uint16_t> unknownRequired;
};

// The key of the long-term credential mechanism: MD5(username ":" realm ":" password). The
// texts are used as given (no SASLprep): our usernames and passwords are ASCII.
std::array<std::uint8_t, 16> StunLongTermKey(const std::string& username, const std::string& realm,
                                             const std::string& password);

// The bytes of `message`. With a key, MESSAGE-INTEGRITY (HMAC-SHA1 under that key) follows the
// other attributes; with fingerprint, FINGERPRINT comes last. Attribute values over their RFC
// bounds, an error code outside 300..699 or a channel outside 0x4000..0x7FFF throw
// std::invalid_argument.
std::vector<std::uint8_t> EncodeStun(const StunMessage& message,
                                     std::span<const std::uint8_t> integrityKey = {},
                                     bool fingerprint = false);

// The message in `bytes` (one whole datagram), or nullopt with the reason in *why.
std::optional<StunMessage> DecodeStun(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

// Whether the MESSAGE-INTEGRITY of a message decoded from `bytes` was made with `key`. False when
// it carries none.
bool StunIntegrityMatches(std::span<const std::uint8_t> bytes, const StunMessage& decoded,
                          std::span<const std::uint8_t> key);

// A fresh random transaction id.
StunTransactionId NewStunTransactionId();

}  // namespace tw
