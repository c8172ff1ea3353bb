// Long matches: six whole games in one process on the in-memory session network play two
// matches back to back with scripted random play (hooks, catches, F5, Escape-then-No), one member
// leaving the room and another joining it between them, while a hostile party that joined the
// first match sends malformed and out-of-range messages. Every copy must stay free of error
// boxes, keep a bounded sprite tree, end each match on the same results as the others and come
// back to the menu.
//
// The test command plays two 2-level matches; bench/match_soak.sh sets TARNWICK_MATCH_SOAK_LEVELS
// (levels per match) and TARNWICK_MATCH_SOAK_ROUNDS (pairs of matches) for the long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/LocalSessionNetwork.h"
#include "net/MatchWire.h"
#include "tests/app/MatchSoakPlayer.h"
#include "tests/app/SessionGroup.h"

namespace tw::test {
namespace {

int EnvOr(const char* name, int fallback) {
  if (const char* value = std::getenv(name)) return std::max(1, std::atoi(value));
  return fallback;
}

// The resident memory of this process in kB (0 where /proc is missing).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// A member of the session that plays no game: it joins, declares itself ready and then sends
// only messages no copy can use, from a table of malformed and out-of-range ones.
class THostileMember {
 public:
  THostileMember(LocalSessionNetwork& network, std::uint32_t seed) : play_(network), random_(seed) {
    play_.SelectProvider(TDXPlay::kTCPIPProvider);
  }
  ~THostileMember() { play_.CloseSession(); }

  void Join() {
    play_.RefreshSessionList();
    ASSERT_EQ(play_.SessionList().size(), 1u);
    play_.JoinSession(0, "H");
    const auto ready = matchwire::EncodeShort(matchwire::code::ReadyChange, 1);
    play_.SendToPlayers(0, ready.data(), int(ready.size()));
  }
  void Leave() { play_.CloseSession(); }
  bool Joined() const { return play_.Opened(); }
  TDXPlay& Play() { return play_; }

  // One message from the table, to every member.
  void SendOne() {
    const std::vector<std::uint8_t> bytes = Pick();
    play_.SendToPlayers(0, bytes.data(), int(bytes.size()));
    ++sent;
  }

  int sent = 0;

