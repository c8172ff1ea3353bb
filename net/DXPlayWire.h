#pragma once
// Encoding and decoding of everything the session transport puts on the wire. The formats are
// described at the top of DXPlayWire.cpp. Decoders take untrusted bytes: they check every size,
// count and length and return nothing for a datagram that is not exactly well formed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tw::dxwire {

using Bytes = std::vector<std::uint8_t>;
using InstanceId = std::array<std::uint8_t, 16>;
using Ipv4 = std::array<std::uint8_t, 4>;  // a.b.c.d in that order

inline constexpr std::size_t kMaxName = 64;        // session and player names, in bytes
inline constexpr std::size_t kMaxAppId = 64;       // application identifier, in bytes
inline constexpr std::size_t kMaxMessage = 4096;   // game message payload, in bytes
inline constexpr std::size_t kMinMessage = 4;      // shorter game messages are never delivered
inline constexpr std::uint8_t kVersion = 1;

// True for a name that may travel: 1..kMaxName bytes, none of them a control character.
bool ValidName(const std::string& name);
// An IPv4 address held in network byte order (as in sockaddr_in) to and from its octets.
Ipv4 ToOctets(std::uint32_t networkOrder);
std::uint32_t FromOctets(const Ipv4& octets);

// ---- discovery datagrams (UDP, discovery port) ----

// Every query is padded to this size, so that no reply is larger than the query it answers.
inline constexpr std::size_t kQuerySize = 256;

struct SearchQuery {
  std::string appId;
  std::uint32_t nonce = 0;
  bool relay = false;  // ask the answering host to pass the query to the other hosts on its machine
};

struct SearchRelay {
  std::string appId;
  std::uint32_t nonce = 0;
  Ipv4 searcher{};
  std::uint16_t searcherPort = 0;
};

struct SearchReply {
  std::string appId;
  std::uint32_t nonce = 0;
  InstanceId instance{};
  std::uint16_t gamePort = 0;
  std::uint8_t members = 0;
  std::uint8_t maxMembers = 0;
  std::string sessionName;
  bool running = false;  // the session's match is under way
};

using Discovery = std::variant<SearchQuery, SearchRelay, SearchReply>;

Bytes Encode(const SearchQuery& m);
Bytes Encode(const SearchRelay& m);
Bytes Encode(const SearchReply& m);
std::optional<Discovery> DecodeDiscovery(std::span<const std::uint8_t> datagram);

// ---- session packets (ENet, channel 0, reliable) ----

// Version of the join and meet packets; 2 since members believe only joiners the host admitted.
inline constexpr std::uint8_t kSessionVersion = 2;

enum class RefuseReason : std::uint8_t { Full = 1, NotThisSession = 2, NotHost = 3 };

struct JoinRequest {
  std::string appId;
  InstanceId instance{};
  std::string playerName;
};

struct MemberEntry {
  std::uint32_t id = 0;
  std::uint32_t seq = 0;
  Ipv4 address{};  // 0.0.0.0: the address by which the joiner reached the sender
  std::uint16_t port = 0;
  std::string name;
};

struct Welcome {
  std::uint32_t yourId = 0;
  std::uint32_t yourSeq = 0;
  std::uint8_t maxMembers = 0;
  std::vector<MemberEntry> members;  // the sender first, then the others in its list order
};

struct Refuse {
  RefuseReason reason = RefuseReason::Full;
};

struct Meet {
  std::string appId;
  InstanceId instance{};
  std::uint32_t id = 0;
  std::uint32_t seq = 0;
  std::string playerName;
};

struct Met {};

// The host's word to a member that it has admitted a joiner: the joiner's Meet is believed only
// when it matches.
struct Admit {
  std::uint32_t id = 0;
  std::uint32_t seq = 0;
  std::string playerName;
};

struct GameData {
  std::span<const std::uint8_t> payload;  // points into the decoded packet
};

using Packet = std::variant<JoinRequest, Welcome, Refuse, Meet, Met, GameData, Admit>;

Bytes Encode(const JoinRequest& m);
Bytes Encode(const Welcome& m);
Bytes Encode(const Refuse& m);
Bytes Encode(const Meet& m);
Bytes Encode(const Met& m);
Bytes Encode(const Admit& m);
Bytes EncodeGameData(std::span<const std::uint8_t> payload);
// A game message shorter than kMinMessage decodes to nothing: it is dropped on arrival.
std::optional<Packet> DecodePacket(std::span<const std::uint8_t> packet);

}  // namespace tw::dxwire
