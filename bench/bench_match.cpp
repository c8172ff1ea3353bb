// A six-member match on one machine: six whole games (headless: no window, the same frames
// drawn into their back surfaces) meet through the lobby on loopback, every player keeps its
// boat and hook moving, and the match is played.
//   BM_MatchTraffic: message bytes per member per second of play, sent and received (the
//     game's payload; each message is counted once per member it goes to).
//   BM_SixMemberMatchCpu: the process's CPU time per second of wall time while the six play in
//     real time (frames, timers, messages and the transports' own threads).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Form1.h"
#include "engine/VirtualKeys.h"
#include "world/Player.h"
#include "world/Table.h"

namespace {

using namespace tw;
using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kPort = 9630;  // away from the game's own port and the tests' range

struct TCopy {
  std::filesystem::path folder;
  THeadlessDisplay display;
  THeldInput keys;
  TManualClock clock;
  TRecordedMessages messages;
  TRecordedShell shell;
  TPlatform platform{display, keys, clock, messages, shell};
  std::unique_ptr<TForm1> form;
  std::uint64_t received = 0;
};

class TSixMatch {
 public:
  explicit TSixMatch(int members = 6) {
    for (int i = 0; i < members; ++i) {
      auto& c = *copies_.emplace_back(std::make_unique<TCopy>());
      std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
      c.folder = ::mkdtemp(pattern.data());
      std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_BUILD_DIR) / "Data", c.folder / "Data");
      c.platform.sessionPort = kPort;
      c.platform.processMessages = [this] { Pump(); };
      c.form = std::make_unique<TForm1>(c.platform, c.folder);
      c.form->FormCreate();
      c.form->config.lobbyPlayerName.Assign("P" + std::to_string(i));
      c.form->config.newGameName.Assign("GAME");
      c.form->config.levelCountSetting.Assign("16");
      auto handler = c.form->DXPlay1.OnMessage;
      c.form->DXPlay1.OnMessage = [&c, handler](TDXPlay& p, const TDXPlayPlayer& from, const void* d, int n) {
        c.received += std::uint64_t(n);
        handler(p, from, d, n);
      };
      Press(c, 7);                 // the lobby, with its search
      Press(c, i == 0 ? 2 : 1);    // create, or join the first row
    }
    for (auto& c : copies_) Press(*c, 2);  // ready
    Settle();
    Press(*copies_[0], 1);  // start
    Settle();
    for (auto& c : copies_)
      if (c->form->sceneName != Scene::Game) throw std::runtime_error("the match did not start everywhere");
  }

  ~TSixMatch() {
    for (auto& c : copies_) {
      c->form.reset();
      std::error_code ignored;
      std::filesystem::remove_all(c->folder, ignored);
    }
  }

  // Every player sways its boat and works its hook, each on a beat of its own.
  void Steer(std::int64_t ms) {
    for (std::size_t i = 0; i < copies_.size(); ++i) {
      TCopy& c = *copies_[i];
      const std::int64_t beat = (ms / (700 + 130 * std::int64_t(i))) % 4;
      c.keys.held.reset();
      if (beat == 0) c.keys.Press(vk::Left);
      if (beat == 2) c.keys.Press(vk::Right);
      if (beat == 1) c.keys.Press(vk::Down);
    }
  }

  // Lets ms of game time pass on every copy, 16 ms at a time.
  void Play(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 16) {
      Steer(elapsed_ += 16);
      for (auto& c : copies_) c->form->scheduler.AdvanceTo(c->clock, c->clock.NowMs() + 16);
      Pump();
    }
  }

  // Plays in real time for `wall` and returns the process's CPU seconds meanwhile.
  double PlayInRealTime(std::chrono::milliseconds wall) {
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    auto last = start;
    while (Clock::now() - start < wall) {
      const auto now = Clock::now();
      const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      if (step > 0) {
        last += std::chrono::milliseconds(step);
        Steer(elapsed_ += step);
        for (auto& c : copies_) c->form->scheduler.AdvanceTo(c->clock, c->clock.NowMs() + step);
      }
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return CpuSeconds() - cpu0;
  }

  std::uint64_t Sent(int i) const { return copies_[std::size_t(i)]->form->MatchLinkOf()->sentBytes; }
  std::uint64_t Received(int i) const { return copies_[std::size_t(i)]->received; }
  int Size() const { return int(copies_.size()); }

 private:
  static double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }

  void Pump() {
    for (auto& c : copies_) c->form->PollTransport();
  }
  // A second of wall time for what is under way to arrive.
  void Settle() {
    const auto end = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < end) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Press(TCopy& c, int cursor) {
    c.form->menuCursor = std::uint8_t(cursor);
    TKeyEvent e;
    e.key = vk::Return;
    c.form->FormKeyUp(e);
    Settle();
  }

  std::vector<std::unique_ptr<TCopy>> copies_;
  std::int64_t elapsed_ = 0;
};

void BM_MatchTraffic(benchmark::State& state) {
  for (auto _ : state) {
    TSixMatch match;
    match.Play(3000);  // past the first level's banner
    std::vector<std::uint64_t> sent0, received0;
    for (int i = 0; i < match.Size(); ++i) {
      sent0.push_back(match.Sent(i));
      received0.push_back(match.Received(i));
    }
    constexpr int kSeconds = 60;
    match.Play(kSeconds * 1000);
    double sent = 0, received = 0;
    for (int i = 0; i < match.Size(); ++i) {
      sent += double(match.Sent(i) - sent0[std::size_t(i)]);
      received += double(match.Received(i) - received0[std::size_t(i)]);
    }
    state.counters["sent_B_per_member_s"] = sent / match.Size() / kSeconds;
    state.counters["received_B_per_member_s"] = received / match.Size() / kSeconds;
  }
}
BENCHMARK(BM_MatchTraffic)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SixMemberMatchCpu(benchmark::State& state) {
  for (auto _ : state) {
    TSixMatch match;
    match.Play(3000);
    constexpr int kSeconds = 10;
    const double cpu = match.PlayInRealTime(std::chrono::seconds(kSeconds));
    state.counters["cpu_share_of_one_core"] = cpu / kSeconds;
  }
}
BENCHMARK(BM_SixMemberMatchCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
