// The transport on real sockets over loopback: several copies in one process, each with its own
// main loop (PeerLoop).
#include "net/DXPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>

#include "PeerLoop.h"
#include "net/LocalSessionNetwork.h"

namespace tw::nettest {
namespace {

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDXPlayError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

std::vector<std::string> SessionNames(PeerLoop& peer) {
  return peer.Run([](TDXPlay& p) {
    std::vector<std::string> out;
    for (const auto& s : p.SessionList()) out.push_back(s.Name);
    return out;
  });
}

// The behaviour the game relies on, on real sockets and on the in-memory network alike.
enum class Network { Enet, Local };

class DXPlayOn : public ::testing::TestWithParam<Network> {
 protected:
  ISessionNetwork* net() { return GetParam() == Network::Local ? &local_ : nullptr; }
  LocalSessionNetwork local_;
};

INSTANTIATE_TEST_SUITE_P(Networks, DXPlayOn, ::testing::Values(Network::Enet, Network::Local),
                         [](const auto& info) {
                           return std::string(info.param == Network::Enet ? "Enet" : "Local");
                         });

TEST(DXPlay, OperationsRefuseWhatTheyCannotDo) {
  TDXPlay play({}, PortOfThisTest());
  EXPECT_EQ(play.ProviderList(), std::vector<std::string>{TDXPlay::kTCPIPProvider});

  EXPECT_EQ(ErrorOf([&] { play.RefreshSessionList(); }), "TDXPlay component is not connected now.");
  EXPECT_EQ(ErrorOf([&] { play.SelectProvider("Modem"); }), "Provider 'Modem' not found");
  EXPECT_EQ(play.ProviderName(), "");
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(true, "", "Anna"); }), "Session name is not specified");
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(true, "Lake", ""); }), "Player name is not specified");

  play.TCPIPSetting.HostName = "127.0.0.1";
  play.SearchTime = 100;
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  // Joins go by row; without a search there is no row to join.
  EXPECT_EQ(ErrorOf([&] { play.JoinSession(0, "Anna"); }), "Session '#0' not found");
  // A failed open leaves nothing open and forgets the provider, as every close does.
  EXPECT_FALSE(play.Opened());
  EXPECT_EQ(play.ProviderName(), "");
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  play.RefreshSessionList();
  EXPECT_EQ(ErrorOf([&] { play.JoinSession(0, "Anna"); }), "Session '#0' not found");
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  play.RefreshSessionList();
  EXPECT_EQ(ErrorOf([&] { play.JoinSession(-1, "Anna"); }), "Session '#-1' not found");
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(false, "Lake", "Anna"); }), "Session Lake cannot be opened");
  EXPECT_EQ(ErrorOf([&] { play.JoinSession(0, ""); }), "Player name is not specified");

  play.SelectProvider(TDXPlay::kTCPIPProvider);
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(true, std::string(65, 'L'), "Anna"); }),
            "Session " + std::string(65, 'L') + " cannot be opened");
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(true, "Lake", "An\tna"); }), "An\tna cannot be opened");

}

// A network whose every operation fails: the component must report each failure in its words
// and keep nothing open.
class BrokenNetwork final : public ISessionNetwork {
 public:
  std::vector<FoundSession> Search(const MeshSettings&, const std::string&, int) override {
    if (searchFails) throw SearchError("no route");
    return {FoundSession{"Lake", {}, 1, 6, {}}};
  }
  std::unique_ptr<ISession> Create(const MeshSettings&, const std::string&, const std::string&) override {
    throw MeshError("port taken");
  }
  std::unique_ptr<ISession> Join(const MeshSettings&, const FoundSession&, const std::string&) override {
    throw MeshError("refused");
  }
  bool searchFails = true;
};

