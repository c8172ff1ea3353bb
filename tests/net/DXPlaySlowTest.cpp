// Slow tests (several seconds each): members in processes of their own, killed outright, and a
// session across network namespaces that the test builds itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ChildProcess.h"
#include "PeerLoop.h"

namespace tw::nettest {
namespace {

const std::string kPeerProgram = std::string(TARNWICK_BUILD_DIR) + "/net_test_peer";

std::vector<std::string> PeerCommand(std::vector<std::string> args) {
  args.insert(args.begin(), kPeerProgram);
  return args;
}

// A member killed with SIGKILL says no goodbye: the keep-alive finds it after 4 s of silence
// (its last ping came up to half a second before the kill). A host keeps its session, listed
// and joinable; a member that is not the host and is left alone has lost the session.
TEST(DXPlaySlow, KilledMembersAreDeletedAfterFourSecondsOfSilence) {
  const auto port = PortOfThisTest();
  const auto portText = std::to_string(port);
  PeerLoop hugo(port), lena(port);
  hugo.Host("Lake", "Hugo");
  ChildProcess pat(PeerCommand({"join", portText, "127.0.0.1", "Lake", "Pat"}));
  ASSERT_TRUE(pat.WaitForLine("OPEN 2", 5s)) << (pat.Lines().empty() ? "" : pat.Lines().back());
  ChildProcess quinn(PeerCommand({"host", portText, "127.0.0.1", "Alone", "Quinn"}));
  ASSERT_TRUE(quinn.WaitForLine("OPEN 1 1", 5s));
  lena.Join("Alone", "Lena");
  ASSERT_TRUE(hugo.WaitForEvent("add", "Pat"));
  ASSERT_TRUE(quinn.WaitForLine("ADD Lena", 5s));

  const auto killed = std::chrono::steady_clock::now();
  pat.Kill();
  quinn.Kill();
  ASSERT_TRUE(hugo.WaitForEvent("delete", "Pat", 7s));
  const auto seen = std::chrono::steady_clock::now() - killed;
  EXPECT_GE(seen, 3500ms);
  EXPECT_LE(seen, 5000ms);

  // The host, left alone, is still open and still found.
  ASSERT_TRUE(lena.WaitForEvent("close", "", 3s));
  EXPECT_TRUE(hugo.Events("lost").empty());
  EXPECT_TRUE(hugo.Run([](TDXPlay& p) { return p.Opened() && p.IsHost(); }));
  EXPECT_EQ(hugo.Names(), std::vector<std::string>{"Hugo"});
  PeerLoop searcher(port);
  searcher.SelectLoopback();
  auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Lake");
  EXPECT_EQ(list[0].Members, 1);
  searcher.Run([](TDXPlay& p) { p.JoinSession(0, "Otto"); });
  EXPECT_TRUE(hugo.WaitForEvent("add", "Otto"));

  std::vector<std::string> kinds;
  for (auto& e : lena.Events()) kinds.push_back(e.kind + (e.name.empty() ? "" : " " + e.name));
  EXPECT_EQ(kinds, (std::vector<std::string>{"add Lena", "delete Quinn", "lost", "close"}));
  EXPECT_FALSE(lena.Run([](TDXPlay& p) { return p.Opened(); }));
}

// A member whose host is killed while its own main loop is stalled has lost the session the
// moment its transport sees the host gone; until the stall ends and it closes, it must neither
// take the host role nor answer searches (a joiner would end up alone in a dead session).
TEST(DXPlaySlow, AMemberThatLostItsSessionNeverHostsIt) {
  const auto port = PortOfThisTest();
  ChildProcess hugo(PeerCommand({"host", std::to_string(port), "127.0.0.1", "Lake", "Hugo"}));
  ASSERT_TRUE(hugo.WaitForLine("OPEN 1 1", 5s));
  PeerLoop mia(port), searcher(port);
  mia.Join("Lake", "Mia");
  ASSERT_TRUE(hugo.WaitForLine("ADD Mia 1", 5s));

  std::atomic<bool> release = false;
  std::thread staller([&] {
    mia.Run([&](TDXPlay&) {
      const auto bound = std::chrono::steady_clock::now() + 15s;
      while (!release && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(10ms);
    });
  });
  hugo.Kill();
  // Past the 4 s silence limit with room to spare, every search comes back empty.
  searcher.SelectLoopback();
  std::size_t sessionsSeen = 0;
  for (auto until = std::chrono::steady_clock::now() + 7s; std::chrono::steady_clock::now() < until;)
    sessionsSeen += searcher.Run([](TDXPlay& p) {
      p.RefreshSessionList();
      return p.SessionList().size();
    });
  release = true;
  staller.join();
  EXPECT_EQ(sessionsSeen, 0u);
  ASSERT_TRUE(mia.WaitForEvent("close", ""));
  std::vector<std::string> kinds;
  for (auto& e : mia.Events()) kinds.push_back(e.kind + (e.name.empty() ? "" : " " + e.name));
  EXPECT_EQ(kinds, (std::vector<std::string>{"add Mia", "delete Hugo", "lost", "close"}));
}

// The host's main loop stops for 10 s, as behind an open message box, in a session of six:
// nobody is deleted, searches still find the session, and the 1,000 messages sent to the host
// meanwhile arrive after the stall, complete and in order.
TEST(DXPlaySlow, AMainThreadStalledTenSecondsStaysInTheSession) {
  const auto port = PortOfThisTest();
  ChildProcess host(PeerCommand({"host", std::to_string(port), "127.0.0.1", "Lake", "Hugo"}));
  ASSERT_TRUE(host.WaitForLine("OPEN 1 1", 5s));
  std::vector<std::unique_ptr<PeerLoop>> members;
  for (int i = 1; i < 6; ++i) {
    members.push_back(std::make_unique<PeerLoop>(port));
    members.back()->Join("Lake", "M" + std::to_string(i));
  }
  ASSERT_TRUE(host.WaitForLine("ADD M5 5", 5s));
  for (auto& m : members) ASSERT_TRUE(m->WaitFor([](TDXPlay& p) { return p.Players().Count() == 6; }));

  host.Write("stall 10");
  ASSERT_TRUE(host.WaitForLine("STALL", 5s));
  const auto stalled = std::chrono::steady_clock::now();
  auto& sender = *members[0];
  const auto hostId = sender.Run([](TDXPlay& p) { return p.Players()[1].ID(); });
  for (int batch = 0; batch < 10; ++batch) {
    sender.Run([&](TDXPlay& p) {
      for (int k = batch * 100; k < batch * 100 + 100; ++k) {
        std::string text = "no." + std::to_string(k);
        p.SendToPlayers(hostId, text.data(), static_cast<int>(text.size()));
      }
    });
    std::this_thread::sleep_for(200ms);
  }
  // Searches reach a host whose main thread is blocked (a full session is not listed, so one
  // member steps out for the search and comes back).
  members[4]->Run([](TDXPlay& p) { p.CloseSession(); });
  PeerLoop searcher(port);
  searcher.SelectLoopback();
  auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Lake");
  members[4]->Join("Lake", "M5");
  EXPECT_LT(std::chrono::steady_clock::now() - stalled, 9s) << "the checks above ran after the stall";

  // After the stall: everything, in order, and nobody deleted but the one that left politely.
  ASSERT_TRUE(host.WaitForLine("MSG M1 no.999", 20s));
  std::vector<std::string> received;
  for (const auto& line : host.Lines())
    if (line.rfind("MSG M1 ", 0) == 0) received.push_back(line.substr(7));
  ASSERT_EQ(received.size(), 1000u);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(received[k], "no." + std::to_string(k));
  ASSERT_TRUE(host.WaitForLines("ADD M5 5", 2, 5s));
  for (const auto& line : host.Lines()) {
    EXPECT_NE(line, "LOST");
    if (line.rfind("DELETE", 0) == 0) {
      EXPECT_EQ(line, "DELETE M5 5");
    }
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(members[i]->Events("lost").empty()) << i;
    for (const auto& e : members[i]->Events("delete")) EXPECT_EQ(e.name, "M5") << i;
    EXPECT_EQ(members[i]->Names().size(), 6u) << i;
  }
}

// A session hosted in one network namespace is found by a broadcast search from another and
// joined; two hosts there are both found, also by a search typed with the first one's address.
// Every address used lives inside namespaces made (and removed) here.
class NamespacePair : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tag = "tw" + std::to_string(::getpid());
    a_ = tag + "a";
    b_ = tag + "b";
    bridge_ = tag + "br";
    if (::geteuid() != 0 || !Sh("ip netns add " + a_))
      GTEST_SKIP() << "network namespaces cannot be made here (needs root and iproute2)";
    made_ = true;
    const bool ok = Sh("ip netns add " + b_) && Sh("ip netns add " + bridge_) &&
                    Sh("ip -n " + bridge_ + " link add br0 type bridge") &&
                    Sh("ip -n " + bridge_ + " link set br0 up") && Wire(a_, "10.213.7.1") &&
                    Wire(b_, "10.213.7.2");
    if (!ok) GTEST_SKIP() << "the namespaces could not be wired with veth and a bridge";
  }

