// Wire formats of the session transport.
//
// All integers are little-endian. An IPv4 address is 4 bytes in the order a.b.c.d. A string is
// one length byte followed by that many bytes, no terminator: the application identifier is 1..64
// bytes, a session or player name 1..64 bytes without control characters (below 0x20). A datagram
// or packet must be exactly as long as its fields; anything else is dropped unread.
//
// [DISCOVERY] UDP datagrams on the discovery port.
//
//   Every datagram starts with
//     0  4  magic "TWNK"
//     4  1  version, 1
//     5  1  kind: 1 query, 2 reply, 3 relayed query
//     6  s  application identifier (string)
//   followed by, at o = 6 + 1 + identifier length:
//   query   o   4  nonce chosen by the searcher, echoed in every reply
//           o+4 1  flags: bit 0 = pass this query on to the other hosts on your machine; others 0
//           o+5 n  zeros, so that the query is exactly 256 bytes long (kQuerySize). A query is
//                  never smaller than a reply (at most 161 bytes): a forged source address
//                  gets back less than was sent, at most 0.63 bytes per byte for each host
//                  that answers.
//   relay   o   4  the searcher's nonce
//           o+4 4  the searcher's IPv4 address
//           o+8 2  the searcher's port
//   reply   o   4  the searcher's nonce
//           o+4 16 session instance identifier
//           o+20 2 game port of the answering host (its ENet socket)
//           o+22 1 members now in the session
//           o+23 1 maximum members
//           o+24 s session name (string)
//           then 1 flags: bit 0 = the session's match is under way; others 0. A reply that ends
//                 after the name (a host of an earlier version) reads as flags 0.
//
//   How a search reaches every host. Each session's host binds the one discovery port with
//   address reuse, so several games on one machine can host at once; a broadcast reaches all of
//   them but a unicast datagram reaches only one. So a searcher sends from its own ephemeral port
//   (replies come back to it alone) and:
//   - for the local network: to 255.255.255.255, to the broadcast address of every interface and
//     to 127.255.255.255, the loopback broadcast, which reaches every host on this machine;
//   - for a typed address of this machine: there, and to 127.255.255.255;
//   - for a typed address elsewhere: there, with the relay flag. The one host that receives it
//     answers and passes a relayed query, carrying the searcher's address, to 127.255.255.255 on
//     its own machine; every host there answers the searcher directly. A relayed query is only
//     believed when it comes from a loopback address, so a remote sender cannot aim replies at
//     a third party through it.
//   Replies are matched to the search by nonce and collected by instance identifier, so a host
//   that hears a search twice is listed once. A joiner connects to the reply's source address
//   at the game port.
//   A host answers one search (searcher address, port and nonce) once, however it reaches it
//   (directly, through its own relay, or both), and answers and relays for searchers off this
//   machine at a bounded rate. A searcher keeps its deadline and lists a bounded number of
//   sessions whatever arrives.
//
// [SESSION] ENet packets, channel 0, reliable and ordered. ENet's connect data is 0x544E5731
// ("TNW1" read as a 32-bit value); a connection with other connect data is dropped. The first byte
// of a packet is its kind; the connecting side speaks first.
//
//   1 join      joiner -> host
//       1  1  session version, 2
//       2  s  application identifier (string)
//          16 session instance identifier
//          s  player name (string)
//   2 welcome   host -> joiner
//       1  4  id given to the joiner (not 0)
//       5  4  join sequence number given to the joiner
//       9  1  maximum members (2..255)
//       10 1  entries k (1 .. maximum - 1); then k entries of
//             4 member id (not 0, all different, not the joiner's), 4 join sequence number,
//             4 IPv4 address (0.0.0.0 = the address you reached me by), 2 game port,
//             s player name (string)
//          The first entry is the host itself; the joiner connects to each of the others. A
//          joiner refuses a welcome whose maximum is above the one the session announced.
//   3 refuse    host or member -> joiner
//       1  1  reason: 1 session full, 2 not this session (identifier, instance or version),
//             3 not the host
//   4 meet      joiner -> every other member named in the welcome
//       1  1  session version, 2
//       2  s  application identifier (string)
//          16 session instance identifier
//          4  the joiner's id, 4 its join sequence number
//          s  player name (string)
//   5 met       member -> joiner: the joiner is now a member there. One byte.
//   6 data      a game message: bytes 1.. are the message, 4..4096 bytes. A message of 3 bytes or
//               fewer is dropped on arrival; the sender refuses to send one.
//   7 admit     host -> every member, when it welcomes a joiner
//       1  4  the joiner's id (not 0), 4 its join sequence number
//       9  s  its player name (string)
//
//   Admission: only the host admits, and ids and sequence numbers come only from it. A member
//   believes a meet only when the member it holds for the host (the oldest) sent an admit with
//   the same id, sequence number and name; a meet that arrives first waits for the admit as long
//   as a stranger may wait (2 s) and is refused without it. A meet nobody admitted is never a
//   member, never counts toward the maximum and never moves the sequence numbers.
//
//   Leaving is ENet's disconnect with data 0x54574259 ("TWBY"); a disconnect with other data is a
//   time-out or a lost connection.
#include "net/DXPlayWire.h"