TEST(DXPlay, FailuresOfTheNetworkAreReportedInTheTransportsWords) {
  BrokenNetwork net;
  TDXPlay play(net);
  int closes = 0;
  play.OnClose = [&](TDXPlay&) { ++closes; };
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  EXPECT_EQ(ErrorOf([&] { play.RefreshSessionList(); }), "Session list cannot be acquired");
  EXPECT_EQ(ErrorOf([&] { play.OpenSession(true, "Lake", "Anna"); }), "Session Lake cannot be opened");
  play.SelectProvider(TDXPlay::kTCPIPProvider);
  net.searchFails = false;
  play.RefreshSessionList();
  EXPECT_EQ(ErrorOf([&] { play.JoinSession(0, "Anna"); }), "Session Lake cannot be opened");
  EXPECT_FALSE(play.Opened());
  EXPECT_EQ(closes, 0);
}

TEST(DXPlay, SendingWhileClosedDoesNothing) {
  TDXPlay play({}, PortOfThisTest());
  int messages = 0;
  play.OnMessage = [&](TDXPlay&, const TDXPlayPlayer&, const void*, int) { ++messages; };
  const std::uint8_t bytes[5] = {4, 1, 0, 0, 0};
  EXPECT_NO_THROW(play.SendToPlayers(0, bytes, 5));
  EXPECT_NO_THROW(play.SendToPlayers(0, bytes, 2));  // even the illegal size: nothing is open
  EXPECT_NO_THROW(play.Poll());
  EXPECT_EQ(messages, 0);
  int closes = 0;
  play.OnClose = [&](TDXPlay&) { ++closes; };
  play.CloseSession();
  EXPECT_EQ(closes, 0);
}

TEST_P(DXPlayOn, SendsShorterThanFourBytesAreIllegal) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), member(port, net());
  host.Host("Pond", "Hugo");
  member.Join("Pond", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));

  for (int size : {0, 1, 2, 3}) {
    EXPECT_EQ(ErrorOf([&] {
                member.Run([&](TDXPlay& p) {
                  const std::uint8_t b[4] = {1, 2, 3, 4};
                  p.SendToPlayers(0, b, size);
                });
              }),
              "The message form is illegal")
        << size;
  }
  // Nor may a message be larger than the far side accepts.
  EXPECT_EQ(ErrorOf([&] {
              member.Run([](TDXPlay& p) {
                std::vector<std::uint8_t> big(4097, 1);
                p.SendToPlayers(0, big.data(), 4097);
              });
            }),
            "The message form is illegal");
  member.Run([](TDXPlay& p) {
    const std::uint8_t b[4] = {9, 8, 7, 6};
    p.SendToPlayers(0, b, 4);
  });
  ASSERT_TRUE(host.WaitForEvent("msg", "Mia"));
  auto msgs = host.Events("msg");
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].bytes, (std::vector<std::uint8_t>{9, 8, 7, 6}));
}

TEST_P(DXPlayOn, MessagesToOneselfAndToStrangers) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), member(port, net());
  host.Host("Pond", "Hugo");
  member.Join("Pond", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));

  // To our own id the handler runs at once, from the local member.
  auto during = member.Run([](TDXPlay& p) {
    const std::uint8_t b[5] = {37, 1, 0, 0, 0};
    p.SendToPlayers(p.LocalPlayer().ID(), b, 5);
    return p.Players().Count();
  });
  EXPECT_EQ(during, 2);
  auto own = member.Events("msg");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].name, "Mia");
  EXPECT_EQ(own[0].index, 0);

  // To one member by id; to an id that is no member it is an error.
  member.Run([](TDXPlay& p) {
    const std::uint8_t b[5] = {23, 1, 0, 0, 0};
    p.SendToPlayers(p.Players()[1].ID(), b, 5);
  });
  EXPECT_TRUE(host.WaitForEvent("msg", "Mia"));
  EXPECT_EQ(ErrorOf([&] {
              member.Run([](TDXPlay& p) {
                const std::uint8_t b[5] = {23, 1, 0, 0, 0};
                p.SendToPlayers(12345, b, 5);
              });
            }),
            "The player of specified ID is not found");
  EXPECT_EQ(ErrorOf([&] { member.Run([](TDXPlay& p) { p.Players().Find(12345); }); }),
            "The player of specified ID is not found");
}

