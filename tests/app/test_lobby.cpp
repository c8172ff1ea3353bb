// The lobby and the match room with whole games meeting over real sessions on loopback: create,
// search, join by row, the players slots following the members by id, leaving, and the
// transport's events.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/MatchMembers.h"
#include "net/LocalSessionNetwork.h"
#include "tests/app/SessionGroup.h"

namespace tw::test {
namespace {

// Slot of the member of `member`'s game as `viewer` sees it, -1 when it has no boat there.
int SlotOn(TForm1& viewer, TForm1& member) {
  return member.DXPlay1.Opened() ? viewer.SlotOfPeer(member.DXPlay1.LocalPlayer().ID()) : -1;
}

// Every member of the session has exactly one boat on every other member's copy, carrying its
// name, and the local boat is slot 0.
void ExpectSeatedAlike(TSessionGroup& g, std::initializer_list<int> members) {
  for (int viewer : members) {
    SCOPED_TRACE("seen by P" + std::to_string(viewer));
    EXPECT_EQ(SlotOn(g[viewer], g[viewer]), 0);
    int boats = 0;
    for (const TPlayer* p : g[viewer].players) boats += p && !p->IsDead();
    EXPECT_EQ(boats, int(members.size()));
    for (int other : members) {
      const int slot = SlotOn(g[viewer], g[other]);
      ASSERT_GE(slot, 0) << "P" << other;
      EXPECT_EQ(g[viewer].players[std::size_t(slot)]->PlayerName, "P" + std::to_string(other));
    }
  }
}

// P0 creates "GAME"; the others open the lobby, find it and join it one after another.
void MeetInRoom(TSessionGroup& g) {
  OpenLobby(g[0]);
  ASSERT_EQ(g[0].sceneName, Scene::MP);
  CreateSession(g[0]);
  ASSERT_EQ(g[0].sceneName, Scene::MP2);
  for (int i = 1; i < g.Size(); ++i) {
    OpenLobby(g[i]);
    ASSERT_EQ(g[i].sessionNames, std::vector<std::string>{"GAME"}) << "P" << i;
    ASSERT_EQ(g[i].selectedSession, 0);
    JoinSession(g[i]);
    ASSERT_EQ(g[i].sceneName, Scene::MP2) << "P" << i;
    ASSERT_TRUE(g.PumpUntil([&] { return g[0].DXPlay1.Players().Count() == i + 1; }));
  }
  ASSERT_TRUE(g.PumpUntil([&] {
    for (int i = 0; i < g.Size(); ++i)
      if (std::count_if(g[i].players.begin(), g[i].players.end(), [](TPlayer* p) { return p; }) != g.Size())
        return false;
    return true;
  }));
}

TEST(Lobby, SixGamesMeetAndEveryCopySeatsEveryMemberByItsId) {
  TSessionGroup g(6);
  for (int i = 0; i < 6; ++i) g[i].Lobby.JoinWaitMs = 200;
  MeetInRoom(g);
  ExpectSeatedAlike(g, {0, 1, 2, 3, 4, 5});
  EXPECT_TRUE(g[0].DXPlay1.IsHost());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(g[i].singlePlayer);
  // A seventh copy finds nothing to join: a full session is not listed.
  TFormHarness late;
  late.platform.sessionPort = SessionPortOfThisTest();
  late.Start();
  late.form->config.lobbyPlayerName.Assign("P6");
  OpenLobby(*late.form);
  EXPECT_TRUE(late.form->sessionNames.empty());
  EXPECT_EQ(late.form->selectedSession, 255);
}

TEST(Lobby, ALeaverEmptiesOnlyItsSlotAndTheNextJoinerTakesAFreeOne) {
  std::vector<std::string> hostLog;  // outlives the games that write to it
  TSessionGroup g(4);
  for (int i = 0; i < 4; ++i) g[i].Lobby.JoinWaitMs = 200;
  MeetInRoom(g);
  const std::vector<std::string> hostBefore = SlotNames(g[0]);
  const std::vector<std::string> lastBefore = SlotNames(g[3]);
  // The host's debug log names who comes and goes.
  g.Harness(0).platform.log = TLog(TLogLevel::Debug, [&](const std::string& line) { hostLog.push_back(line); });
  const auto logged = [&](const std::string& text) {
    return std::any_of(hostLog.begin(), hostLog.end(), [&](const std::string& l) { return l.ends_with("net: " + text); });
  };
  const std::uint32_t leaverId = g[1].DXPlay1.LocalPlayer().ID();

  // P1 goes back to the lobby: the others lose its boat and nothing else.
  Release(g[1], vk::Escape);
  EXPECT_EQ(g[1].sceneName, Scene::MP);
  EXPECT_FALSE(g[1].DXPlay1.Opened());
  EXPECT_EQ(SlotNames(g[1]), std::vector<std::string>(6, ""));
  ASSERT_TRUE(g.PumpUntil([&] { return g[0].DXPlay1.Players().Count() == 3 && g[3].DXPlay1.Players().Count() == 3; }));
  std::vector<std::string> hostAfter = hostBefore, lastAfter = lastBefore;
  std::replace(hostAfter.begin(), hostAfter.end(), std::string("P1"), std::string());
  std::replace(lastAfter.begin(), lastAfter.end(), std::string("P1"), std::string());
  EXPECT_EQ(SlotNames(g[0]), hostAfter);
  EXPECT_EQ(SlotNames(g[3]), lastAfter);
  EXPECT_TRUE(logged("member " + std::to_string(leaverId) + " (P1) left in MP2"));

  // P1 comes back: a free slot on each copy, whatever the transport's member order.
  ASSERT_EQ(g[1].sessionNames, std::vector<std::string>{"GAME"});
  JoinSession(g[1]);
  ASSERT_EQ(g[1].sceneName, Scene::MP2);
  ASSERT_TRUE(g.PumpUntil([&] { return SlotOn(g[0], g[1]) >= 0 && SlotOn(g[2], g[1]) >= 0 && SlotOn(g[3], g[1]) >= 0; }));
  ExpectSeatedAlike(g, {0, 1, 2, 3});
  EXPECT_TRUE(logged("member " + std::to_string(g[1].DXPlay1.LocalPlayer().ID()) + " (P1) joined in MP2"));
}

TEST(Lobby, EachOfTwoSessionsWithOneNameIsJoinedByItsOwnRow) {
  TSessionGroup g(4);
  for (int i = 0; i < 4; ++i) g[i].Lobby.JoinWaitMs = 200;
  // Both named "GAME"; only the member limits they announce tell them apart.
  g[1].DXPlay1.MaxPlayers = 5;
  for (int host : {0, 1}) {
    OpenLobby(g[host]);
    CreateSession(g[host]);
    ASSERT_EQ(g[host].sceneName, Scene::MP2);
  }
  for (int joiner : {2, 3}) {
    TForm1& form = g[joiner];
    OpenLobby(form);
    ASSERT_EQ(form.sessionNames, (std::vector<std::string>{"GAME", "GAME"}));
    // P2 joins P1's session, P3 joins P0's, by whichever row each stands in.
    const int wanted = joiner == 2 ? 5 : 6;
    const auto& rows = form.DXPlay1.SessionList();
    const int row = rows[0].MaxPlayers == wanted ? 0 : 1;
    ASSERT_EQ(rows[std::size_t(row)].MaxPlayers, wanted);
    ChooseRow(form, row);
    ASSERT_EQ(form.selectedSession, row);
    JoinSession(form);
    ASSERT_EQ(form.sceneName, Scene::MP2);
    ASSERT_EQ(form.DXPlay1.Players().Count(), 2);
    EXPECT_EQ(form.DXPlay1.Players()[1].Name(), joiner == 2 ? "P1" : "P0");
  }
}

TEST(Lobby, StepsWithoutWhatTheyNeedOnlyShowTheirHint) {
  TSessionGroup g(1);
  TForm1& form = g[0];
  OpenLobby(form);
  EXPECT_EQ(form.hintIndex, 1);
  // Nothing to join: hint 9, no transport call.
  EXPECT_EQ(form.selectedSession, 255);
  JoinSession(form);
  EXPECT_EQ(form.hintIndex, 9);
  EXPECT_FALSE(form.DXPlay1.Opened());
  // No game name, then no player name: hint 10.
  for (auto* field : {&form.config.newGameName, &form.config.lobbyPlayerName}) {
    const std::string kept = field->Str();
    field->Assign("");
    form.hintIndex = 1;
    CreateSession(form);
    EXPECT_EQ(form.hintIndex, 10);
    EXPECT_EQ(form.sceneName, Scene::MP);
    EXPECT_FALSE(form.DXPlay1.Opened());
    field->Assign(kept);
  }
  // A session of our own is listed; without a player name it cannot be joined.
  TSessionGroup host(1);
  OpenLobby(host[0]);
  CreateSession(host[0]);
  Release(form, vk::Escape);
  OpenLobby(form);
  ASSERT_EQ(form.sessionNames.size(), 1u);
  form.config.lobbyPlayerName.Assign("");
  JoinSession(form);
  EXPECT_EQ(form.hintIndex, 9);
  EXPECT_EQ(form.sceneName, Scene::MP);
}

TEST(Lobby, ADamagedLevelCountOpensTheRoomWithTheDefault) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : {Case{"16", "16"}, Case{"2", "2"}, Case{"1", "5"}, Case{"99", "5"}, Case{"x", "5"}, Case{"", "5"}}) {
    SCOPED_TRACE(c.stored);
    TSessionGroup g(1);
    g[0].config.levelCountSetting.Assign(c.stored);
    OpenLobby(g[0]);
    CreateSession(g[0]);
    ASSERT_EQ(g[0].sceneName, Scene::MP2);
    EXPECT_EQ(g[0].config.levelCountSetting.Str(), c.shown);
    EXPECT_EQ(g[0].levelsToPlay, std::stoi(c.shown));
  }
}

