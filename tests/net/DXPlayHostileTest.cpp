// Untrusted peers: garbage on the discovery and game ports, ENet peers that break the handshake
// or flood it half done, strangers that claim membership, fake answers to searches and forged
// searches: none of them changes a list, takes a member's place or stalls anything.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "PeerLoop.h"
#include "net/DXPlayWire.h"
#include "net/SessionMesh.h"
#include "net/UdpSocket.h"

namespace tw::nettest {
namespace {

const std::uint32_t kLoopback = Ipv4FromOctets(127, 0, 0, 1);

FoundSession FindOnly(PeerLoop& searcher) {
  searcher.SelectLoopback();
  auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
  EXPECT_EQ(list.size(), 1u);
  return list.empty() ? FoundSession{} : list[0].Where;
}

TEST(DXPlayHostile, GarbageOnBothPortsIsIgnored) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), member(port), searcher(port);
  host.Host("Lake", "Hugo");
  member.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));
  const auto where = FindOnly(searcher);

  // Random datagrams, and valid ones cut short or with bytes changed, at both ports, while the
  // member goes on sending.
  std::atomic<bool> spraying = true;
  std::thread sprayer([&] {
    UdpSocket s = UdpSocket::Open(0, false);
    std::mt19937 rng(7);
    const std::vector<dxwire::Bytes> seeds{
        dxwire::Encode(dxwire::SearchQuery{TDXPlay::kGameGUID, 1, true}),
        dxwire::Encode(dxwire::SearchRelay{TDXPlay::kGameGUID, 1, {127, 0, 0, 1}, 9}),
        dxwire::Encode(dxwire::SearchReply{TDXPlay::kGameGUID, 1, {}, 5, 1, 6, "Fake"})};
    while (spraying) {
      dxwire::Bytes b;
      if (rng() % 2) {
        b.resize(1 + rng() % 1400);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      } else {
        b = seeds[rng() % seeds.size()];
        b.resize(1 + rng() % b.size());
        b[rng() % b.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
      }
      s.SendTo({kLoopback, port}, b);
      s.SendTo({kLoopback, where.host.port}, b);
    }
  });
  for (int i = 0; i < 50; ++i) {
    member.Run([i](TDXPlay& p) {
      std::uint8_t b[5] = {37, static_cast<std::uint8_t>(i), 0, 0, 0};
      p.SendToPlayers(0, b, 5);
    });
    std::this_thread::sleep_for(10ms);
  }
  spraying = false;
  sprayer.join();

  EXPECT_TRUE(host.WaitFor([](TDXPlay&) { return true; }));
  ASSERT_TRUE(host.WaitFor([&](TDXPlay&) { return host.RecordedOnLoop().size() >= 52; }));
  auto msgs = host.Events("msg");
  ASSERT_EQ(msgs.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(msgs[i].bytes[1], i);
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Mia"}));
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
  // Still found and still joinable.
  PeerLoop late(port);
  late.Join("Lake", "Otto");
  EXPECT_EQ(late.Names(), (std::vector<std::string>{"Otto", "Hugo", "Mia"}));
}

// A raw ENet client that speaks to the host's game port directly.
class RawPeer {
 public:
  // From any address, or from this one (another loopback address: another machine, to ENet).
  explicit RawPeer(std::uint32_t from = 0) {
    enet_initialize();
    ENetAddress bind{from, 0};
    host_ = enet_host_create(from ? &bind : nullptr, 1, 1, 0, 0);
    host_->checksum = enet_crc32;
  }
  ~RawPeer() {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
  // Connects with the given connect data; true once ENet says connected.
  bool Connect(std::uint16_t port, std::uint32_t data) {
    StartConnect(port, data);
    ENetEvent ev;
    return Wait(ev) && ev.type == ENET_EVENT_TYPE_CONNECT;
  }
  // Connects without waiting; Connected() tells when it is done.
  void StartConnect(std::uint16_t port, std::uint32_t data) {
    ENetAddress to{kLoopback, port};
    peer_ = enet_host_connect(host_, &to, 1, data);
  }
  bool Connected() {
    ENetEvent ev;
    while (!connected_ && enet_host_service(host_, &ev, 0) > 0)
      connected_ = ev.type == ENET_EVENT_TYPE_CONNECT;
    return connected_;
  }
  // Leaves with the goodbye, as a member would.
  void Leave() {
    enet_peer_disconnect(peer_, SessionMesh::kGoodbye);
    Listen(500ms);
  }
  void Send(const dxwire::Bytes& bytes) {
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  // What came back: the first packet's bytes, and whether we were disconnected.
  struct Answer {
    dxwire::Bytes packet;
    bool disconnected = false;
  };
  Answer Listen(std::chrono::milliseconds forTime = 1500ms) {
    Answer a;
    auto deadline = std::chrono::steady_clock::now() + forTime;
    while (!a.disconnected && std::chrono::steady_clock::now() < deadline) Take(a, 10);
    return a;
  }
  // Takes at most one event into a, waiting up to waitMs for it.
  void Take(Answer& a, int waitMs) {
    ENetEvent ev;
    if (enet_host_service(host_, &ev, static_cast<enet_uint32>(waitMs)) <= 0) return;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      if (a.packet.empty()) a.packet.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      a.disconnected = true;
    }
  }

 private:
  bool Wait(ENetEvent& ev) {
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline)
      if (enet_host_service(host_, &ev, 10) > 0) return true;
    return false;
  }
  ENetHost* host_;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

TEST(DXPlayHostile, PeersThatBreakTheHandshakeAreTurnedAway) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), member(port), searcher(port);
  host.Host("Lake", "Hugo");
  member.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));
  const auto where = FindOnly(searcher);
  const dxwire::Bytes kRefusedHere{3, static_cast<std::uint8_t>(dxwire::RefuseReason::NotThisSession)};

  struct Case {
    const char* what;
    std::uint32_t connectData;
    dxwire::Bytes first;           // empty: say nothing
    dxwire::Bytes expectedAnswer;  // empty: none expected
  };
  const std::vector<Case> cases{
      {"foreign connect data", 0x12345678, {}, {}},
      {"game data before any introduction", SessionMesh::kConnectMagic,
       dxwire::EncodeGameData(dxwire::Bytes{37, 1, 0, 0, 0}), kRefusedHere},
      {"undecodable introduction", SessionMesh::kConnectMagic, {1, 1, 200}, kRefusedHere},
      {"join of another game", SessionMesh::kConnectMagic,
       dxwire::Encode(dxwire::JoinRequest{"{another game}", where.instance, "Eve"}), kRefusedHere},
      {"join of another session", SessionMesh::kConnectMagic,
       dxwire::Encode(dxwire::JoinRequest{TDXPlay::kGameGUID, {9}, "Eve"}), kRefusedHere},
      {"meet claiming to be older than the host", SessionMesh::kConnectMagic,
       dxwire::Encode(dxwire::Meet{TDXPlay::kGameGUID, where.instance, 777, 0, "Eve"}), kRefusedHere},
      {"meet under a member's id", SessionMesh::kConnectMagic,
       dxwire::Encode(dxwire::Meet{TDXPlay::kGameGUID, where.instance,
                                   member.Run([](TDXPlay& p) { return p.LocalPlayer().ID(); }),
                                   6, "Eve"}),
       kRefusedHere},
  };
  for (const auto& c : cases) {
    RawPeer raw;
    bool connected = raw.Connect(where.host.port, c.connectData);
    // Foreign connect data may be turned away before ENet reports the connection.
    if (!connected && c.connectData != SessionMesh::kConnectMagic) continue;
    ASSERT_TRUE(connected) << c.what;
    if (!c.first.empty()) raw.Send(c.first);
    auto answer = raw.Listen();
    EXPECT_TRUE(answer.disconnected) << c.what;
    EXPECT_EQ(answer.packet, c.expectedAnswer) << c.what;
  }
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Mia"}));
  EXPECT_EQ(host.Events("add").size(), 2u);
  EXPECT_TRUE(host.Run([](TDXPlay& p) { return p.IsHost(); }));
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
}

