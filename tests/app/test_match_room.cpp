// The match room with whole games over real sessions on loopback: ready flags, the number of
// levels, the host's start and the members following it, the answer a joiner waits for, a
// host that leaves, and a joiner that comes too late for a running match.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/LocalSessionNetwork.h"
#include "net/MatchWire.h"
#include "tests/app/SessionGroup.h"
#include "ui/Mouse.h"

namespace tw::test {
namespace {

// Games 1.. join game 0's room, each one after the other.
void Meet(TSessionGroup& g, int first = 0) {
  OpenLobby(g[first]);
  CreateSession(g[first]);
  ASSERT_EQ(g[first].sceneName, Scene::MP2);
  for (int i = 0; i < g.Size(); ++i) {
    if (i == first) continue;
    OpenLobby(g[i]);
    ASSERT_EQ(g[i].sessionNames.size(), 1u);
    JoinSession(g[i]);
    ASSERT_EQ(g[i].sceneName, Scene::MP2) << "P" << i;
  }
  ASSERT_TRUE(g.PumpUntil([&] {
    for (int i = 0; i < g.Size(); ++i)
      if (std::count_if(g[i].players.begin(), g[i].players.end(), [](TPlayer* p) { return p; }) != g.Size())
        return false;
    return true;
  }));
  // The answers to the last hello are on their way to everyone: let them land.
  g.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
}

// Types a number of levels in the host's room and confirms it.
void TypeLevels(TForm1& host, const std::string& digits) {
  PressOn(host, 3);  // start typing: the current count is the text
  while (!host.levelCountText.empty()) Release(host, vk::Back);
  for (char c : digits) Release(host, c);
  PressOn(host, 3);
}

bool AllIn(TSessionGroup& g, TScene scene) {
  for (int i = 0; i < g.Size(); ++i)
    if (g[i].sceneName != scene) return false;
  return true;
}

TEST(MatchRoom, ReadyLevelsAndTheHostsStartReachEveryMember) {
  TSessionGroup g(3);
  Meet(g);
  // Only the host types a count; 1 and 17 are refused, 2 and 16 reach every member.
  PressOn(g[1], 3);
  EXPECT_FALSE(g[1].editingLevelCount);
  struct Case {
    const char* typed;
    int levels;
  };
  for (const Case& c : {Case{"2", 2}, Case{"1", 2}, Case{"17", 2}, Case{"16", 16}}) {
    SCOPED_TRACE(c.typed);
    TypeLevels(g[0], c.typed);
    EXPECT_FALSE(g[0].editingLevelCount);
    EXPECT_EQ(g[0].levelsToPlay, c.levels);
    ASSERT_TRUE(g.PumpUntil([&] { return g[1].levelsToPlay == c.levels && g[2].levelsToPlay == c.levels; }));
    EXPECT_EQ(g[2].config.levelCountSetting.Str(), std::to_string(c.levels));
  }

  // Nobody ready: the host's start does nothing.
  PressStart(g[0]);
  EXPECT_EQ(g[0].sceneName, Scene::MP2);
  // Ready flags travel; one member not ready still holds the start.
  ToggleReady(g[0]);
  EXPECT_EQ(g[0].menuCursor, 1);  // the host's next step is the start
  ToggleReady(g[1]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[2], g[0]) == 1 && ReadyOf(g[2], g[1]) == 1 && ReadyOf(g[0], g[1]) == 1; }));
  PressStart(g[0]);
  EXPECT_EQ(g[0].sceneName, Scene::MP2);
  // Ready twice is not ready.
  ToggleReady(g[2]);
  ToggleReady(g[2]);
  ToggleReady(g[2]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], g[2]) == 1 && ReadyOf(g[1], g[2]) == 1; }));

  // A member's start does nothing, here or anywhere.
  PressStart(g[1]);
  g.Run(100);
  EXPECT_TRUE(AllIn(g, Scene::MP2));

  // The host starts; the members follow on its background.
  PressStart(g[0]);
  EXPECT_EQ(g[0].sceneName, Scene::Game);
  ASSERT_TRUE(g.PumpUntil([&] { return AllIn(g, Scene::Game); }));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("P" + std::to_string(i));
    EXPECT_EQ(g[i].backgroundKind, g[0].backgroundKind);
    EXPECT_EQ(g[i].levelsLeft, 16);
    EXPECT_EQ(g[i].levelNumber, 1);
    for (const TPlayer* p : g[i].players) {
      if (p) {
        EXPECT_EQ(p->ReadyState, 2);
      }
    }
  }
}