TEST(Lobby, ATransportErrorIsShownAndTheLobbyStaysUsable) {
  TSessionGroup g(1);
  TForm1& form = g[0];
  OpenLobby(form);
  // An address that is not one: the search fails, the error is shown, the list is empty.
  form.hostAddressText = "999.1.1.1";
  form.sceneName = Scene::EnterIP;
  Release(form, vk::Return);
  EXPECT_EQ(form.sceneName, Scene::MP);
  ASSERT_EQ(g.Harness(0).messages.shown, std::vector<std::string>{"Session list cannot be acquired"});
  EXPECT_EQ(form.selectedSession, 255);
  EXPECT_TRUE(form.sessionNames.empty());
  // Creating still works afterwards.
  CreateSession(form);
  EXPECT_EQ(form.sceneName, Scene::MP2);
  EXPECT_TRUE(form.DXPlay1.Opened());
}

TEST(Lobby, AJoinerWhoseHostNeverAnswersSeesTheRoomWhenTheWaitIsOver) {
  TSessionGroup g(1);
  // A host that takes part in the session but never answers a hello.
  TDXPlay silent({}, SessionPortOfThisTest());
  silent.SelectProvider(TDXPlay::kTCPIPProvider);
  silent.OpenSession(true, "QUIET", "Mute");
  TForm1& form = g[0];
  form.Lobby.JoinWaitMs = 300;
  OpenLobby(form);
  ASSERT_EQ(form.sessionNames, std::vector<std::string>{"QUIET"});
  const auto started = std::chrono::steady_clock::now();
  JoinSession(form);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_EQ(form.sceneName, Scene::MP2);
  EXPECT_EQ(SlotNames(form), (std::vector<std::string>{"P0", "Mute", "", "", "", ""}));
  EXPECT_EQ(form.players[1]->ReadyState, 0);
}