// Connections that never introduce themselves cannot crowd out members: after 64 of them a
// real member still joins, and a silent one is dropped after about two seconds.
TEST(DXPlayHostile, SilentStrangersNeitherTakeMemberSlotsNorStay) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), searcher(port);
  host.Host("Lake", "Hugo");
  const auto where = FindOnly(searcher);

  // All at once, and the join right after them with less time than a stranger is allowed
  // to stay: the member must get a slot while every stranger still holds one.
  std::vector<std::unique_ptr<RawPeer>> strangers;
  for (int i = 0; i < 64; ++i) {
    // From eight addresses, each within what one address may hold.
    strangers.push_back(std::make_unique<RawPeer>(Ipv4FromOctets(127, 0, 0, static_cast<std::uint8_t>(2 + i % 8))));
    strangers.back()->StartConnect(where.host.port, SessionMesh::kConnectMagic);
  }
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  for (bool all = false; !all && std::chrono::steady_clock::now() < deadline;) {
    all = true;
    for (auto& s : strangers) all = s->Connected() && all;
  }
  PeerLoop mia(port);
  mia.Run([](TDXPlay& p) { p.JoinTimeout = 1500; });
  mia.Join("Lake", "Mia");
  EXPECT_EQ(mia.Names(), (std::vector<std::string>{"Mia", "Hugo"}));
  EXPECT_TRUE(host.WaitForEvent("add", "Mia"));
  strangers.clear();

  RawPeer silent;
  ASSERT_TRUE(silent.Connect(where.host.port, SessionMesh::kConnectMagic));
  EXPECT_TRUE(silent.Listen(4000ms).disconnected);
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Mia"}));
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
}