TEST_P(DXPlayOn, SessionsOnOneMachineAreAllListedAndOtherGamesAreNot) {
  const auto port = PortOfThisTest();
  PeerLoop first(port, net()), second(port, net()), stranger(port, net()), searcher(port, net());
  first.Host("South", "Hugo");
  second.Host("North", "Ivan");
  stranger.Run([](TDXPlay& p) { p.GUID = "{another game}"; });
  stranger.Host("Elsewhere", "Olga");

  // Rows are in order of name, whatever order the answers came in, and stay so search after
  // search (the lobby's refresh must not move a row under the pointer).
  searcher.SelectLoopback();
  EXPECT_EQ(SessionNames(searcher), (std::vector<std::string>{"North", "South"}));

  auto entry = searcher.Run([](TDXPlay& p) { return p.SessionList().front(); });
  EXPECT_EQ(entry.Members, 1);
  EXPECT_EQ(entry.MaxPlayers, 6);
  // Nor can another game join ours.
  stranger.Run([](TDXPlay&) {});
  PeerLoop other(port, net());
  other.Run([](TDXPlay& p) { p.GUID = "{another game}"; });
  other.SelectLoopback();
  EXPECT_EQ(SessionNames(other), std::vector<std::string>{"Elsewhere"});
}

TEST_P(DXPlayOn, JoinAndLeaveKeepEveryListInOrder) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), anna(port, net()), bo(port, net());
  host.Host("Lake", "Hugo");
  EXPECT_TRUE(host.Run([](TDXPlay& p) { return p.IsHost() && p.Opened(); }));

  anna.Join("Lake", "Anna");
  ASSERT_TRUE(host.WaitForEvent("add", "Anna"));
  bo.Join("Lake", "Bo");
  ASSERT_TRUE(host.WaitForEvent("add", "Bo"));
  ASSERT_TRUE(anna.WaitForEvent("add", "Bo"));

  // Local member first, then those present at the join, then later joiners.
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Anna", "Bo"}));
  EXPECT_EQ(anna.Names(), (std::vector<std::string>{"Anna", "Hugo", "Bo"}));
  EXPECT_EQ(bo.Names(), (std::vector<std::string>{"Bo", "Hugo", "Anna"}));
  auto adds = [](PeerLoop& p) {
    std::vector<std::pair<std::string, int>> out;
    for (auto& e : p.Events("add")) out.emplace_back(e.name, e.index);
    return out;
  };
  using Adds = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(adds(host), (Adds{{"Hugo", 0}, {"Anna", 1}, {"Bo", 2}}));
  EXPECT_EQ(adds(anna), (Adds{{"Anna", 0}, {"Bo", 2}}));
  EXPECT_EQ(adds(bo), (Adds{{"Bo", 0}}));
  EXPECT_FALSE(anna.Run([](TDXPlay& p) { return p.IsHost(); }));

  // Everyone knows everyone's id the same way.
  auto annaId = anna.Run([](TDXPlay& p) { return p.LocalPlayer().ID(); });
  EXPECT_EQ(host.Run([&](TDXPlay& p) { return p.Players().IndexOf(annaId); }), 1);
  EXPECT_EQ(bo.Run([&](TDXPlay& p) { return p.Players().Find(annaId).Name(); }), "Anna");

  anna.Run([](TDXPlay& p) { p.CloseSession(); });
  EXPECT_EQ(anna.Events("close").size(), 1u);
  EXPECT_EQ(anna.Names(), std::vector<std::string>{});
  // The goodbye is seen at once, not after a time-out.
  ASSERT_TRUE(host.WaitForEvent("delete", "Anna", 1000ms));
  ASSERT_TRUE(bo.WaitForEvent("delete", "Anna", 1000ms));
  EXPECT_EQ(host.Events("delete")[0].index, 1);
  EXPECT_EQ(bo.Events("delete")[0].index, 2);
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Bo"}));
  EXPECT_EQ(bo.Names(), (std::vector<std::string>{"Bo", "Hugo"}));
  EXPECT_TRUE(host.Events("lost").empty());

  // The later members moved up: messages still reach the right ones.
  bo.Run([](TDXPlay& p) {
    const std::uint8_t b[5] = {37, 1, 0, 0, 0};
    p.SendToPlayers(0, b, 5);
  });
  ASSERT_TRUE(host.WaitForEvent("msg", "Bo"));
  EXPECT_EQ(host.Events("msg")[0].index, 1);
}

