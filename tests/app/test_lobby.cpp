// The lobby and the match room with whole games meeting over real sessions on loopback: create,
// search, join by row, the players slots following the members by id, leaving, and the
// transport's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "app/MatchMembers.h"
#include "net/LocalSessionNetwork.h"
#include "net/MatchWire.h"
#include "tests/app/SessionGroup.h"
#include "world/MenuB.h"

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

// Types an address in the "Direct IP" box and confirms it: the lobby lists what answered there.
void SearchAt(TForm1& form, const std::string& address) {
  PressOn(form, 6);
  ASSERT_EQ(form.sceneName, Scene::EnterIP);
  form.hostAddressText = address;
  Release(form, vk::Return);
  ASSERT_EQ(form.sceneName, Scene::MP);
}

// A join runs the loop while it waits for the answers to its hello. Whatever the player presses
// meanwhile, the join ends in the room with the answer it waited for (the host shown ready),
// one session open and nothing to report.
TEST(Lobby, NothingPressedWhileAJoinWaitsForItsAnswersActs) {
  TSessionGroup g(2);
  OpenLobby(g[0]);
  CreateSession(g[0]);
  ToggleReady(g[0]);
  TForm1& joiner = g[1];
  std::function<void()> press;
  std::uint8_t hintMeanwhile = 0;
  g.Harness(1).platform.processMessages = [&] {
    if (press) {
      hintMeanwhile = joiner.hintIndex;
      std::exchange(press, nullptr)();
    }
    g.PumpOnce();
  };
  const auto clickOn = [](TForm1& form, int slot) {
    const TMenuB* b = form.screenButtons[std::size_t(slot)];
    form.DXDraw1MouseMove(b->X + 10, b->Y + 10);
    form.DXDraw1Click(b->X + 10, b->Y + 10);
  };
  struct Case {
    const char* what;
    std::function<void(TForm1&)> press;
  };
  const std::vector<Case> cases{
      {"F5", [](TForm1& f) { Release(f, vk::F5); }},
      {"Direct IP", [](TForm1& f) { PressOn(f, 6); }},
      {"Direct IP by the pointer", [&](TForm1& f) { clickOn(f, 6); }},
      {"Escape", [](TForm1& f) { Release(f, vk::Escape); }},
      {"Create", [](TForm1& f) { PressOn(f, 2); }},
      {"Refresh List", [](TForm1& f) { PressOn(f, 5); }},
      {"Join again", [](TForm1& f) { PressOn(f, 1); }},
  };
  OpenLobby(joiner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(joiner.sceneName, Scene::MP);
    ASSERT_EQ(joiner.sessionNames, std::vector<std::string>{"GAME"});
    press = [&] { c.press(joiner); };
    JoinSession(joiner);
    EXPECT_FALSE(press);  // pressed during the wait
    EXPECT_EQ(hintMeanwhile, TLobby::kHintJoining);
    EXPECT_EQ(joiner.sceneName, Scene::MP2);
    EXPECT_TRUE(joiner.DXPlay1.Opened());
    EXPECT_EQ(joiner.MatchLinkOf()->lastRequest, 0);
    EXPECT_EQ(ReadyOf(joiner, g[0]), 1);
    EXPECT_TRUE(g.Harness(1).messages.shown.empty());
    ASSERT_TRUE(g.PumpUntil([&] { return ReadyOf(g[0], joiner) == 0; }));
    // Back to the lobby for the next case; the host sees the member go.
    Release(joiner, vk::Escape);
    ASSERT_TRUE(g.PumpUntil([&] { return g[0].DXPlay1.Players().Count() == 1; }));
  }
}

// Members of a session that answer a joiner's hello with the ready state the test gives, in
// the order the test gives: each answer leaves once the one before it has landed.
class TScriptedMembers {
 public:
  struct Answer {
    int member;
    std::uint8_t ready;
  };

  explicit TScriptedMembers(TForm1& joiner) : joiner_(joiner) {
    const std::uint16_t port = SessionPortOfThisTest();
    for (int i = 0; i < 2; ++i) {
      auto& m = *members_.emplace_back(std::make_unique<TMember>(port));
      m.play.SearchTime = 250;
      m.play.SelectProvider(TDXPlay::kTCPIPProvider);
      m.play.OnMessage = [&m](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
        if (size == int(matchwire::kShortSize) && *static_cast<const std::uint8_t*>(data) == matchwire::code::JoinHello)
          m.greetedBy = from.ID();
      };
    }
    members_[0]->play.OpenSession(true, "RAW", "Anna");
    members_[1]->play.RefreshSessionList();
    members_[1]->play.JoinSession(0, "Bert");
  }

