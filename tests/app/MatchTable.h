#pragma once
// Several whole games in one process, each with its own transport on real sockets over
// loopback, met in one session: the first creates it, the others join it. The table stands in
// for the lobby only as far as the protocol needs: it opens and joins, gives each member's
// boat a slot by member id, and hands every message to the game's receiver.
//
// The games' clocks are manual; the network is real. Settle() waits (a few seconds at most) until
// every byte sent has arrived everywhere, so a test sees the same state on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/MatchLink.h"
#include "app/CatchList.h"
#include "app/MatchMessages.h"
#include "net/DXPlay.h"
#include "tests/app/FormHarness.h"
#include "ui/Screens.h"
#include "world/Fish.h"
#include "world/Player.h"

namespace tw::test {

// A discovery port of the running test's own, so that tests side by side never meet (between
// the transport tests' ports and the lobby tests').
inline std::uint16_t MatchTestPort() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  return static_cast<std::uint16_t>(23000 + (std::hash<std::string>{}(name) % 1000) * 2);
}

struct TSeat {
  explicit TSeat(std::uint16_t port) : play({}, port), link(play, harness.platform.log) {}
  TFormHarness harness;
  TDXPlay play;
  TMatchLink link;
  std::uint64_t receivedBytes = 0;
  std::map<std::uint32_t, int> markers;  // the last marker heard from each member
  TForm1& form() { return *harness.form; }
};

class TMatchTable {
 public:
  // `members` games at the menu, the first hosting the session "GAME", the others joined to it.
  explicit TMatchTable(int members, std::uint8_t levels = 2) {
    const std::uint16_t port = MatchTestPort();
    for (int i = 0; i < members; ++i) {
      seats.push_back(std::make_unique<TSeat>(port));
      TSeat& seat = *seats.back();
      seat.harness.Start();
      Wire(seat);
      seat.play.TCPIPSetting.HostName = "127.0.0.1";
      seat.play.SearchTime = 300;
      seat.play.SelectProvider(TDXPlay::kTCPIPProvider);
      seat.form().singlePlayer = false;
      seat.form().Match = &seat.link;
      const std::string name = "P" + std::to_string(i);
      if (i == 0) {
        seat.form().levelsToPlay = levels;
        seat.play.OpenSession(true, SessionName(), name);
      } else {
        seat.play.RefreshSessionList();
        seat.play.JoinSession(RowOf(seat.play), name);
        seat.link.SendShort(4, 1);  // JoinHello
        // The members already there get their boats as the join found them.
        for (int m = 1; m < seat.play.Players().Count(); ++m) SeatMember(seat, seat.play.Players()[m]);
      }
      showMatchRoom(seat.form());
      EXPECT_TRUE(Until([&] { return Seated(int(seats.size())); })) << "member " << i << " never seated";
    }
    Settle();
  }

  ~TMatchTable() {
    for (auto& seat : seats) seat->form().Match = nullptr;
  }