// Each of six members sends its share of 10,000 numbered messages to all the others; every
// receiver must see each sender's messages complete and in order.
TEST_P(DXPlayOn, TenThousandMessagesAmongSixArriveCompleteAndInOrder) {
  const auto port = PortOfThisTest();
  std::vector<std::unique_ptr<PeerLoop>> peers;
  for (int i = 0; i < 6; ++i) peers.push_back(std::make_unique<PeerLoop>(port, net()));
  peers[0]->Host("Big", "P0");
  for (int i = 1; i < 6; ++i) peers[i]->Join("Big", "P" + std::to_string(i));
  for (auto& p : peers) ASSERT_TRUE(p->WaitFor([](TDXPlay& t) { return t.Players().Count() == 6; }));

  constexpr int kPerSender = 10000 / 6 + 1;
  // Per receiver: the next number expected from each sender, and any fault seen.
  struct Tally {
    std::map<std::string, int> next;
    std::string fault;
  };
  std::vector<Tally> tallies(6);
  for (int r = 0; r < 6; ++r) {
    peers[r]->Run([&, r](TDXPlay& p) {
      p.OnMessage = [&, r](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
        auto& t = tallies[r];
        int n = 0;
        std::memcpy(&n, static_cast<const char*>(data) + 4, 4);
        if (size != 8 && t.fault.empty()) t.fault = "size";
        if (n != t.next[from.Name()] && t.fault.empty())
          t.fault = from.Name() + " sent " + std::to_string(n) + " when " +
                    std::to_string(t.next[from.Name()]) + " was due";
        t.next[from.Name()] = n + 1;
      };
    });
  }
  std::vector<std::thread> senders;
  for (int s = 0; s < 6; ++s) {
    senders.emplace_back([&, s] {
      // In batches, so the loop also drains between them as a game would between frames.
      for (int n = 0; n < kPerSender; n += 100) {
        peers[s]->Run([&](TDXPlay& p) {
          for (int k = n; k < std::min(n + 100, kPerSender); ++k) {
            std::uint8_t b[8] = {22, 0, 0, 0};
            std::memcpy(b + 4, &k, 4);
            p.SendToPlayers(0, b, 8);
          }
        });
      }
    });
  }
  for (auto& t : senders) t.join();
  for (int r = 0; r < 6; ++r) {
    bool complete = peers[r]->WaitFor(
        [&, r](TDXPlay& p) {
          if (tallies[r].next.size() < 5) return false;
          for (auto& [name, next] : tallies[r].next)
            if (next != kPerSender) return false;
          return true;
        },
        20000ms);
    auto tally = peers[r]->Run([&, r](TDXPlay&) { return tallies[r]; });
    EXPECT_TRUE(complete) << "receiver " << r;
    EXPECT_EQ(tally.fault, "") << "receiver " << r;
  }
}

// The lobby selects the provider again whenever it is shown: that leaves any open session.
TEST_P(DXPlayOn, SelectingAProviderLeavesTheSession) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), member(port, net());
  host.Host("Lake", "Hugo");
  member.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));

  member.Run([](TDXPlay& p) {
    p.TCPIPSetting.HostName = "127.0.0.1";
    p.SelectProvider(TDXPlay::kTCPIPProvider);
  });
  EXPECT_EQ(member.Events("close").size(), 1u);
  EXPECT_TRUE(member.Run([](TDXPlay& p) {
    return !p.Opened() && p.Players().Count() == 0 && p.ProviderName() == TDXPlay::kTCPIPProvider;
  }));
  EXPECT_TRUE(host.WaitForEvent("delete", "Mia", 1000ms));
  // The provider is ready again: the session can be found and joined anew.
  EXPECT_EQ(SessionNames(member), std::vector<std::string>{"Lake"});
  member.Run([](TDXPlay& p) { p.JoinSession(0, "Mia"); });
  EXPECT_EQ(member.Names(), (std::vector<std::string>{"Mia", "Hugo"}));
}

