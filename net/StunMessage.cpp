// Wire format (RFC 5389/8489 for STUN, RFC 5766/8656 for TURN); every number is big-endian.
//
//   header, 20 bytes:
//     u16 type     top two bits 0; method M0..M11 and class C0,C1 interleaved as
//                  M11..M7 C1 M6..M4 C0 M3..M0 (class 0 request, 1 indication,
//                  2 success response, 3 error response)
//     u16 length   bytes of attributes after the header, a multiple of 4
//     u32 cookie   0x2112A442
//     12 bytes     transaction id
//   then attributes, each:
//     u16 type, u16 length (of the value, padding not counted), value, then 0..3 bytes of
//     padding to a multiple of 4 (any content, ignored)
//
//   attribute values we speak:
//     MAPPED-ADDRESS 0x0001          u8 0, u8 family (1 = IPv4), u16 port, u32 address
//     XOR-MAPPED-ADDRESS 0x0020,     the same, port xor the cookie's top 16 bits, address xor
//     XOR-PEER-ADDRESS 0x0012,       the cookie (family 2, IPv6, is refused: we speak IPv4)
//     XOR-RELAYED-ADDRESS 0x0016
//     USERNAME 0x0006                UTF-8, at most 512 bytes
//     REALM 0x0014, NONCE 0x0015,    UTF-8, at most 763 bytes
//     SOFTWARE 0x8022
//     ERROR-CODE 0x0009              u16 0, u8 class (3..6, low 3 bits), u8 number (0..99),
//                                    reason UTF-8 (at most 763 bytes)
//     CHANNEL-NUMBER 0x000C          u16 channel (0x4000..0x7FFF), u16 0
//     LIFETIME 0x000D                u32 seconds
//     DATA 0x0013                    bytes
//     REQUESTED-TRANSPORT 0x0019     u8 protocol (17 = UDP), 3 bytes 0
//     DONT-FRAGMENT 0x001A           empty
//     MESSAGE-INTEGRITY 0x0008       20 bytes: HMAC-SHA1 under the key over the message up to
//                                    this attribute, with the header's length counting up to
//                                    the end of this attribute. Attributes after it other than
//                                    FINGERPRINT are ignored.
//     FINGERPRINT 0x8028             u32: CRC-32 of the message up to this attribute, xor
//                                    0x5354554E; always the last attribute
//   Other attribute types below 0x8000 must be understood by the receiver; they are listed in
//   StunMessage::unknownRequired. Types from 0x8000 up may be ignored.
//
//   The long-term key is MD5(username ":" realm ":" password).
#include "net/StunMessage.h"

#include <sys/random.h>

#include <stdexcept>

#include "net/StunHashes.h"

namespace tw {
namespace {

constexpr std::uint32_t kFingerprintXor = 0x5354554E;
constexpr std::size_t kMaxUsername = 512;
constexpr std::size_t kMaxText = 763;

std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] << 8 | b[at + 1]);
}
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
         b[at + 3];
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, std::uint16_t(v >> 16));
  Put16(out, std::uint16_t(v));
}
void Set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = std::uint8_t(v >> 8);
  out[at + 1] = std::uint8_t(v);
}

std::uint16_t MessageType(StunMethod method, StunClass kind) {
  const unsigned m = unsigned(method), c = unsigned(kind);
  return std::uint16_t((m & 0x000F) | (m & 0x0070) << 1 | (m & 0x0F80) << 2 | (c & 1) << 4 | (c & 2) << 7);
}

bool KnownMethod(unsigned m) {
  switch (StunMethod(m)) {
    case StunMethod::Binding:
    case StunMethod::Allocate:
    case StunMethod::Refresh:
    case StunMethod::Send:
    case StunMethod::Data:
    case StunMethod::CreatePermission:
    case StunMethod::ChannelBind:
      return true;
  }
  return false;
}

bool ValidChannel(std::uint16_t channel) { return channel >= 0x4000 && channel <= 0x7FFF; }

// ---- encoding