  // The session's name: this process's own, so that a test that happens to search on the same
  // port at the same moment never joins ours.
  static std::string SessionName() { return "M" + std::to_string(::getpid()); }
  // The row of our session in a search's list (0 when it is not there: the join then fails).
  static int RowOf(TDXPlay& play) {
    const auto& list = play.SessionList();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].Name == SessionName()) return int(i);
    return 0;
  }

  TForm1& Game(int i) { return seats[std::size_t(i)]->form(); }
  TSeat& Seat(int i) { return *seats[std::size_t(i)]; }
  int Size() const { return int(seats.size()); }
  std::uint32_t IdOf(int i) { return seats[std::size_t(i)]->link.LocalId(); }

  // Polls every transport until pred holds; false when it still does not after 5 s.
  bool Until(const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      for (auto& seat : seats) seat->play.Poll();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Waits until everything sent has arrived and been handled everywhere, answers included:
  // every open member sends a marker to all the others (a code the game ignores), and since a
  // member's messages arrive in order, its marker arriving means all it sent before has too.
  // Rounds repeat until one passes in which nobody sent anything else.
  void Settle() {
    for (int round = 0; round < 50; ++round) {
      std::vector<std::uint64_t> before;
      for (auto& seat : seats) before.push_back(seat->link.sentBytes);
      ++barrier_;
      const std::uint8_t marker[8] = {kMarker, std::uint8_t(barrier_), std::uint8_t(barrier_ >> 8), 0, 0, 0, 0, 0};
      for (auto& seat : seats)
        if (seat->play.Opened()) seat->play.SendToPlayers(0, marker, sizeof marker);
      ASSERT_TRUE(Until([&] { return MarkersIn(); })) << "messages still under way";
      bool quiet = true;
      for (std::size_t i = 0; i < seats.size(); ++i) quiet = quiet && seats[i]->link.sentBytes == before[i];
      if (quiet) return;
    }
    FAIL() << "the members never fall silent";
  }

  // Lets `ms` of game time pass on every game, 10 ms at a time, delivering the messages of
  // each step before the next.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      for (auto& seat : seats) seat->harness.Run(10);
      Settle();
    }
  }

  // Every member declares itself ready, as the room's Ready button does.
  void AllReady() {
    for (auto& seat : seats) {
      seat->form().LocalPlayer()->ReadyState = 1;
      seat->link.SendShort(37, 1);
    }
    Settle();
  }

  // The host starts and every member follows; the first level's banner has passed.
  void StartMatch() {
    AllReady();
    Game(0).startGame();
    Settle();
    Settle();
    for (auto& seat : seats) ASSERT_EQ(seat->form().sceneName, Scene::Game);
    Run(2100);
  }

  std::vector<std::unique_ptr<TSeat>> seats;

 private:
  static constexpr std::uint8_t kMarker = 0xEE;

  // True when every open member has the latest marker of every other member it lists.
  bool MarkersIn() {
    for (auto& to : seats) {
      if (!to->play.Opened()) continue;
      for (auto& from : seats) {
        if (from == to || !from->play.Opened()) continue;
        const std::uint32_t id = from->link.LocalId();
        if (to->play.Players().IndexOf(id) < 0) continue;
        if (to->markers[id] != barrier_) return false;
      }
    }
    return true;
  }

  int barrier_ = 0;

  bool Seated(int count) {
    for (auto& seat : seats) {
      int boats = 0;
      for (TPlayer* p : seat->form().players) boats += p != nullptr;
      if (boats != count) return false;
    }
    return true;
  }

  static void SeatMember(TSeat& seat, const TDXPlayPlayer& member) {
    TForm1& form = seat.form();
    int slot = member.RemotePlayer() ? -1 : 0;
    for (int i = 1; slot < 0 && i < int(form.players.size()); ++i)
      if (!form.players[std::size_t(i)]) slot = i;
    if (slot < 0) return;
    form.nextPlayerNumber = std::uint8_t(slot);
    TPlayer& boat = Spawn<TPlayer>(form.Root());
    boat.PeerId = member.ID();
    boat.PlayerName = member.Name();
    form.players[std::size_t(slot)] = &boat;
  }

  // What the window does with its transport's events: slots by member id, the local member in
  // slot 0, messages to the receiver.
  void Wire(TSeat& seat) {
    seat.play.OnAddPlayer = [&seat](TDXPlay&, const TDXPlayPlayer& member) { SeatMember(seat, member); };
    seat.play.OnDeletePlayer = [&seat](TDXPlay&, const TDXPlayPlayer& member) {
      TForm1& form = seat.form();
      const int slot = form.SlotOfPeer(member.ID());
      if (slot < 0) return;
      form.players[std::size_t(slot)]->KillWithTackle();
      form.players[std::size_t(slot)] = nullptr;
    };
    seat.play.OnMessage = [&seat](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      if (size == 8 && bytes[0] == kMarker) {
        seat.markers[from.ID()] = bytes[1] | (bytes[2] << 8);
        return;
      }
      seat.receivedBytes += std::uint64_t(size);
      ReceiveMatchMessage(seat.form(), seat.link, from.ID(),
                          std::span(static_cast<const std::uint8_t*>(data), std::size_t(size)));
    };
  }
};

// The fish swimming on one copy, in an order every copy shares.
using FishKey = std::tuple<int, int, int, int>;  // id, species, y, speed

inline std::vector<FishKey> LiveFish(TForm1& form) {
  std::vector<FishKey> out;
  for (int i = 0; i < form.Root().ChildCount(); ++i)
    if (auto* f = dynamic_cast<TFish*>(&form.Root().ChildAt(i)); f && !f->IsDead())
      out.emplace_back(f->Id, f->Species, f->Y, f->Speed);
  std::sort(out.begin(), out.end());
  return out;
}

// The copy's local player lands the last fish of its list: what the landing itself calls.
inline void CompleteList(TForm1& form) {
  for (TCatchEntry& entry : form.catchList) entry.count = 0;
  form.nextLevel(5);
}

}  // namespace tw::test