TEST_P(DXPlayOn, TheOldestMemberTakesOverWhenTheHostLeaves) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), anna(port, net()), bo(port, net());
  host.Host("Lake", "Hugo");
  anna.Join("Lake", "Anna");
  bo.Join("Lake", "Bo");
  ASSERT_TRUE(anna.WaitForEvent("add", "Bo"));

  host.Run([](TDXPlay& p) { p.CloseSession(); });
  ASSERT_TRUE(anna.WaitForEvent("delete", "Hugo", 1000ms));
  ASSERT_TRUE(bo.WaitForEvent("delete", "Hugo", 1000ms));
  EXPECT_TRUE(anna.Run([](TDXPlay& p) { return p.IsHost(); }));
  EXPECT_FALSE(bo.Run([](TDXPlay& p) { return p.IsHost(); }));
  EXPECT_TRUE(anna.Events("lost").empty());

  // The new host answers searches and admits joiners.
  PeerLoop cleo(port, net());
  cleo.SelectLoopback();
  auto list = cleo.Run([](TDXPlay& p) { return p.SessionList(); });
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Lake");
  EXPECT_EQ(list[0].Members, 2);
  cleo.Run([](TDXPlay& p) { p.JoinSession(0, "Cleo"); });
  EXPECT_EQ(cleo.Names(), (std::vector<std::string>{"Cleo", "Anna", "Bo"}));
  EXPECT_TRUE(anna.WaitForEvent("add", "Cleo"));
  EXPECT_TRUE(bo.WaitForEvent("add", "Cleo"));

  // And when it leaves too, the next oldest takes over.
  anna.Run([](TDXPlay& p) { p.CloseSession(); });
  EXPECT_TRUE(bo.WaitFor([](TDXPlay& p) { return p.IsHost(); }, 1000ms));
  EXPECT_FALSE(cleo.Run([](TDXPlay& p) { return p.IsHost(); }));
}

// A full session is not listed, and comes back when a member leaves; a row found while there
// was room is refused once the session has filled.
TEST_P(DXPlayOn, FullSessionsAreNotListedAndRefuseLateJoiners) {
  const auto port = PortOfThisTest();
  std::vector<std::unique_ptr<PeerLoop>> peers;
  for (int i = 0; i < 7; ++i) peers.push_back(std::make_unique<PeerLoop>(port, net()));
  peers[0]->Host("Full", "P0");
  for (int i = 1; i < 5; ++i) peers[i]->Join("Full", "P" + std::to_string(i));
  auto& late = *peers[6];
  late.SelectLoopback();
  ASSERT_EQ(SessionNames(late), std::vector<std::string>{"Full"});
  peers[5]->Join("Full", "P5");
  ASSERT_TRUE(peers[0]->WaitFor([](TDXPlay& p) { return p.Players().Count() == 6; }));

  EXPECT_EQ(ErrorOf([&] { late.Run([](TDXPlay& p) { p.JoinSession(0, "P6"); }); }),
            "Session Full cannot be opened");
  EXPECT_FALSE(late.Run([](TDXPlay& p) { return p.Opened(); }));
  EXPECT_TRUE(late.Events().empty());
  late.SelectLoopback();
  EXPECT_EQ(SessionNames(late), std::vector<std::string>{});
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(peers[i]->WaitFor([](TDXPlay& p) { return p.Players().Count() == 6; })) << i;

  // Once someone leaves there is room again.
  peers[5]->Run([](TDXPlay& p) { p.CloseSession(); });
  ASSERT_TRUE(peers[0]->WaitFor([](TDXPlay& p) { return p.Players().Count() == 5; }));
  late.SelectLoopback();
  EXPECT_EQ(SessionNames(late), std::vector<std::string>{"Full"});
  late.Run([](TDXPlay& p) { p.JoinSession(0, "P6"); });
  EXPECT_EQ(late.Names().size(), 6u);
}