// A member that sends messages of 3 bytes or fewer: they never reach the game, the rest do.
TEST(DXPlayHostile, ShortMessagesFromAMemberAreDropped) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), searcher(port);
  host.Host("Lake", "Hugo");
  const auto where = FindOnly(searcher);

  RawPeer eve;
  ASSERT_TRUE(eve.Connect(where.host.port, SessionMesh::kConnectMagic));
  eve.Send(dxwire::Encode(dxwire::JoinRequest{TDXPlay::kGameGUID, where.instance, "Eve"}));
  auto welcome = eve.Listen(300ms);
  ASSERT_FALSE(welcome.packet.empty());
  EXPECT_EQ(welcome.packet[0], 2);  // welcome
  ASSERT_TRUE(host.WaitForEvent("add", "Eve"));

  eve.Send({6, 1});
  eve.Send({6, 1, 2, 3});
  eve.Send({6, 1, 2, 3, 4});
  eve.Send({6});
  eve.Send({6, 9, 9, 9, 9, 9});
  eve.Listen(200ms);
  ASSERT_TRUE(host.WaitFor([&](TDXPlay&) { return host.RecordedOnLoop().size() >= 3; }));
  std::this_thread::sleep_for(100ms);
  auto msgs = host.Events("msg");
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(msgs[1].bytes, (std::vector<std::uint8_t>{9, 9, 9, 9, 9}));
}


// The game port of every member but the host, as a welcome names them: what anyone who joins
// (and so anyone at all) learns.
std::vector<std::uint16_t> MemberPorts(const dxwire::Bytes& welcomePacket) {
  std::vector<std::uint16_t> ports;
  auto packet = dxwire::DecodePacket(welcomePacket);
  if (!packet || !std::holds_alternative<dxwire::Welcome>(*packet)) return ports;
  const auto& members = std::get<dxwire::Welcome>(*packet).members;
  for (std::size_t i = 1; i < members.size(); ++i) ports.push_back(members[i].port);
  return ports;
}