 private:
  using Bytes = std::vector<std::uint8_t>;
  template <std::size_t N>
  static Bytes B(const std::array<std::uint8_t, N>& a) { return Bytes(a.begin(), a.end()); }
  int In(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::uint8_t OneOf(std::initializer_list<int> values) {
    return std::uint8_t(*(values.begin() + In(0, int(values.size()) - 1)));
  }

  Bytes Pick() {
    namespace c = matchwire::code;
    switch (In(0, 11)) {
      case 0: {  // noise of any length the transport carries
        Bytes noise(std::size_t(In(4, 40)));
        for (auto& b : noise) b = std::uint8_t(In(0, 255));
        return noise;
      }
      case 1:  // fish that no receiver can use: id, species or speed out of range
        return B(matchwire::EncodeLong(c::FishSpawn, OneOf({0, 11, 200}), std::uint8_t(In(1, 10)),
                                       std::uint16_t(In(0, 600)), 4));
      case 2:
        return B(matchwire::EncodeLong(c::FishSpawn, std::uint8_t(In(1, 10)), OneOf({0, 11, 255}),
                                       std::uint16_t(In(0, 600)), 4));
      case 3: {  // speeds of 0 in eight bits, or beyond eight bits
        const std::uint32_t speed = In(0, 1) ? 256u : std::uint32_t(-129 - In(0, 1000));
        return B(matchwire::EncodeLong(OneOf({c::FishSpawn, c::ObjectSpawn}), std::uint8_t(In(1, 10)),
                                       std::uint8_t(In(1, 5)), std::uint16_t(In(0, 600)), speed));
      }
      case 4:  // objects of no kind or beyond the ids
        return B(matchwire::EncodeLong(c::ObjectSpawn, OneOf({0, 101, 255}), OneOf({0, 6, 255}),
                                       std::uint16_t(In(0, 65535)), 4));
      case 5:  // catches of fish and objects that cannot exist
        return B(matchwire::EncodeShort(OneOf({c::FishHooked, c::ObjectHooked}), std::uint8_t(In(101, 255))));
      case 6:  // level and match ends for reasons that are none
        return B(matchwire::EncodeShort(OneOf({c::LevelEnd, c::MatchEnd}), OneOf({0, 2, 3, 4, 6, 7, 255})));
      case 7:  // level counts, ready states and answers out of range
        return B(matchwire::EncodeShort(c::LevelCount, OneOf({0, 1, 17, 200, 255})));
      case 8:
        return B(matchwire::EncodeShort(OneOf({c::ReadyChange, c::ReadyReply}), std::uint8_t(In(3, 255))));
      case 9:  // a hello that is not one, a start in the middle of play, an answer to no question
        return B(matchwire::EncodeShort(OneOf({c::JoinHello, c::MatchStart, c::BackgroundReply}),
                                        OneOf({0, 2, 9, 255})));
      case 10:  // its own boat off the water
        return B(matchwire::EncodePosition(std::uint16_t(OneOf({0, 1, 255}) * 257), std::uint16_t(In(0, 65535))));
      default: {  // long codes cut short, short codes stretched, codes nobody knows
        Bytes bytes(std::size_t(OneOf({5, 7, 11, 13})), 0);
        bytes[0] = OneOf({c::ScoreReport, c::FishSpawn, c::ObjectSpawn, c::LevelEnd, 0, 2, 99, 255});
        for (std::size_t i = 1; i < bytes.size(); ++i) bytes[i] = std::uint8_t(In(0, 255));
        return bytes;
      }
    }
  }

  TDXPlay play_;
  std::mt19937 random_;
};

// Types a number of levels in the host's room and confirms it.
void TypeLevels(TForm1& host, int levels) {
  PressOn(host, 3);
  while (!host.levelCountText.empty()) Release(host, vk::Back);
  for (char c : std::to_string(levels)) Release(host, c);
  PressOn(host, 3);
}

int Boats(const TForm1& form) {
  return int(std::count_if(form.players.begin(), form.players.end(), [](const TPlayer* p) { return p; }));
}

// What a copy shows at the end of a match: every boat's name, score, levels won and penalty.
std::string ResultsOf(const TForm1& form) {
  std::map<std::string, std::string> rows;
  for (const TPlayer* p : form.players)
    if (p)
      rows[p->PlayerName] = std::to_string(p->Score.Plain()) + " won " + std::to_string(p->LevelsWon) + " pen " +
                            std::to_string(p->Penalty);
  std::string out;
  for (const auto& [name, row] : rows) out += name + " " + row + "; ";
  return out;
}

int LevelsWonInAll(const TForm1& form) {
  int won = 0;
  for (const TPlayer* p : form.players)
    if (p) won += p->LevelsWon;
  return won;
}

bool ResultsUp(const TForm1& form) {
  return form.sceneName == Scene::Game && form.resultsBoard && form.resultsBoard->Visible;
}

// A copy's state for a failure message.
std::string StateOf(const TForm1& form) {
  std::ostringstream out;
  out << form.config.lobbyPlayerName.Str() << ": " << form.sceneName << " level " << form.levelNumber << " left "
      << int(form.levelsLeft) << " of " << int(form.levelsToPlay) << " timer2 " << form.Timer2Running()
      << " paused " << form.paused << " banner " << form.levelBanner << " fish " << int(form.fishCount)
      << " results " << (form.resultsBoard && form.resultsBoard->Visible) << " session " << form.DXPlay1.Opened()
      << " host " << (form.DXPlay1.Opened() && form.DXPlay1.IsHost()) << " boats " << Boats(form);
  return out.str();
}

class TMatchSoak {
 public:
  TMatchSoak() : seed_(std::uint32_t(EnvOr("TARNWICK_MATCH_SOAK_SEED", 17))), group_(6, &network_) {
    for (int i = 0; i < group_.Size(); ++i) {
      players_.emplace_back(group_.Harness(i), seed_ * 31 + std::uint32_t(i));
      // Every message a copy takes in is counted on its way to the game.
      auto inner = group_[i].DXPlay1.OnMessage;
      group_[i].DXPlay1.OnMessage = [this, inner](TDXPlay& play, const TDXPlayPlayer& from, const void* data,
                                                  int size) {
        ++messagesReceived;
        inner(play, from, data, size);
      };
    }
  }

  TSessionGroup& Group() { return group_; }
  LocalSessionNetwork& Network() { return network_; }
  std::uint32_t Seed() const { return seed_; }

  // `members` meet in the room of `members[0]`; everyone in `leaver` joins and then walks out
  // again (back to the lobby and on to the menu) before the last one joins.
  void Meet(const std::vector<int>& members, int leaver, THostileMember* hostile) {
    TForm1& host = group_[members[0]];
    OpenLobby(host);
    CreateSession(host);
    ASSERT_EQ(host.sceneName, Scene::MP2) << StateOf(host);
    for (std::size_t k = 1; k < members.size(); ++k) {
      if (k + 1 == members.size() && leaver >= 0) {
        JoinOne(leaver);
        Release(group_[leaver], vk::Escape);  // the room: back to the lobby, leaving the session
        ASSERT_EQ(group_[leaver].sceneName, Scene::MP);
        Release(group_[leaver], vk::Escape);
        ASSERT_EQ(group_[leaver].sceneName, Scene::Menu);
      }
      JoinOne(members[k]);
    }
    int boats = int(members.size());
    if (hostile) {
      hostile->Join();
      ++boats;
    }
    ASSERT_TRUE(group_.PumpUntil([&] {
      if (hostile) hostile->Play().Poll();
      for (int i : members)
        if (Boats(group_[i]) != boats) return false;
      return true;
    })) << StateOf(host);
  }

