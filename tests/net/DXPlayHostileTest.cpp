// Untrusted peers: garbage on the discovery and game ports, and ENet peers that break the
// handshake, change nothing and stall nothing.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>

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
  RawPeer() {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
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
    while (!a.disconnected && std::chrono::steady_clock::now() < deadline) {
      ENetEvent ev;
      if (enet_host_service(host_, &ev, 10) <= 0) continue;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        if (a.packet.empty()) a.packet.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        a.disconnected = true;
      }
    }
    return a;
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
    strangers.push_back(std::make_unique<RawPeer>());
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

}  // namespace
}  // namespace tw::nettest