  std::uint32_t Id(int member) const { return members_[std::size_t(member)]->play.LocalPlayer().ID(); }
  // The ready state the joiner shows for a member, -1 without a boat.
  int Shown(int member) const {
    const int slot = joiner_.SlotOfPeer(Id(member));
    return slot < 0 ? -1 : joiner_.players[std::size_t(slot)]->ReadyState;
  }
  // From now on the joiner's waiting loop delivers these answers.
  void Script(std::vector<Answer> answers) {
    script_ = std::move(answers);
    next_ = 0;
    for (auto& m : members_) m->greetedBy = 0;
  }
  // One pass of the joiner's loop.
  void Pump() {
    for (auto& m : members_) m->play.Poll();
    joiner_.PollTransport();
    if (next_ < script_.size()) {
      const Answer a = script_[next_];
      TMember& m = *members_[std::size_t(a.member)];
      const Answer* before = next_ > 0 ? &script_[next_ - 1] : nullptr;
      // One member's answers arrive in order; another's only once the last one can be seen.
      const bool landed = !before || before->member == a.member || before->ready == 0 || before->ready > 2 ||
                          Shown(before->member) == before->ready;
      if (m.greetedBy != 0 && landed) {
        const auto bytes = matchwire::EncodeShort(matchwire::code::ReadyReply, a.ready);
        m.play.SendToPlayers(m.greetedBy, bytes.data(), int(bytes.size()));
        ++next_;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  struct TMember {
    explicit TMember(std::uint16_t port) : play({}, port) {}
    TDXPlay play;
    std::uint32_t greetedBy = 0;
  };
  TForm1& joiner_;
  std::vector<std::unique_ptr<TMember>> members_;
  std::vector<Answer> script_;
  std::size_t next_ = 0;
};

// The joiner hears every member before it judges the match: one member in the match is enough
// to send it back, a member still in the room answering first changes nothing, and an answer
// that is no ready state is no answer.
TEST(Lobby, AJoinerJudgesTheMatchByEveryMembersAnswer) {
  TSessionGroup g(1);
  TForm1& joiner = g[0];
  joiner.Lobby.JoinWaitMs = 1500;
  TScriptedMembers members(joiner);
  g.Harness(0).platform.processMessages = [&] { members.Pump(); };
  struct Case {
    const char* what;
    std::vector<TScriptedMembers::Answer> answers;
    bool running;
    int shownAnna, shownBert;
  };
  const std::vector<Case> cases{
      {"one in the room answers first, then one in the match", {{0, 1}, {1, 2}}, true, 0, 0},
      {"the one in the match answers alone", {{1, 2}}, true, 0, 0},
      {"both in the room", {{0, 1}, {1, 0}}, false, 1, 0},
      {"an answer above 2 is none", {{0, 3}, {1, 1}}, false, 0, 1},
  };
  OpenLobby(joiner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (joiner.sceneName == Scene::MP2) Release(joiner, vk::Escape);  // back to the lobby
    else PressOn(joiner, 5);  // Refresh List
    ASSERT_EQ(joiner.sessionNames, std::vector<std::string>{"RAW"});
    members.Script(c.answers);
    JoinSession(joiner);
    if (c.running) {
      EXPECT_EQ(joiner.sceneName, Scene::MP);
      EXPECT_FALSE(joiner.DXPlay1.Opened());
      EXPECT_EQ(joiner.sessionNames, std::vector<std::string>{"RAW;"});
      EXPECT_EQ(joiner.hintIndex, TLobby::kHintMatchUnderWay);
    } else {
      ASSERT_EQ(joiner.sceneName, Scene::MP2);
      EXPECT_EQ(members.Shown(0), c.shownAnna);
      EXPECT_EQ(members.Shown(1), c.shownBert);
    }
  }
}

// A typed address where no game answers: the line says so, and Refresh List looks on the
// local network again rather than at that address for as long as the lobby is open.
TEST(Lobby, ATypedAddressWhereNothingAnswersSaysSoAndRefreshLooksNearbyAgain) {
  TSessionGroup g(2);
  OpenLobby(g[1]);
  SearchAt(g[1], "127.0.0.1");
  EXPECT_TRUE(g[1].sessionNames.empty());
  EXPECT_EQ(g[1].selectedSession, 255);
  EXPECT_EQ(g[1].hintIndex, TLobby::kHintNothingAtAddress);
  EXPECT_EQ(g[1].hostAddressText, "127.0.0.1");  // kept for another try
  EXPECT_TRUE(g.Harness(1).messages.shown.empty());

  OpenLobby(g[0]);
  CreateSession(g[0]);
  PressOn(g[1], 5);
  EXPECT_EQ(g[1].DXPlay1.TCPIPSetting.HostName, " ");
  EXPECT_EQ(g[1].sessionNames, std::vector<std::string>{"GAME"});
}

}  // namespace
}  // namespace tw::test