TEST(MatchRoom, AJoinerSeesTheStateOfTheFirstMemberToAnswerAndTheCount) {
  TSessionGroup g(2);
  OpenLobby(g[0]);
  CreateSession(g[0]);
  TypeLevels(g[0], "12");
  ToggleReady(g[0]);
  OpenLobby(g[1]);
  JoinSession(g[1]);
  // The wait ended on the answer, and the room shows what it said.
  EXPECT_EQ(g[1].sceneName, Scene::MP2);
  EXPECT_EQ(g[1].MatchLinkOf()->lastRequest, 0);
  EXPECT_EQ(ReadyOf(g[1], g[0]), 1);
  ASSERT_TRUE(g.PumpUntil([&] { return g[1].levelsToPlay == 12; }));
}

TEST(MatchRoom, WhenTheHostLeavesTheNextMemberHostsAndStarts) {
  TSessionGroup g(3);
  Meet(g);
  Release(g[0], vk::Escape);  // back to the lobby: the session is left
  ASSERT_EQ(g[0].sceneName, Scene::MP);
  ASSERT_TRUE(g.PumpUntil([&] { return g[1].DXPlay1.Players().Count() == 2 && g[2].DXPlay1.Players().Count() == 2; }));
  // The earliest joiner is the host now: it types the count and starts once both are ready.
  ASSERT_TRUE(g[1].DXPlay1.IsHost());
  EXPECT_FALSE(g[2].DXPlay1.IsHost());
  TypeLevels(g[1], "3");
  ToggleReady(g[1]);
  ToggleReady(g[2]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[1], g[2]) == 1 && g[2].levelsToPlay == 3; }));
  PressStart(g[1]);
  ASSERT_TRUE(g.PumpUntil([&] { return g[1].sceneName == Scene::Game && g[2].sceneName == Scene::Game; }));
  EXPECT_EQ(g[2].backgroundKind, g[1].backgroundKind);
  EXPECT_EQ(g[0].sceneName, Scene::MP);
}

// A running match is marked "in Game" from the first search; a joiner who tries all the same
// is sent back to the list where it searched, the row marked once, and told why.
TEST(MatchRoom, AJoinerTooLateForARunningMatchIsSentBackWithTheSessionMarked) {
  TSessionGroup g(3);
  OpenLobby(g[0]);
  CreateSession(g[0]);
  OpenLobby(g[1]);
  JoinSession(g[1]);
  ToggleReady(g[0]);
  ToggleReady(g[1]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], g[1]) == 1; }));
  PressStart(g[0]);
  ASSERT_TRUE(g.PumpUntil([&] { return g[1].sceneName == Scene::Game; }));
  const std::vector<std::string> hostSlots = SlotNames(g[0]), memberSlots = SlotNames(g[1]);

  OpenLobby(g[2]);
  ASSERT_EQ(g[2].sessionNames, std::vector<std::string>{"GAME;"});
  JoinSession(g[2]);
  EXPECT_EQ(g[2].sceneName, Scene::MP);
  EXPECT_FALSE(g[2].DXPlay1.Opened());
  EXPECT_EQ(g[2].sessionNames, std::vector<std::string>{"GAME;"});
  EXPECT_EQ(g[2].hintIndex, TLobby::kHintMatchUnderWay);
  EXPECT_EQ(SlotNames(g[2]), std::vector<std::string>(6, ""));

  // Found at a typed address: back to that address's list, where Refresh List goes on looking.
  PressOn(g[2], 6);
  g[2].hostAddressText = "127.0.0.1";
  Release(g[2], vk::Return);
  ASSERT_EQ(g[2].sessionNames, std::vector<std::string>{"GAME;"});
  JoinSession(g[2]);
  EXPECT_EQ(g[2].sceneName, Scene::MP);
  EXPECT_FALSE(g[2].DXPlay1.Opened());
  EXPECT_EQ(g[2].sessionNames, std::vector<std::string>{"GAME;"});
  EXPECT_EQ(g[2].DXPlay1.TCPIPSetting.HostName, "127.0.0.1");

  // The match went on untouched.
  g.Run(200);
  EXPECT_EQ(g[0].DXPlay1.Players().Count(), 2);
  EXPECT_EQ(SlotNames(g[0]), hostSlots);
  EXPECT_EQ(SlotNames(g[1]), memberSlots);
  EXPECT_EQ(g[0].sceneName, Scene::Game);
  EXPECT_EQ(g[1].sceneName, Scene::Game);
}

// Every copy marks the member that hosts, and the next one when the host leaves; a press that
// does nothing says why on the hint line.
TEST(MatchRoom, TheRoomShowsWhoHostsAndSaysWhyAPressDidNothing) {
  TSessionGroup g(3);
  Meet(g);
  const auto hostIs = [&](int host) {
    const std::uint32_t id = g[host].DXPlay1.LocalPlayer().ID();
    for (int i = 0; i < g.Size(); ++i)
      if (g[i].DXPlay1.Opened() && g[i].hostPeerId != id) return false;
    return true;
  };
  ASSERT_TRUE(g.PumpUntil([&] { return hostIs(0); }));
  PressStart(g[1]);
  EXPECT_EQ(g[1].hintIndex, kRoomHintOnlyHostStarts);
  PressOn(g[1], 3);
  EXPECT_FALSE(g[1].editingLevelCount);
  EXPECT_EQ(g[1].hintIndex, kRoomHintOnlyHostSetsLevels);
  PressStart(g[0]);
  EXPECT_EQ(g[0].sceneName, Scene::MP2);
  EXPECT_EQ(g[0].hintIndex, kRoomHintNotAllReady);

  Release(g[0], vk::Escape);
  ASSERT_TRUE(g.PumpUntil([&] { return hostIs(1); }));
  EXPECT_EQ(g[0].hostPeerId, 0u);  // in the lobby, no session
  PressStart(g[1]);
  EXPECT_EQ(g[1].hintIndex, kRoomHintNotAllReady);
}