TEST(Lobby, AHostLeftAloneKeepsItsRoomAndACutOffMemberCanGoBack) {
  LocalSessionNetwork network;
  TSessionGroup g(4, &network);
  for (int i = 0; i < 4; ++i) g[i].Lobby.JoinWaitMs = 50;
  MeetInRoom(g);
  // P2's and P3's machines vanish: the host stays in its room, alone, with nothing to say.
  network.Vanish(g[2].DXPlay1.LocalPlayer().ID());
  network.Vanish(g[3].DXPlay1.LocalPlayer().ID());
  ASSERT_TRUE(g.PumpUntil([&] { return g[0].DXPlay1.Players().Count() == 2; }));
  EXPECT_EQ(SlotNames(g[0]), (std::vector<std::string>{"P0", "P1", "", "", "", ""}));
  EXPECT_TRUE(g[0].DXPlay1.Opened());
  EXPECT_EQ(g[0].sceneName, Scene::MP2);
  EXPECT_TRUE(g.Harness(0).messages.shown.empty());

  // Then the host vanishes too: P1, cut off in the room, is told and can still go back.
  network.Vanish(g[0].DXPlay1.LocalPlayer().ID());
  ASSERT_TRUE(g.PumpUntil([&] { return !g[1].DXPlay1.Opened(); }));
  EXPECT_EQ(g.Harness(1).messages.shown, std::vector<std::string>{"Session Lost!"});
  EXPECT_EQ(g[1].sceneName, Scene::MP2);
  EXPECT_EQ(g[1].Match, nullptr);
  EXPECT_EQ(SlotNames(g[1]), std::vector<std::string>(6, ""));
  ToggleReady(g[1]);  // nothing to be ready for, and no harm
  Release(g[1], vk::Escape);
  EXPECT_EQ(g[1].sceneName, Scene::MP);
}

}  // namespace
}  // namespace tw::test