// Two sessions under the one default name are two rows, and each row joins its own host.
TEST_P(DXPlayOn, EachRowJoinsItsOwnHostWhateverTheNames) {
  const auto port = PortOfThisTest();
  PeerLoop hugo(port, net()), ivan(port, net()), mia(port, net());
  hugo.Host("GAME", "Hugo");
  ivan.Host("GAME", "Ivan");
  mia.SelectLoopback();
  ASSERT_EQ(SessionNames(mia), (std::vector<std::string>{"GAME", "GAME"}));

  std::vector<std::string> hosts;
  for (int row : {0, 1}) {
    mia.SelectLoopback();
    hosts.push_back(mia.Run([row](TDXPlay& p) {
      p.RefreshSessionList();
      p.JoinSession(row, "Mia");
      return p.Players()[1].Name();
    }));
  }
  std::sort(hosts.begin(), hosts.end());
  EXPECT_EQ(hosts, (std::vector<std::string>{"Hugo", "Ivan"}));
  EXPECT_TRUE(hugo.WaitForEvent("add", "Mia"));
  EXPECT_TRUE(ivan.WaitForEvent("add", "Mia"));
}

// A handler that closes the session while a drain runs (the game does so on some messages)
// ends the drain cleanly; nothing later from that session is delivered.
TEST_P(DXPlayOn, AHandlerMayCloseTheSessionMidDrain) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), member(port, net());
  host.Host("Lake", "Hugo");
  member.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));
  int seen = 0;
  member.Run([&](TDXPlay& p) {
    p.OnMessage = [&](TDXPlay& self, const TDXPlayPlayer& from, const void*, int) {
      ++seen;
      self.CloseSession();
      EXPECT_EQ(from.Name(), "Hugo");  // still valid after the close
    };
  });
  host.Run([](TDXPlay& p) {
    for (std::uint8_t i = 0; i < 20; ++i) {
      const std::uint8_t b[5] = {40, i, 0, 0, 0};
      p.SendToPlayers(0, b, 5);
    }
  });
  ASSERT_TRUE(host.WaitForEvent("delete", "Mia"));
  EXPECT_EQ(member.Run([&](TDXPlay& p) { return p.Opened() ? -1 : seen; }), 1);
  EXPECT_EQ(member.Errors(), std::vector<std::string>{});
}

// The member handed to a handler stays valid through it, even when the handler closes the
// session (and with it the member list) first.
TEST_P(DXPlayOn, AMemberHandedToAHandlerOutlivesACloseInIt) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), mia(port, net());
  std::vector<std::string> seen;
  host.Run([&](TDXPlay& p) {
    p.OnAddPlayer = [&](TDXPlay& self, const TDXPlayPlayer& player) {
      if (!player.RemotePlayer()) return;
      self.CloseSession();
      seen.push_back(player.Name());
    };
  });
  host.Host("Lake", "Hugo");
  mia.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitFor([&](TDXPlay& p) { return !p.Opened(); }));
  EXPECT_EQ(host.Run([&](TDXPlay&) { return seen; }), std::vector<std::string>{"Mia"});
  EXPECT_EQ(host.Errors(), std::vector<std::string>{});
  ASSERT_TRUE(mia.WaitForEvent("delete", "Hugo"));
}