// F5 in the room is no score query: it must not stand in for the start's background query, or
// the member would never follow the host into the match.
TEST(MatchRoom, F5InTheRoomDoesNotHoldUpTheStart) {
  TSessionGroup g(2);
  Meet(g);
  ToggleReady(g[0]);
  ToggleReady(g[1]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], g[1]) == 1; }));
  PressStart(g[0]);
  ASSERT_TRUE(g.PumpUntil([&] { return g[1].MatchLinkOf()->lastRequest == matchwire::code::BackgroundQuery; }));
  Release(g[1], vk::F5);
  EXPECT_TRUE(g.PumpUntil([&] { return g[1].sceneName == Scene::Game; }));
}

TEST(MatchRoom, AMemberWhoLeavesTheMatchTakesOnlyItsBoatAlong) {
  TSessionGroup g(3);
  Meet(g);
  for (int i = 0; i < 3; ++i) ToggleReady(g[i]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], g[1]) == 1 && ReadyOf(g[0], g[2]) == 1; }));
  PressStart(g[0]);
  ASSERT_TRUE(g.PumpUntil([&] { return AllIn(g, Scene::Game); }));
  g.Run(2500);  // past the level banner
  const int leaverOnHost = g[0].SlotOfPeer(g[2].DXPlay1.LocalPlayer().ID());
  const int leaverOnMember = g[1].SlotOfPeer(g[2].DXPlay1.LocalPlayer().ID());
  ASSERT_GE(leaverOnHost, 1);
  ASSERT_GE(leaverOnMember, 1);
  std::vector<std::string> hostSlots = SlotNames(g[0]), memberSlots = SlotNames(g[1]);
  hostSlots[std::size_t(leaverOnHost)] = memberSlots[std::size_t(leaverOnMember)] = "";

  // P2 leaves its game: "ExitGame?" -> Yes, its results, OK, the menu (which closes the session).
  Release(g[2], vk::Escape);
  ASSERT_EQ(g[2].sceneName, Scene::ExitGame);
  PressOn(g[2], 1);
  Release(g[2], vk::Return);
  ASSERT_EQ(g[2].sceneName, Scene::Menu);
  ASSERT_FALSE(g[2].DXPlay1.Opened());

  ASSERT_TRUE(g.PumpUntil([&] { return g[0].DXPlay1.Players().Count() == 2 && g[1].DXPlay1.Players().Count() == 2; }));
  g.Run(100);
  for (int i : {0, 1}) {
    SCOPED_TRACE("P" + std::to_string(i));
    EXPECT_EQ(g[i].sceneName, Scene::Game);
    EXPECT_EQ(g[i].levelNumber, 1);
    EXPECT_TRUE(g[i].Match != nullptr);
  }
  EXPECT_EQ(SlotNames(g[0]), hostSlots);
  EXPECT_EQ(SlotNames(g[1]), memberSlots);
}

TEST(MatchRoom, AMatchThatLosesItsSessionPlaysOnLocally) {
  LocalSessionNetwork network;
  TSessionGroup g(2, &network);
  Meet(g);
  ToggleReady(g[0]);
  ToggleReady(g[1]);
  ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], g[1]) == 1; }));
  PressStart(g[0]);
  ASSERT_TRUE(g.PumpUntil([&] { return AllIn(g, Scene::Game); }));
  g.Run(2500);
  network.Vanish(g[0].DXPlay1.LocalPlayer().ID());
  ASSERT_TRUE(g.PumpUntil([&] { return !g[1].DXPlay1.Opened(); }));
  EXPECT_EQ(g.Harness(1).messages.shown, std::vector<std::string>{"Session Lost!"});
  // The level goes on with every boat where it was; nothing is sent any more.
  EXPECT_EQ(g[1].sceneName, Scene::Game);
  EXPECT_EQ(SlotNames(g[1]), (std::vector<std::string>{"P1", "", "", "", "", ""}));  // the host left
  ASSERT_NE(g[1].Match, nullptr);
  EXPECT_FALSE(g[1].Match->SessionOpen());
  g.Run(1000);
  EXPECT_EQ(g[1].sceneName, Scene::Game);
}

}  // namespace
}  // namespace tw::test
