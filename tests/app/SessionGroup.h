#pragma once
// Several whole games in one process, each on the headless platform with its own folder and
// manual clock, meeting through real sessions on loopback (or, where a test needs a member to
// vanish, on the in-memory network). The games share one thread: whenever one of them waits
// (a join waiting for its answer) or a test waits for the network, every game's transport is
// polled, as each game's own main loop would.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/FormHarness.h"
#include "world/Player.h"

namespace tw::test {

// A port of the running test's own for its sessions (tests running side by side never meet).
inline std::uint16_t SessionPortOfThisTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
  return std::uint16_t(25000 + (std::hash<std::string>{}(name) % 2500) * 2);
}

class TSessionGroup {
 public:
  // n games named P0, P1, ... that search on this test's port; their sessions are named "GAME".
  explicit TSessionGroup(int n, ISessionNetwork* network = nullptr) {
    const std::uint16_t port = SessionPortOfThisTest();
    for (int i = 0; i < n; ++i) {
      auto& h = *harnesses_.emplace_back(std::make_unique<TFormHarness>());
      h.platform.sessionPort = port;
      h.platform.sessionNetwork = network;
      h.platform.processMessages = [this] { PumpOnce(); };
      h.clock.Advance(1000 + 10 * i);  // clocks that differ, as on different machines
      TForm1& form = h.Start();
      form.Randomize(100 + i);
      form.config.lobbyPlayerName.Assign("P" + std::to_string(i));
      form.config.newGameName.Assign("GAME");
      form.Lobby.JoinWaitMs = 3000;
    }
  }

  TForm1& operator[](int i) { return *harnesses_[std::size_t(i)]->form; }
  TFormHarness& Harness(int i) { return *harnesses_[std::size_t(i)]; }
  int Size() const { return int(harnesses_.size()); }

  // One pass of every game's loop over the network: what arrived is handled.
  void PumpOnce() {
    for (auto& h : harnesses_) h->form->PollTransport();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Pumps until done() holds, for at most `limit` of wall time; false when it never did.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PumpOnce();
    }
    return true;
  }
  // Lets `ms` of game time pass on every game, a few ms at a time, pumping the network between.
  void Run(int ms, int step = 4) {
    for (int t = 0; t < ms; t += step) {
      for (auto& h : harnesses_) h->Run(step);
      for (auto& h : harnesses_) h->form->PollTransport();
    }
  }

 private:
  std::vector<std::unique_ptr<TFormHarness>> harnesses_;
};

// What a member sees in its room: the names of the boats in the players slots, "" for an empty
// slot.
inline std::vector<std::string> SlotNames(const TForm1& form) {
  std::vector<std::string> names;
  for (const TPlayer* p : form.players) names.push_back(p && !p->IsDead() ? p->PlayerName : "");
  return names;
}

// The ready state that `viewer` shows for the member of game `member`, -1 when it has no boat
// there.
inline int ReadyOf(TForm1& viewer, TForm1& member) {
  const int slot = viewer.SlotOfPeer(member.DXPlay1.LocalPlayer().ID());
  return slot < 0 ? -1 : viewer.players[std::size_t(slot)]->ReadyState;
}

// Scripted input on the lobby and room screens.
inline void PressOn(TForm1& form, int cursor, int key = vk::Return) {
  form.menuCursor = std::uint8_t(cursor);
  Release(form, key);
}
// Main menu item 7: the lobby, with its first search.
inline void OpenLobby(TForm1& form) { PressOn(form, 7); }
// Lobby: create (2), join the chosen row (1); room: start (1), ready (2), levels (3).
inline void CreateSession(TForm1& form) { PressOn(form, 2); }
inline void JoinSession(TForm1& form) { PressOn(form, 1); }
inline void ToggleReady(TForm1& form) { PressOn(form, 2); }
inline void PressStart(TForm1& form) { PressOn(form, 1); }
// Picks a row of the lobby's list with the pointer.
inline void ChooseRow(TForm1& form, int row) {
  // Full screen reads the pointer 20 pixels lower.
  const int y = 222 + 24 * row + 12 - (form.config.windowedMode ? 0 : 20);
  form.DXDraw1MouseMove(400, y);
  form.DXDraw1Click(400, y);
  form.DXDraw1MouseMove(790, 590);  // off the list again
}

}  // namespace tw::test