// A close handler may open the next session straight away, with or without selecting the
// transport again; that session is the open one afterwards, found by searches and joinable.
TEST_P(DXPlayOn, ACloseHandlerMayOpenTheNextSession) {
  const auto port = PortOfThisTest();
  for (bool selectAgain : {true, false}) {
    PeerLoop host(port, net()), mia(port, net());
    host.Host("Lake", "Hugo");
    mia.Join("Lake", "Mia");
    ASSERT_TRUE(host.WaitForEvent("add", "Mia"));
    host.Run([&](TDXPlay& p) {
      p.OnClose = [selectAgain](TDXPlay& self) {
        self.OnClose = nullptr;
        if (selectAgain) self.SelectProvider(TDXPlay::kTCPIPProvider);
        self.OpenSession(true, "Pond", "Hugo");
      };
      p.CloseSession();
    });
    EXPECT_TRUE(host.Run([](TDXPlay& p) { return p.Opened() && p.IsHost() && p.Players().Count() == 1; }))
        << selectAgain;
    ASSERT_TRUE(mia.WaitForEvent("delete", "Hugo")) << selectAgain;
    mia.Run([](TDXPlay& p) { p.CloseSession(); });
    mia.Join("Pond", "Mia");
    EXPECT_EQ(mia.Names(), (std::vector<std::string>{"Mia", "Hugo"})) << selectAgain;
    EXPECT_TRUE(host.WaitForEvent("add", "Mia")) << selectAgain;
    EXPECT_EQ(host.Errors(), std::vector<std::string>{}) << selectAgain;
  }
}

// A message handler may leave for another session and join it at once; the sender stays valid
// through it and nothing more of the old session is delivered.
TEST_P(DXPlayOn, AMessageHandlerMayJoinAnotherSession) {
  const auto port = PortOfThisTest();
  PeerLoop hugo(port, net()), ivan(port, net()), mia(port, net());
  hugo.Host("Lake", "Hugo");
  ivan.Host("Pond", "Ivan");
  mia.Join("Lake", "Mia");
  ASSERT_TRUE(hugo.WaitForEvent("add", "Mia"));
  std::vector<std::string> from;
  mia.Run([&](TDXPlay& p) {
    p.OnMessage = [&](TDXPlay& self, const TDXPlayPlayer& sender, const void*, int) {
      self.CloseSession();
      self.SelectProvider(TDXPlay::kTCPIPProvider);
      self.RefreshSessionList();
      self.JoinSession(PeerLoop::RowOf(self, "Pond"), "Mia");
      from.push_back(sender.Name());
    };
  });
  hugo.Run([](TDXPlay& p) {
    for (std::uint8_t i = 0; i < 5; ++i) {
      const std::uint8_t b[4] = {40, i, 0, 0};
      p.SendToPlayers(0, b, 4);
    }
  });
  ASSERT_TRUE(ivan.WaitForEvent("add", "Mia"));
  EXPECT_EQ(mia.Run([&](TDXPlay&) { return from; }), std::vector<std::string>{"Hugo"});
  EXPECT_EQ(mia.Names(), (std::vector<std::string>{"Mia", "Ivan"}));
  EXPECT_EQ(mia.Errors(), std::vector<std::string>{});
  EXPECT_TRUE(hugo.WaitForEvent("delete", "Mia"));
}

// A main thread that stops draining for good cannot make the queue grow without end: past its
// bound the session is lost, and what was queued before that is still delivered in order.
TEST_P(DXPlayOn, AQueuePastItsBoundLosesTheSession) {
  const auto port = PortOfThisTest();
  PeerLoop host(port, net()), member(port, net());
  member.Run([](TDXPlay& p) { p.ReceiveQueueLimit = 64 * 1024; });
  host.Host("Lake", "Hugo");
  member.Join("Lake", "Mia");
  ASSERT_TRUE(host.WaitForEvent("add", "Mia"));

  std::atomic<bool> blocked = false;
  std::thread blocker([&] {
    member.Run([&](TDXPlay&) {
      blocked = true;
      std::this_thread::sleep_for(1500ms);
    });
  });
  while (!blocked) std::this_thread::sleep_for(1ms);
  host.Run([](TDXPlay& p) {
    for (int i = 0; i < 100; ++i) {
      std::vector<std::uint8_t> b(4000, static_cast<std::uint8_t>(i));
      p.SendToPlayers(0, b.data(), static_cast<int>(b.size()));
    }
  });
  blocker.join();
  ASSERT_TRUE(member.WaitForEvent("close", "", 5000ms));
  auto events = member.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2].kind, "lost");
  auto msgs = member.Events("msg");
  EXPECT_GT(msgs.size(), 0u);
  EXPECT_LT(msgs.size(), 100u);
  for (std::size_t i = 0; i < msgs.size(); ++i) EXPECT_EQ(msgs[i].bytes[0], i);
  // It left with a goodbye: the host goes on without it.
  EXPECT_TRUE(host.WaitForEvent("delete", "Mia", 2000ms));
  EXPECT_TRUE(host.Events("lost").empty());
}