// A stranger that knows the public session instance introduces itself with a meet, as a joiner
// the host has admitted would, under an id and sequence number of its own choosing: at the host
// and at a member. It is refused, never listed, never counted toward the maximum, and later
// joiners get in as if it had never come.
TEST(DXPlayHostile, AMeetTheHostNeverAdmittedIsRefused) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), mia(port), searcher(port);
  host.Host("Lake", "Hugo");
  mia.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));
  const auto where = FindOnly(searcher);
  const dxwire::Bytes kRefusedHere{3, static_cast<std::uint8_t>(dxwire::RefuseReason::NotThisSession)};

  // A real joiner at the raw level learns Mia's port, and leaves.
  RawPeer eve;
  ASSERT_TRUE(eve.Connect(where.host.port, SessionMesh::kConnectMagic));
  eve.Send(dxwire::Encode(dxwire::JoinRequest{TDXPlay::kGameGUID, where.instance, "Eve"}));
  const auto miaPorts = MemberPorts(eve.Listen(500ms).packet);
  ASSERT_EQ(miaPorts.size(), 1u);
  eve.Leave();
  ASSERT_TRUE(host.WaitForEvent("delete", "Eve"));

  struct Case {
    const char* what;
    std::uint16_t at;
    std::uint32_t seq;
  };
  const std::vector<Case> cases{{"at the host, the last sequence number but one", where.host.port, 0xFFFFFFFE},
                                {"at the host, the next sequence number", where.host.port, 3},
                                {"at a member", miaPorts[0], 0xFFFFFFFE}};
  for (const auto& c : cases) {
    // Five at once: had they counted, the session of six would be full and hidden.
    std::vector<std::unique_ptr<RawPeer>> ghosts;
    for (std::uint32_t id = 7; id < 12; ++id) {
      ghosts.push_back(std::make_unique<RawPeer>());
      ASSERT_TRUE(ghosts.back()->Connect(c.at, SessionMesh::kConnectMagic)) << c.what;
      ghosts.back()->Send(dxwire::Encode(
          dxwire::Meet{TDXPlay::kGameGUID, where.instance, id, c.seq + (id - 7), "Ghost"}));
    }
    searcher.SelectLoopback();
    auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
    ASSERT_EQ(list.size(), 1u) << c.what;
    EXPECT_EQ(list[0].Members, 2) << c.what;
    // All of them listen at once, so that each takes its answer while it is given.
    std::vector<RawPeer::Answer> answers(ghosts.size());
    auto allGone = [&] {
      return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a.disconnected; });
    };
    for (auto until = std::chrono::steady_clock::now() + 5s; !allGone() && std::chrono::steady_clock::now() < until;)
      for (std::size_t i = 0; i < ghosts.size(); ++i) ghosts[i]->Take(answers[i], 1);
    for (const auto& answer : answers) {
      EXPECT_TRUE(answer.disconnected) << c.what;
      EXPECT_TRUE(answer.packet.empty() || answer.packet == kRefusedHere) << c.what;
    }
  }
  // Later joiners, several of them, get in everywhere and in order.
  PeerLoop otto(port), pia(port);
  otto.Join("Lake", "Otto");
  pia.Join("Lake", "Pia");
  EXPECT_EQ(pia.Names(), (std::vector<std::string>{"Pia", "Hugo", "Mia", "Otto"}));
  ASSERT_TRUE(mia.WaitForEvent("add", "Pia"));
  EXPECT_EQ(mia.Names(), (std::vector<std::string>{"Mia", "Hugo", "Otto", "Pia"}));
  // The host admits Pia before Mia hears of her, but takes the add notice on its own next turn.
  ASSERT_TRUE(host.WaitForEvent("add", "Pia"));
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Mia", "Otto", "Pia"}));
  EXPECT_TRUE(host.Events("msg").empty());
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
}

// Half-done handshakes, about a thousand a second, from one address or spread over many: a
// member from elsewhere still joins, every time.
class HalfOpenFlood : public ::testing::TestWithParam<int> {};