  void TearDown() override {
    if (!made_) return;
    for (const auto& ns : {a_, b_, bridge_}) Sh("ip netns del " + ns);
  }

  // One end of a veth pair in ns, the other on the bridge; nothing touches this machine's own
  // network namespace.
  bool Wire(const std::string& ns, const std::string& address) {
    const std::string port = "p" + ns.substr(ns.size() - 1);
    return Sh("ip -n " + ns + " link add eth0 type veth peer name " + port + " netns " + bridge_) &&
           Sh("ip -n " + bridge_ + " link set " + port + " master br0") &&
           Sh("ip -n " + bridge_ + " link set " + port + " up") &&
           Sh("ip -n " + ns + " addr add " + address + "/24 brd + dev eth0") &&
           Sh("ip -n " + ns + " link set eth0 up") && Sh("ip -n " + ns + " link set lo up");
  }

  static bool Sh(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }

  std::vector<std::string> In(const std::string& ns, std::vector<std::string> args) {
    args.insert(args.begin(), {"ip", "netns", "exec", ns, kPeerProgram});
    return args;
  }

  std::string a_, b_, bridge_;
  bool made_ = false;
};

TEST_F(NamespacePair, SlowSessionFoundByBroadcastAndJoinedAcrossNamespaces) {
  const std::string port = std::to_string(PortOfThisTest());
  ChildProcess reef(In(a_, {"host", port, " ", "Reef", "Hugo"}));
  ChildProcess atoll(In(a_, {"host", port, " ", "Atoll", "Ivan"}));
  ASSERT_TRUE(reef.WaitForLine("OPEN 1 1", 5s));
  ASSERT_TRUE(atoll.WaitForLine("OPEN 1 1", 5s));

  ChildProcess broadcast(In(b_, {"search", port, " "}));
  ASSERT_TRUE(broadcast.WaitForLine("END", 5s));
  EXPECT_TRUE(broadcast.WaitForLine("FOUND Reef 1 6", 0s));
  EXPECT_TRUE(broadcast.WaitForLine("FOUND Atoll 1 6", 0s));

  // Typed address: only one host there hears it, and passes it on to the other.
  ChildProcess typed(In(b_, {"search", port, "10.213.7.1"}));
  ASSERT_TRUE(typed.WaitForLine("END", 5s));
  EXPECT_TRUE(typed.WaitForLine("FOUND Reef", 0s));
  EXPECT_TRUE(typed.WaitForLine("FOUND Atoll", 0s));

  // A second copy beside the host joins over loopback; the remote joiner must still reach it.
  ChildProcess pat(In(a_, {"join", port, "127.0.0.1", "Reef", "Pat"}));
  ASSERT_TRUE(pat.WaitForLine("OPEN 2 0", 5s));
  ChildProcess mia(In(b_, {"join", port, " ", "Reef", "Mia"}));
  ASSERT_TRUE(mia.WaitForLine("OPEN 3 0", 5s)) << (mia.Lines().empty() ? "" : mia.Lines().back());
  ASSERT_TRUE(reef.WaitForLine("ADD Mia 2", 5s));
  ASSERT_TRUE(pat.WaitForLine("ADD Mia 2", 5s));
  mia.Write("send hello all");
  EXPECT_TRUE(reef.WaitForLine("MSG Mia hello all", 5s));
  EXPECT_TRUE(pat.WaitForLine("MSG Mia hello all", 5s));
  pat.Write("send hello mia");
  EXPECT_TRUE(mia.WaitForLine("MSG Pat hello mia", 5s));

  mia.Write("quit");
  EXPECT_TRUE(reef.WaitForLine("DELETE Mia 2", 5s));
  EXPECT_TRUE(pat.WaitForLine("DELETE Mia 2", 5s));
}

}  // namespace
}  // namespace tw::nettest