  void JoinOne(int i) {
    OpenLobby(group_[i]);
    ASSERT_EQ(group_[i].sessionNames.size(), 1u) << StateOf(group_[i]);
    JoinSession(group_[i]);
    ASSERT_EQ(group_[i].sceneName, Scene::MP2) << StateOf(group_[i]);
  }

  // The host sets the count, everyone is ready, the host starts and every member follows.
  void Start(const std::vector<int>& members, int levels, THostileMember* hostile) {
    TForm1& host = group_[members[0]];
    TypeLevels(host, levels);
    for (int i : members) ToggleReady(group_[i]);
    ASSERT_TRUE(group_.PumpUntil([&] {
      if (hostile) hostile->Play().Poll();
      for (int i : members) {
        if (group_[i].levelsToPlay != levels) return false;
        for (const TPlayer* p : host.players)
          if (p && p->ReadyState != 1) return false;
      }
      return true;
    })) << StateOf(host);
    PressStart(host);
    ASSERT_TRUE(group_.PumpUntil([&] {
      if (hostile) hostile->Play().Poll();
      for (int i : members)
        if (group_[i].sceneName != Scene::Game) return false;
      return true;
    })) << StateOf(host);
  }

  // Plays until every member shows the results of the match; checks every frame of the way.
  void PlayToResults(const std::vector<int>& members, int levels, THostileMember* hostile) {
    // A level lasts its clock (ten seconds and a second per fish of its list, and half a second
    // more for every catch, so late levels run for minutes) and its banner; a generous bound
    // on frames for the whole match.
    const int frameLimit = levels * 300 * 1000 / kFrameMs;
    for (int f = 0; f < frameLimit; ++f) {
      bool allUp = true;
      for (int i : members) allUp = allUp && ResultsUp(group_[i]);
      if (allUp) break;
      for (int i : members) {
        players_[std::size_t(i)].Step();
        highestLevel = std::max<int>(highestLevel, group_[i].levelNumber);
      }
      if (hostile && hostile->Joined() && f % 3 == 0) hostile->SendOne();
      for (int t = 0; t < kFrameMs; t += 4) {
        for (int i : members) group_.Harness(i).Run(4);
        for (int i = 0; i < group_.Size(); ++i) group_[i].PollTransport();
        if (hostile) hostile->Play().Poll();
      }
      ++frames;
      for (int i : members) {
        TFormHarness& h = group_.Harness(i);
        mostSprites = std::max(mostSprites, group_[i].Root().ChildCount());
        if (h.waves.calls.size() > 1000) h.waves.calls.clear();
        if (h.music.calls.size() > 1000) h.music.calls.clear();
        ASSERT_TRUE(h.messages.shown.empty()) << "seed " << seed_ << " frame " << frames << ": "
                                              << h.messages.shown.front() << "\n" << StatesOf(members);
        ASSERT_FALSE(group_[i].Terminated());
        ASSERT_TRUE(group_[i].sceneName == Scene::Game || group_[i].sceneName == Scene::ExitGame)
            << "seed " << seed_ << " frame " << frames << "\n" << StatesOf(members);
      }
    }
    for (int i : members)
      ASSERT_TRUE(ResultsUp(group_[i])) << "seed " << seed_ << " frame " << frames << ": no results after "
                                        << frameLimit << " frames\n" << StatesOf(members);
    // The last score answers land (the results ask every member once more).
    group_.Run(300);
    if (hostile) hostile->Play().Poll();
    const std::string first = ResultsOf(group_[members[0]]);
    for (int i : members) {
      EXPECT_EQ(ResultsOf(group_[i]), first) << "seed " << seed_ << " frame " << frames << " P" << i;
      EXPECT_LE(LevelsWonInAll(group_[i]), levels) << "seed " << seed_ << " P" << i << ": " << ResultsOf(group_[i]);
      // Every level was played: no member's results came up early.
      EXPECT_EQ(group_[i].levelNumber, levels) << "seed " << seed_ << "\n" << StatesOf(members);
    }
    ++matches;
    levelsPlayed += levels;
    std::printf("match-soak: match %d: %s\n", matches, first.c_str());
  }