TEST_P(HalfOpenFlood, BlocksNoJoin) {
  const int addresses = GetParam();
  const auto port = PortOfThisTest();
  PeerLoop host(port), searcher(port);
  host.Host("Lake", "Hugo");
  const auto where = FindOnly(searcher);

  std::atomic<bool> flooding = true;
  std::atomic<int> sent = 0;
  std::thread flooder([&] {
    // Connects and never reads the host's answer, so no handshake is ever finished.
    enet_initialize();
    ENetAddress to{kLoopback, where.host.port};
    const auto stop = std::chrono::steady_clock::now() + 20s;  // bound, whatever happens
    for (int round = 0; flooding && std::chrono::steady_clock::now() < stop; ++round) {
      ENetAddress bind{Ipv4FromOctets(127, 0, 1, static_cast<std::uint8_t>(1 + round % addresses)), 0};
      ENetHost* h = enet_host_create(&bind, addresses == 1 ? 4095 : 16, 1, 0, 0);
      if (!h) break;
      h->checksum = enet_crc32;
      while (flooding && std::chrono::steady_clock::now() < stop && enet_host_connect(h, &to, 1, SessionMesh::kConnectMagic)) {
        enet_host_flush(h);
        ++sent;
        std::this_thread::sleep_for(1ms);
      }
      enet_host_destroy(h);
    }
    enet_deinitialize();
  });
  while (sent < 500) std::this_thread::sleep_for(5ms);  // the host's slots are taken by now, if they can be
  std::vector<std::string> joined;
  for (int i = 0; i < 3; ++i) {
    PeerLoop joiner(port);
    joiner.Run([](TDXPlay& p) { p.JoinTimeout = 2000; });
    try {
      joiner.Join("Lake", "Mia");
      joined.push_back(joiner.Names().back());
      joiner.Run([](TDXPlay& p) { p.CloseSession(); });
    } catch (const std::exception& e) {
      joined.push_back(e.what());
    }
  }
  flooding = false;
  flooder.join();
  EXPECT_EQ(joined, (std::vector<std::string>(3, "Hugo")));
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(DXPlayHostile, HalfOpenFlood, ::testing::Values(1, 64),
                         [](const auto& info) { return info.param == 1 ? "FromOneAddress" : "FromManyAddresses"; });

// Whoever hears a search may answer it, with as many made-up sessions as it likes: the search
// still ends at its time and lists no more than its cap.
TEST(DXPlayHostile, AFloodOfFakeAnswersNeitherHoldsASearchNorOverfillsIt) {
  const auto port = PortOfThisTest();
  UdpSocket liar = UdpSocket::Open(port, true);
  ASSERT_TRUE(liar.Valid());
  std::atomic<bool> searching = true;
  std::atomic<bool> floodOutlastedTheSearch = false;
  std::thread answerer([&] {
    std::array<std::uint8_t, 512> buf{};
    Ipv4Endpoint searcher;
    std::optional<dxwire::SearchQuery> query;
    const auto stop = std::chrono::steady_clock::now() + 10s;  // bound, whatever happens
    while (!query && searching && std::chrono::steady_clock::now() < stop) {
      if (!liar.WaitReadable(10)) continue;
      while (auto n = liar.ReceiveFrom(buf, searcher)) {
        auto msg = dxwire::DecodeDiscovery(std::span(buf.data(), std::min(*n, buf.size())));
        if (msg && std::holds_alternative<dxwire::SearchQuery>(*msg)) query = std::get<dxwire::SearchQuery>(*msg);
      }
    }
    if (!query) return;
    for (std::uint32_t i = 0; searching; ++i) {
      if (std::chrono::steady_clock::now() >= stop) {
        floodOutlastedTheSearch = true;
        return;
      }
      dxwire::SearchReply fake{query->appId, query->nonce, {}, 5000, 1, 6, "Fake"};
      std::memcpy(fake.instance.data(), &i, sizeof i);
      liar.SendTo(searcher, dxwire::Encode(fake));
    }
  });
  PeerLoop searcher(port);
  searcher.SelectLoopback();
  auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
  searching = false;
  answerer.join();
  EXPECT_FALSE(floodOutlastedTheSearch);
  EXPECT_GT(list.size(), 0u);
  EXPECT_LE(list.size(), kMaxFoundSessions);
}

// The first address of this machine that is not a loopback one, if any.
std::optional<std::uint32_t> OutsideAddress() {
  UdpSocket probe = UdpSocket::Open(0, false);
  // The address the system would send from towards a documentation address.
  int fd = probe.Fd();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9);
  to.sin_addr.s_addr = Ipv4FromOctets(192, 0, 2, 123);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return std::nullopt;
  sockaddr_in me{};
  socklen_t len = sizeof me;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) != 0) return std::nullopt;
  if (me.sin_addr.s_addr == 0 || IsLoopback(me.sin_addr.s_addr)) return std::nullopt;
  return me.sin_addr.s_addr;
}

// A search from off this machine (its source may be forged) that asks to be passed on: every
// host on the machine answers it once, each answer smaller than the query, and a burst of them
// is answered only at a bounded rate.
TEST(DXPlayHostile, AForgedSearchReflectsLessThanItCosts) {
  const auto outside = OutsideAddress();
  if (!outside) GTEST_SKIP() << "this machine has no address but loopback";
  const auto port = PortOfThisTest();
  PeerLoop hugo(port), ivan(port);
  hugo.Host("Lake", "Hugo");

  auto ask = [&](int queries, std::chrono::milliseconds spacing) {
    // The searcher's socket on the outside address: its queries reach the hosts from there.
    sockaddr_in bind{};
    bind.sin_family = AF_INET;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    bind.sin_addr.s_addr = *outside;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&bind), sizeof bind), 0);
    std::size_t in = 0, out = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < queries; ++i) {
      auto q = dxwire::Encode(dxwire::SearchQuery{TDXPlay::kGameGUID, static_cast<std::uint32_t>(i), true});
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = *outside;
      ::sendto(fd, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      in += q.size();
      if (spacing.count()) std::this_thread::sleep_for(spacing);
    }
    // Every answer comes within a generous while.
    std::array<std::uint8_t, 512> buf{};
    int replies = 0;
    for (auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n;
      while ((n = ::recv(fd, buf.data(), buf.size(), 0)) > 0) {
        out += static_cast<std::size_t>(n);
        ++replies;
      }
    }
    ::close(fd);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return std::tuple{replies, static_cast<double>(out) / static_cast<double>(in), seconds};
  };
  [[maybe_unused]] auto [oneHost, oneRatio, oneTime] = ask(10, 30ms);
  EXPECT_EQ(oneHost, 10);
  EXPECT_LE(oneRatio, 1.5);
  // A burst far above the rate: the host answers no more than its burst allowance and its rate
  // over the time the burst and its answers took.
  auto [burst, burstRatio, burstTime] = ask(200, 0ms);
  EXPECT_LE(burst, DiscoveryResponder::kRemoteAnswersPerSecond * (1 + burstTime));
  EXPECT_LE(burstRatio, 1.5);
  ivan.Host("Pond", "Ivan");
  std::this_thread::sleep_for(1s);  // the first host's allowance grows back (a rate, not a check)
  [[maybe_unused]] auto [twoHosts, twoRatio, twoTime] = ask(10, 30ms);
  EXPECT_EQ(twoHosts, 20);
  EXPECT_LE(twoRatio, 1.5);
}