// In memory a member can be cut off at once: the same rules as a killed game, without the wait.
TEST(DXPlayLocal, AVanishedMemberIsDeletedAndALoneSurvivorLosesTheSession) {
  LocalSessionNetwork net;
  PeerLoop host(0, &net), anna(0, &net), pat(0, &net);
  host.Host("Crowd", "Hugo");
  anna.Join("Crowd", "Anna");
  pat.Join("Crowd", "Pat");
  ASSERT_TRUE(anna.WaitForEvent("add", "Pat"));

  net.Vanish(pat.Run([](TDXPlay& p) { return p.LocalPlayer().ID(); }));
  ASSERT_TRUE(host.WaitForEvent("delete", "Pat"));
  ASSERT_TRUE(anna.WaitForEvent("delete", "Pat"));
  EXPECT_TRUE(host.Events("lost").empty());
  EXPECT_EQ(anna.Names(), (std::vector<std::string>{"Anna", "Hugo"}));
  // The one cut off sees everyone go and loses the session.
  ASSERT_TRUE(pat.WaitForEvent("close", ""));
  std::vector<std::string> kinds;
  for (auto& e : pat.Events()) kinds.push_back(e.kind + (e.name.empty() ? "" : " " + e.name));
  EXPECT_EQ(kinds, (std::vector<std::string>{"add Pat", "delete Hugo", "delete Anna", "lost", "close"}));

  // The host left alone by a time-out keeps its session, still listed and joinable.
  net.Vanish(anna.Run([](TDXPlay& p) { return p.LocalPlayer().ID(); }));
  ASSERT_TRUE(host.WaitForEvent("delete", "Anna"));
  kinds.clear();
  for (auto& e : host.Events()) kinds.push_back(e.kind + (e.name.empty() ? "" : " " + e.name));
  EXPECT_EQ(kinds, (std::vector<std::string>{"add Hugo", "add Anna", "add Pat", "delete Pat",
                                              "delete Anna"}));
  EXPECT_TRUE(host.Run([](TDXPlay& p) { return p.Opened() && p.IsHost(); }));
  PeerLoop cleo(0, &net);
  cleo.Join("Crowd", "Cleo");
  EXPECT_EQ(cleo.Names(), (std::vector<std::string>{"Cleo", "Hugo"}));
}

// A host that vanishes leaves its one member alone: that member was no host, so it has lost
// the session.
TEST(DXPlayLocal, AMemberLeftAloneByItsVanishedHostLosesTheSession) {
  LocalSessionNetwork net;
  PeerLoop host(0, &net), anna(0, &net);
  host.Host("Pair", "Hugo");
  anna.Join("Pair", "Anna");
  ASSERT_TRUE(host.WaitForEvent("add", "Anna"));
  net.Vanish(host.Run([](TDXPlay& p) { return p.LocalPlayer().ID(); }));
  ASSERT_TRUE(anna.WaitForEvent("close", ""));
  EXPECT_EQ(anna.Events("lost").size(), 1u);
  // The vanished host itself keeps its (now empty) session open.
  EXPECT_TRUE(host.WaitForEvent("delete", "Anna"));
  EXPECT_TRUE(host.Events("lost").empty());
}

}  // namespace
}  // namespace tw::nettest