  // OK on every member's results: back to the menu, the session closed.
  void LeaveResults(const std::vector<int>& members) {
    for (int i : members) Release(group_[i], vk::Return);
    group_.Run(100);
    for (int i : members) {
      EXPECT_EQ(group_[i].sceneName, Scene::Menu) << StateOf(group_[i]);
      EXPECT_FALSE(group_[i].DXPlay1.Opened()) << StateOf(group_[i]);
      EXPECT_TRUE(group_.Harness(i).messages.shown.empty()) << StateOf(group_[i]);
    }
  }

  std::string StatesOf(const std::vector<int>& members) {
    std::string out;
    for (int i : members) out += "  " + StateOf(group_[i]) + " | " + ResultsOf(group_[i]) + "\n";
    return out;
  }

  static constexpr int kFrameMs = 16;
  long messagesReceived = 0;
  int matches = 0, levelsPlayed = 0, frames = 0, mostSprites = 0, highestLevel = 0;

  int F5s() const {
    int n = 0;
    for (const auto& p : players_) n += p.f5s;
    return n;
  }
  int Questions() const {
    int n = 0;
    for (const auto& p : players_) n += p.questions;
    return n;
  }
  int Catches() const {
    int n = 0;
    for (const auto& p : players_) n += p.hooksLowered;
    return n;
  }

 private:
  std::uint32_t seed_;
  LocalSessionNetwork network_;
  TSessionGroup group_;
  std::vector<TMatchSoakPlayer> players_;
};

TEST(MatchSoak, MatchesWithAHostileMemberEndAlikeOnEveryCopyAndBackAtTheMenu) {
#if defined(__SANITIZE_ADDRESS__)
  // Six whole games under AddressSanitizer take minutes even for the short round: the sanitized
  // soak is bench/match_soak.sh's, which asks for its rounds and levels.
  if (!std::getenv("TARNWICK_MATCH_SOAK_LEVELS")) GTEST_SKIP() << "the sanitized soak runs from bench/match_soak.sh";
#endif
  const int levels = std::min(16, std::max(2, EnvOr("TARNWICK_MATCH_SOAK_LEVELS", 2)));
  const int rounds = EnvOr("TARNWICK_MATCH_SOAK_ROUNDS", 1);
  const long rssStart = ResidentKb();
  const auto wallStart = std::chrono::steady_clock::now();
  TMatchSoak soak;
  int hostileSent = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // First match: five copies and the hostile member; the sixth copy waits at the menu.
    {
      THostileMember hostile(soak.Network(), soak.Seed() + std::uint32_t(round));
      const std::vector<int> first = {0, 1, 2, 3, 4};
      ASSERT_NO_FATAL_FAILURE(soak.Meet(first, -1, &hostile));
      ASSERT_NO_FATAL_FAILURE(soak.Start(first, levels, &hostile));
      ASSERT_NO_FATAL_FAILURE(soak.PlayToResults(first, levels, &hostile));
      ASSERT_NO_FATAL_FAILURE(soak.LeaveResults(first));
      hostileSent += hostile.sent;
    }
    // Second match, hosted by another copy: P4 joins the room and walks out, P5 joins instead.
    const std::vector<int> second = {1, 0, 2, 3, 5};
    ASSERT_NO_FATAL_FAILURE(soak.Meet(second, 4, nullptr));
    ASSERT_NO_FATAL_FAILURE(soak.Start(second, levels, nullptr));
    ASSERT_NO_FATAL_FAILURE(soak.PlayToResults(second, levels, nullptr));
    ASSERT_NO_FATAL_FAILURE(soak.LeaveResults(second));
  }
  for (int i = 0; i < soak.Group().Size(); ++i) EXPECT_EQ(soak.Group()[i].sceneName, Scene::Menu) << "P" << i;
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() / 60;
  std::printf("match-soak: seed %u, %d copies, %d matches, %d levels (%d per match), %d frames (%.1f min of game "
              "time), %.1f min of wall time, %ld messages received by the copies, %d hostile messages sent, "
              "%d F5, %d exit questions answered No, %d hooks lowered, at most %d sprites, RSS %ld kB at start, "
              "%ld kB at end\n",
              soak.Seed(), soak.Group().Size(), soak.matches, soak.levelsPlayed, levels, soak.frames,
              soak.frames * TMatchSoak::kFrameMs / 60000.0, minutes, soak.messagesReceived, hostileSent, soak.F5s(),
              soak.Questions(), soak.Catches(), soak.mostSprites, rssStart, ResidentKb());
  EXPECT_EQ(soak.matches, 2 * rounds);
  EXPECT_GT(hostileSent, 0);
  EXPECT_LE(soak.mostSprites, 250);
}

}  // namespace
}  // namespace tw::test