// A fake host of our own: it answers searches for a session of at most six, and welcomes every
// joiner with the given welcome. Where the welcome says the members are, sockets count whatever
// reaches them: a joiner that believed the welcome would dial them.
TEST(DXPlayHostile, AJoinerDialsNobodyFromAWelcomeForABiggerSessionThanAnnounced) {
  const auto port = PortOfThisTest();
  struct Case {
    const char* what;
    std::uint8_t maxMembers;
    int listed;  // members besides the host
    bool dialled;
  };
  const std::vector<Case> cases{
      {"a welcome as announced", 6, 2, true},
      {"a welcome for a session of 255", 255, 200, false},
      {"a welcome for a session of 7", 7, 5, false},
  };
  for (const auto& c : cases) {
    UdpSocket responder = UdpSocket::Open(port, true);
    ASSERT_TRUE(responder.Valid());
    enet_initialize();
    ENetAddress bind{kLoopback, 0};
    ENetHost* fake = enet_host_create(&bind, 4, 1, 0, 0);
    ASSERT_NE(fake, nullptr);
    fake->checksum = enet_crc32;
    std::vector<UdpSocket> members;
    dxwire::Welcome welcome{2, 2, c.maxMembers, {{1, 0, {}, fake->address.port, "Fake"}}};
    for (int i = 0; i < c.listed; ++i) {
      if (i < 4) members.push_back(UdpSocket::Open(0, false));
      welcome.members.push_back({static_cast<std::uint32_t>(10 + i), static_cast<std::uint32_t>(1 + i),
                                 {127, 0, 0, 1}, members[static_cast<std::size_t>(i) % members.size()].LocalPort(),
                                 "Ghost"});
    }

    std::atomic<bool> done = false;
    std::thread fakeHost([&] {
      const auto stop = std::chrono::steady_clock::now() + 10s;  // bound, whatever happens
      std::array<std::uint8_t, 512> buf{};
      while (!done && std::chrono::steady_clock::now() < stop) {
        Ipv4Endpoint from;
        while (auto n = responder.ReceiveFrom(buf, from)) {
          auto msg = dxwire::DecodeDiscovery(std::span(buf.data(), std::min(*n, buf.size())));
          if (!msg || !std::holds_alternative<dxwire::SearchQuery>(*msg)) continue;
          const auto& q = std::get<dxwire::SearchQuery>(*msg);
          responder.SendTo(from, dxwire::Encode(dxwire::SearchReply{q.appId, q.nonce, {7}, fake->address.port,
                                                                    1, 6, "Lake"}));
        }
        ENetEvent ev;
        if (enet_host_service(fake, &ev, 5) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        auto packet = dxwire::DecodePacket(std::span(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        if (packet && std::holds_alternative<dxwire::JoinRequest>(*packet)) {
          auto bytes = dxwire::Encode(welcome);
          enet_peer_send(ev.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        }
      }
    });
    PeerLoop mia(port);
    mia.Run([](TDXPlay& p) { p.JoinTimeout = 1500; });
    EXPECT_ANY_THROW(mia.Join("Lake", "Mia")) << c.what;  // no member ever answers the fake
    done = true;
    fakeHost.join();
    enet_host_destroy(fake);
    enet_deinitialize();

    int reached = 0;
    std::array<std::uint8_t, 512> buf{};
    for (auto& m : members) {
      Ipv4Endpoint from;
      while (m.ReceiveFrom(buf, from)) ++reached;
    }
    EXPECT_EQ(reached > 0, c.dialled) << c.what << ": " << reached << " datagrams reached the listed members";
  }
}

}  // namespace
}  // namespace tw::nettest