void PutAttribute(std::vector<std::uint8_t>& out, std::uint16_t type, std::span<const std::uint8_t> value) {
  if (value.size() > 0xFFFF - 3) throw std::invalid_argument("STUN attribute too long");
  Put16(out, type);
  Put16(out, std::uint16_t(value.size()));
  out.insert(out.end(), value.begin(), value.end());
  while (out.size() % 4 != 0) out.push_back(0);
}

void PutText(std::vector<std::uint8_t>& out, std::uint16_t type, const std::optional<std::string>& text,
             std::size_t max) {
  if (!text) return;
  if (text->size() > max) throw std::invalid_argument("STUN text attribute over its bound");
  PutAttribute(out, type, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}

void PutAddress(std::vector<std::uint8_t>& out, std::uint16_t type, const std::optional<StunAddress>& a,
                bool xored) {
  if (!a) return;
  const std::uint16_t port = xored ? std::uint16_t(a->port ^ (kStunMagicCookie >> 16)) : a->port;
  const std::uint32_t ip = xored ? a->ip ^ kStunMagicCookie : a->ip;
  const std::uint8_t value[8] = {0, 1, std::uint8_t(port >> 8), std::uint8_t(port), std::uint8_t(ip >> 24),
                                 std::uint8_t(ip >> 16), std::uint8_t(ip >> 8), std::uint8_t(ip)};
  PutAttribute(out, type, value);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint32_t v) {
  const std::uint8_t value[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
  PutAttribute(out, type, value);
}

// ---- decoding

struct TDecodeError {
  const char* why;
};

[[noreturn]] void Refuse(const char* why) { throw TDecodeError{why}; }

StunAddress ReadAddress(std::span<const std::uint8_t> v, bool xored) {
  if (v.size() < 4) Refuse("address attribute too short");
  if (v[1] == 2) Refuse("IPv6 address (only IPv4 is spoken)");
  if (v[1] != 1) Refuse("unknown address family");
  if (v.size() != 8) Refuse("IPv4 address attribute not 8 bytes");
  StunAddress a{Get32(v, 4), Get16(v, 2)};
  if (xored) {
    a.port ^= std::uint16_t(kStunMagicCookie >> 16);
    a.ip ^= kStunMagicCookie;
  }
  return a;
}

std::string ReadText(std::span<const std::uint8_t> v, std::size_t max) {
  if (v.size() > max) Refuse("text attribute over its bound");
  return std::string(v.begin(), v.end());
}

std::uint32_t ReadU32(std::span<const std::uint8_t> v) {
  if (v.size() != 4) Refuse("32-bit attribute not 4 bytes");
  return Get32(v, 0);
}

StunErrorCode ReadError(std::span<const std::uint8_t> v) {
  if (v.size() < 4) Refuse("ERROR-CODE too short");
  if (v.size() > 4 + kMaxText) Refuse("ERROR-CODE reason over its bound");
  const int cls = v[2] & 0x07, number = v[3];
  if (cls < 3 || cls > 6 || number > 99) Refuse("ERROR-CODE out of range");
  return StunErrorCode{cls * 100 + number, std::string(v.begin() + 4, v.end())};
}

void ReadAttribute(StunMessage& m, std::uint16_t type, std::span<const std::uint8_t> v) {
  using namespace stun_attr;
  auto once = [](auto& field, auto value) {
    if (!field) field = std::move(value);  // only the first of a repeated attribute counts
  };
  switch (type) {
    case MappedAddress: return once(m.mapped, ReadAddress(v, false));
    case XorMappedAddress: return once(m.xorMapped, ReadAddress(v, true));
    case XorPeerAddress: return once(m.xorPeer, ReadAddress(v, true));
    case XorRelayedAddress: return once(m.xorRelayed, ReadAddress(v, true));
    case Username: return once(m.username, ReadText(v, kMaxUsername));
    case Realm: return once(m.realm, ReadText(v, kMaxText));
    case Nonce: return once(m.nonce, ReadText(v, kMaxText));
    case Software: return once(m.software, ReadText(v, kMaxText));
    case ErrorCode: return once(m.error, ReadError(v));
    case Lifetime: return once(m.lifetime, ReadU32(v));
    case Data: return once(m.data, std::vector<std::uint8_t>(v.begin(), v.end()));
    case ChannelNumber: {
      const std::uint16_t channel = std::uint16_t(ReadU32(v) >> 16);
      if (!ValidChannel(channel)) Refuse("channel number outside 0x4000..0x7FFF");
      return once(m.channel, channel);
    }
    case RequestedTransport:
      if (v.size() != 4) Refuse("REQUESTED-TRANSPORT not 4 bytes");
      return once(m.requestedTransport, v[0]);
    case DontFragment:
      if (!v.empty()) Refuse("DONT-FRAGMENT not empty");
      m.dontFragment = true;
      return;
    case UnknownAttributes:
      if (v.size() % 2 != 0) Refuse("UNKNOWN-ATTRIBUTES of odd length");
      return;
    default:
      if (type < 0x8000) m.unknownRequired.push_back(type);
  }
}

StunMessage Decode(std::span<const std::uint8_t> b) {
  if (b.size() < kStunHeaderSize) Refuse("shorter than a STUN header");
  const std::uint16_t type = Get16(b, 0);
  if (type & 0xC000) Refuse("not a STUN message");
  const std::size_t length = Get16(b, 2);
  if (length % 4 != 0) Refuse("length not a multiple of 4");
  if (kStunHeaderSize + length != b.size()) Refuse("length does not match the datagram");
  if (Get32(b, 4) != kStunMagicCookie) Refuse("wrong magic cookie");

  StunMessage m;
  const unsigned method = (type & 0x000F) | (type & 0x00E0) >> 1 | (type & 0x3E00) >> 2;
  if (!KnownMethod(method)) Refuse("unknown method");
  m.method = StunMethod(method);
  m.kind = StunClass((type >> 4 & 1) | (type >> 7 & 2));
  if ((m.method == StunMethod::Send || m.method == StunMethod::Data) && m.kind != StunClass::Indication)
    Refuse("Send and Data are indications only");
  std::copy(b.begin() + 8, b.begin() + 20, m.transaction.begin());

  std::size_t at = kStunHeaderSize;
  while (at < b.size()) {
    if (m.hasFingerprint) Refuse("attribute after FINGERPRINT");
    const std::uint16_t attrType = Get16(b, at);
    const std::size_t attrLength = Get16(b, at + 2);
    const std::size_t padded = (attrLength + 3) & ~std::size_t(3);
    if (padded > b.size() - at - 4) Refuse("attribute overruns the message");
    const auto value = b.subspan(at + 4, attrLength);
    if (attrType == stun_attr::Fingerprint) {
      if (attrLength != 4) Refuse("FINGERPRINT not 4 bytes");
      if ((Crc32(b.first(at)) ^ kFingerprintXor) != Get32(value, 0)) Refuse("wrong FINGERPRINT");
      m.hasFingerprint = true;
    } else if (m.integrityAt) {
      // Anything between MESSAGE-INTEGRITY and FINGERPRINT is not covered by the integrity:
      // it is skipped, not believed.
    } else if (attrType == stun_attr::MessageIntegrity) {
      if (attrLength != 20) Refuse("MESSAGE-INTEGRITY not 20 bytes");
      m.integrityAt = at;
    } else {
      ReadAttribute(m, attrType, value);
    }
    at += 4 + padded;
  }
  return m;
}

}  // namespace

std::array<std::uint8_t, 16> StunLongTermKey(const std::string& username, const std::string& realm,
                                             const std::string& password) {
  const std::string text = username + ":" + realm + ":" + password;
  return Md5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> EncodeStun(const StunMessage& m, std::span<const std::uint8_t> key, bool fingerprint) {
  using namespace stun_attr;
  if ((m.method == StunMethod::Send || m.method == StunMethod::Data) && m.kind != StunClass::Indication)
    throw std::invalid_argument("Send and Data are indications only");
  std::vector<std::uint8_t> out;
  Put16(out, MessageType(m.method, m.kind));
  Put16(out, 0);  // length, set below
  Put32(out, kStunMagicCookie);
  out.insert(out.end(), m.transaction.begin(), m.transaction.end());

  PutText(out, Username, m.username, kMaxUsername);
  PutText(out, Nonce, m.nonce, kMaxText);
  PutText(out, Realm, m.realm, kMaxText);
  PutText(out, Software, m.software, kMaxText);
  if (m.error) {
    if (m.error->code < 300 || m.error->code > 699) throw std::invalid_argument("STUN error code out of range");
    if (m.error->reason.size() > kMaxText) throw std::invalid_argument("STUN error reason over its bound");
    std::vector<std::uint8_t> value = {0, 0, std::uint8_t(m.error->code / 100), std::uint8_t(m.error->code % 100)};
    value.insert(value.end(), m.error->reason.begin(), m.error->reason.end());
    PutAttribute(out, ErrorCode, value);
  }
  PutAddress(out, XorMappedAddress, m.xorMapped, true);
  PutAddress(out, MappedAddress, m.mapped, false);
  PutAddress(out, XorRelayedAddress, m.xorRelayed, true);
  PutAddress(out, XorPeerAddress, m.xorPeer, true);
  if (m.requestedTransport) PutU32(out, RequestedTransport, std::uint32_t(*m.requestedTransport) << 24);
  if (m.lifetime) PutU32(out, Lifetime, *m.lifetime);
  if (m.channel) {
    if (!ValidChannel(*m.channel)) throw std::invalid_argument("channel number outside 0x4000..0x7FFF");
    PutU32(out, ChannelNumber, std::uint32_t(*m.channel) << 16);
  }
  if (m.dontFragment) PutAttribute(out, DontFragment, {});
  if (m.data) PutAttribute(out, Data, *m.data);

  if (!key.empty()) {
    Set16(out, 2, std::uint16_t(out.size() - kStunHeaderSize + 24));
    const auto mac = HmacSha1(key, out);
    PutAttribute(out, MessageIntegrity, mac);
  }
  if (fingerprint) {
    Set16(out, 2, std::uint16_t(out.size() - kStunHeaderSize + 8));
    PutU32(out, Fingerprint, Crc32(out) ^ kFingerprintXor);
  }
  if (out.size() - kStunHeaderSize > 0xFFFF) throw std::invalid_argument("STUN message too long");
  Set16(out, 2, std::uint16_t(out.size() - kStunHeaderSize));
  return out;
}

std::optional<StunMessage> DecodeStun(std::span<const std::uint8_t> bytes, std::string* why) {
  try {
    return Decode(bytes);
  } catch (const TDecodeError& e) {
    if (why) *why = e.why;
    return std::nullopt;
  }
}

bool StunIntegrityMatches(std::span<const std::uint8_t> bytes, const StunMessage& decoded,
                          std::span<const std::uint8_t> key) {
  if (!decoded.integrityAt) return false;
  const std::size_t at = *decoded.integrityAt;
  if (at < kStunHeaderSize || at + 24 > bytes.size()) return false;
  std::vector<std::uint8_t> covered(bytes.begin(), bytes.begin() + at);
  Set16(covered, 2, std::uint16_t(at - kStunHeaderSize + 24));
  const auto mac = HmacSha1(key, covered);
  std::uint8_t diff = 0;  // compared in full, whatever differs first
  for (std::size_t i = 0; i < mac.size(); ++i) diff |= std::uint8_t(mac[i] ^ bytes[at + 4 + i]);
  return diff == 0;
}

StunTransactionId NewStunTransactionId() {
  StunTransactionId id{};
  std::size_t got = 0;
  while (got < id.size()) {
    const ssize_t n = ::getrandom(id.data() + got, id.size() - got, 0);
    if (n > 0) got += std::size_t(n);
  }
  return id;
}

}  // namespace tw
