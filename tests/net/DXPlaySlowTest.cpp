// Slow tests (several seconds each): members in processes of their own, killed outright, and a
// session across network namespaces that the test builds itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "ChildProcess.h"
#include "PeerLoop.h"

namespace tw::nettest {
namespace {

const std::string kPeerProgram = std::string(TARNWICK_BUILD_DIR) + "/net_test_peer";

std::vector<std::string> PeerCommand(std::vector<std::string> args) {
  args.insert(args.begin(), kPeerProgram);
  return args;
}

// A member killed with SIGKILL says no goodbye: the keep-alive finds it. With others left the
// session goes on; left alone, the local member has lost the session.
TEST(DXPlaySlow, KilledMembersAreDeletedAndALoneSurvivorLosesTheSession) {
  const auto port = PortOfThisTest();
  const auto portText = std::to_string(port);
  PeerLoop host(port), anna(port), loner(port);
  host.Host("Crowd", "Hugo");
  anna.Join("Crowd", "Anna");
  loner.Host("Alone", "Lena");
  ChildProcess pat(PeerCommand({"join", portText, "127.0.0.1", "Crowd", "Pat"}));
  ChildProcess quinn(PeerCommand({"join", portText, "127.0.0.1", "Alone", "Quinn"}));
  ASSERT_TRUE(pat.WaitForLine("OPEN 3", 5s)) << (pat.Lines().empty() ? "" : pat.Lines().back());
  ASSERT_TRUE(quinn.WaitForLine("OPEN 2", 5s));
  ASSERT_TRUE(host.WaitForEvent("add", "Pat"));
  ASSERT_TRUE(anna.WaitForEvent("add", "Pat"));
  ASSERT_TRUE(loner.WaitForEvent("add", "Quinn"));

  const auto killed = std::chrono::steady_clock::now();
  pat.Kill();
  quinn.Kill();
  ASSERT_TRUE(host.WaitForEvent("delete", "Pat", 7s));
  const auto seen = std::chrono::steady_clock::now() - killed;
  ASSERT_TRUE(anna.WaitForEvent("delete", "Pat", 2s));
  ASSERT_TRUE(loner.WaitForEvent("close", "", 2s));
  EXPECT_LT(seen, 6s);
  EXPECT_GT(seen, 1s);  // a time-out, not a goodbye

  EXPECT_EQ(host.Names(), (std::vector<std::string>{"Hugo", "Anna"}));
  EXPECT_EQ(anna.Names(), (std::vector<std::string>{"Anna", "Hugo"}));
  EXPECT_TRUE(host.Events("lost").empty());
  std::vector<std::string> kinds;
  for (auto& e : loner.Events()) kinds.push_back(e.kind + (e.name.empty() ? "" : " " + e.name));
  EXPECT_EQ(kinds, (std::vector<std::string>{"add Lena", "add Quinn", "delete Quinn", "lost", "close"}));
  EXPECT_FALSE(loner.Run([](TDXPlay& p) { return p.Opened(); }));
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