#include <algorithm>
#include <cstring>

namespace tw::dxwire {
namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'W', 'N', 'K'};
enum : std::uint8_t { kQuery = 1, kReply = 2, kRelay = 3 };
enum : std::uint8_t { kJoin = 1, kWelcome = 2, kRefuse = 3, kMeet = 4, kMet = 5, kData = 6, kAdmit = 7 };

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Raw(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // Callers check lengths before encoding; a longer string would not decode on the other side.
  void Str(const std::string& s) {
    U8(static_cast<std::uint8_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

// Reads fields in order; any read past the end marks the reader failed and yields zeros.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == in_.size(); }
  std::uint8_t U8() { return Need(1) ? in_[pos_++] : 0; }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  template <std::size_t N>
  std::array<std::uint8_t, N> Array() {
    std::array<std::uint8_t, N> a{};
    if (Need(N)) {
      std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(pos_), N, a.begin());
      pos_ += N;
    }
    return a;
  }
  std::string Str(std::size_t maxLen) {
    std::size_t n = U8();
    if (n == 0 || n > maxLen || !Need(n)) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  void Fail() { ok_ = false; }

 private:
  bool Need(std::size_t n) {
    if (!ok_ || in_.size() - pos_ < n) ok_ = false;
    return ok_;
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

void Header(Writer& w, std::uint8_t kind, const std::string& appId) {
  w.Raw(kMagic);
  w.U8(kVersion);
  w.U8(kind);
  w.Str(appId);
}

std::string Name(Reader& r) {
  std::string s = r.Str(kMaxName);
  if (r.Ok() && !ValidName(s)) r.Fail();
  return s;
}

}  // namespace

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

Ipv4 ToOctets(std::uint32_t networkOrder) {
  Ipv4 o{};
  std::memcpy(o.data(), &networkOrder, 4);
  return o;
}

std::uint32_t FromOctets(const Ipv4& octets) {
  std::uint32_t networkOrder = 0;
  std::memcpy(&networkOrder, octets.data(), 4);
  return networkOrder;
}

Bytes Encode(const SearchQuery& m) {
  Writer w;
  Header(w, kQuery, m.appId);
  w.U32(m.nonce);
  w.U8(m.relay ? 1 : 0);
  Bytes out = w.Take();
  out.resize(kQuerySize, 0);
  return out;
}

Bytes Encode(const SearchRelay& m) {
  Writer w;
  Header(w, kRelay, m.appId);
  w.U32(m.nonce);
  w.Raw(m.searcher);
  w.U16(m.searcherPort);
  return w.Take();
}

Bytes Encode(const SearchReply& m) {
  Writer w;
  Header(w, kReply, m.appId);
  w.U32(m.nonce);
  w.Raw(m.instance);
  w.U16(m.gamePort);
  w.U8(m.members);
  w.U8(m.maxMembers);
  w.Str(m.sessionName);
  w.U8(m.running ? 1 : 0);
  return w.Take();
}

std::optional<Discovery> DecodeDiscovery(std::span<const std::uint8_t> datagram) {
  Reader r(datagram);
  auto magic = r.Array<4>();
  if (!r.Ok() || std::memcmp(magic.data(), kMagic, 4) != 0) return std::nullopt;
  if (r.U8() != kVersion) return std::nullopt;
  std::uint8_t kind = r.U8();
  std::string appId = r.Str(kMaxAppId);
  std::uint32_t nonce = r.U32();
  if (!r.Ok()) return std::nullopt;
  switch (kind) {
    case kQuery: {
      std::uint8_t flags = r.U8();
      if (!r.Ok() || datagram.size() != kQuerySize || (flags & ~1u) != 0) return std::nullopt;
      while (!r.AtEnd())
        if (r.U8() != 0) return std::nullopt;
      return SearchQuery{std::move(appId), nonce, (flags & 1) != 0};
    }
    case kRelay: {
      SearchRelay m{std::move(appId), nonce, r.Array<4>(), 0};
      m.searcherPort = r.U16();
      if (!r.AtEnd() || m.searcherPort == 0) return std::nullopt;
      return m;
    }
    case kReply: {
      SearchReply m;
      m.appId = std::move(appId);
      m.nonce = nonce;
      m.instance = r.Array<16>();
      m.gamePort = r.U16();
      m.members = r.U8();
      m.maxMembers = r.U8();
      m.sessionName = Name(r);
      if (r.Ok() && !r.AtEnd()) {
        const std::uint8_t flags = r.U8();
        if ((flags & ~1u) != 0) return std::nullopt;
        m.running = (flags & 1) != 0;
      }
      if (!r.AtEnd() || m.gamePort == 0 || m.members == 0 || m.members > m.maxMembers)
        return std::nullopt;
      return m;
    }
    default:
      return std::nullopt;
  }
}

Bytes Encode(const JoinRequest& m) {
  Writer w;
  w.U8(kJoin);
  w.U8(kSessionVersion);
  w.Str(m.appId);
  w.Raw(m.instance);
  w.Str(m.playerName);
  return w.Take();
}

Bytes Encode(const Welcome& m) {
  Writer w;
  w.U8(kWelcome);
  w.U32(m.yourId);
  w.U32(m.yourSeq);
  w.U8(m.maxMembers);
  w.U8(static_cast<std::uint8_t>(m.members.size()));
  for (const auto& e : m.members) {
    w.U32(e.id);
    w.U32(e.seq);
    w.Raw(e.address);
    w.U16(e.port);
    w.Str(e.name);
  }
  return w.Take();
}

Bytes Encode(const Refuse& m) {
  return {kRefuse, static_cast<std::uint8_t>(m.reason)};
}

Bytes Encode(const Meet& m) {
  Writer w;
  w.U8(kMeet);
  w.U8(kSessionVersion);
  w.Str(m.appId);
  w.Raw(m.instance);
  w.U32(m.id);
  w.U32(m.seq);
  w.Str(m.playerName);
  return w.Take();
}

Bytes Encode(const Met&) { return {kMet}; }

Bytes Encode(const Admit& m) {
  Writer w;
  w.U8(kAdmit);
  w.U32(m.id);
  w.U32(m.seq);
  w.Str(m.playerName);
  return w.Take();
}

Bytes EncodeGameData(std::span<const std::uint8_t> payload) {
  Bytes out;
  out.reserve(payload.size() + 1);
  out.push_back(kData);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

namespace {

std::optional<Packet> DecodeWelcome(Reader& r) {
  Welcome m;
  m.yourId = r.U32();
  m.yourSeq = r.U32();
  m.maxMembers = r.U8();
  std::size_t count = r.U8();
  if (!r.Ok() || m.yourId == 0 || m.maxMembers < 2 || count == 0 || count >= m.maxMembers)
    return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    MemberEntry e;
    e.id = r.U32();
    e.seq = r.U32();
    e.address = r.Array<4>();
    e.port = r.U16();
    e.name = Name(r);
    if (!r.Ok() || e.id == 0 || e.id == m.yourId) return std::nullopt;
    // Every member but the host is dialled, so it needs a port.
    if (i > 0 && e.port == 0) return std::nullopt;
    for (const auto& seen : m.members)
      if (seen.id == e.id) return std::nullopt;
    m.members.push_back(std::move(e));
  }
  if (!r.AtEnd()) return std::nullopt;
  return m;
}

}  // namespace

std::optional<Packet> DecodePacket(std::span<const std::uint8_t> packet) {
  Reader r(packet);
  std::uint8_t kind = r.U8();
  if (!r.Ok()) return std::nullopt;
  switch (kind) {
    case kJoin: {
      if (r.U8() != kSessionVersion) return std::nullopt;
      JoinRequest m;
      m.appId = r.Str(kMaxAppId);
      m.instance = r.Array<16>();
      m.playerName = Name(r);
      if (!r.AtEnd()) return std::nullopt;
      return m;
    }
    case kWelcome:
      return DecodeWelcome(r);
    case kRefuse: {
      std::uint8_t reason = r.U8();
      if (!r.AtEnd() || reason < 1 || reason > 3) return std::nullopt;
      return Refuse{static_cast<RefuseReason>(reason)};
    }
    case kMeet: {
      if (r.U8() != kSessionVersion) return std::nullopt;
      Meet m;
      m.appId = r.Str(kMaxAppId);
      m.instance = r.Array<16>();
      m.id = r.U32();
      m.seq = r.U32();
      m.playerName = Name(r);
      if (!r.AtEnd() || m.id == 0) return std::nullopt;
      return m;
    }
    case kMet:
      if (!r.AtEnd()) return std::nullopt;
      return Met{};
    case kAdmit: {
      Admit m;
      m.id = r.U32();
      m.seq = r.U32();
      m.playerName = Name(r);
      if (!r.AtEnd() || m.id == 0) return std::nullopt;
      return m;
    }
    case kData: {
      auto payload = packet.subspan(1);
      if (payload.size() < kMinMessage || payload.size() > kMaxMessage) return std::nullopt;
      return GameData{payload};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace tw::dxwire
