// Session transport on loopback: how long a join takes until the first message arrives, how
// long a message takes from one member to another among six, what an idle open session costs
// in CPU, and how long a member killed outright takes to disappear from the host's list. Each
// copy of the transport runs its own event-driven main loop, as in the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/DXPlay.h"
#include "tests/net/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kPort = 9610;  // away from the game's own port and the tests' range

// A main loop that sleeps until the transport wakes it or a task is posted: no polling.
class Loop {
 public:
  Loop() {
    thread_ = std::thread([this] { Run(); });
    Call([](tw::TDXPlay&) {});
  }
  ~Loop() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Call(std::function<void(tw::TDXPlay&)> f) {
    std::promise<void> done;
    auto future = done.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back([&] {
        try {
          f(*play_);
          done.set_value();
        } catch (...) {
          done.set_exception(std::current_exception());
        }
      });
    }
    cv_.notify_all();
    future.get();
  }

 private:
  void Run() {
    tw::TDXPlay play(
        [this] {
          {
            std::lock_guard lock(mutex_);
            woken_ = true;
          }
          cv_.notify_all();
        },
        kPort);
    play.SearchTime = 200;
    play.TCPIPSetting.HostName = "127.0.0.1";
    play_ = &play;
    std::unique_lock lock(mutex_);
    while (!quit_) {
      cv_.wait(lock, [this] { return quit_ || woken_ || !tasks_.empty(); });
      auto tasks = std::move(tasks_);
      tasks_.clear();
      woken_ = false;
      lock.unlock();
      for (auto& t : tasks) t();
      play.Poll();
      lock.lock();
    }
    lock.unlock();
    play.CloseSession();
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> tasks_;
  bool woken_ = false, quit_ = false;
  tw::TDXPlay* play_ = nullptr;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Creates the session, or joins the one session found.
void Open(tw::TDXPlay& p, bool create, const char* session, const char* player) {
  p.SelectProvider(tw::TDXPlay::kTCPIPProvider);
  if (create) {
    p.OpenSession(true, session, player);
  } else {
    p.RefreshSessionList();
    p.JoinSession(0, player);
  }
}

// From the call that joins to the first message delivered on the joiner: the host greets every
// member that joins. The search before the join is not timed.
void BM_JoinToFirstMessage(benchmark::State& state) {
  Loop host;
  host.Call([](tw::TDXPlay& p) {
    Open(p, true, "Bench", "Host");
    p.OnAddPlayer = [](tw::TDXPlay& self, const tw::TDXPlayPlayer& who) {
      if (who.RemotePlayer()) {
        const std::uint8_t hello[5] = {23, 1, 0, 0, 0};
        self.SendToPlayers(who.ID(), hello, 5);
      }
    };
  });
  std::vector<double> ms;
  for (auto _ : state) {
    tw::TDXPlay joiner({}, kPort);
    joiner.SearchTime = 200;
    joiner.TCPIPSetting.HostName = "127.0.0.1";
    bool greeted = false;
    joiner.OnMessage = [&](tw::TDXPlay&, const tw::TDXPlayPlayer&, const void*, int) { greeted = true; };
    joiner.SelectProvider(tw::TDXPlay::kTCPIPProvider);
    joiner.RefreshSessionList();
    auto start = Clock::now();
    joiner.JoinSession(0, "Guest");
    while (!greeted) {
      joiner.Poll();
      if (!greeted) std::this_thread::yield();
    }
    auto took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(took);
    state.SetIterationTime(took / 1000.0);
    joiner.CloseSession();
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_JoinToFirstMessage)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Six members each send a 12-byte message to all others every 10 ms for three seconds; every
// receiver notes how long each took (sender and receiver share the process clock).
void BM_LatencyAmongSix(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::unique_ptr<Loop>> members;
    for (int i = 0; i < 6; ++i) members.push_back(std::make_unique<Loop>());
    std::vector<std::vector<double>> latencies(6);
    for (int i = 0; i < 6; ++i) {
      members[i]->Call([&, i](tw::TDXPlay& p) {
        Open(p, i == 0, "Six", ("M" + std::to_string(i)).c_str());
        p.OnMessage = [&, i](tw::TDXPlay&, const tw::TDXPlayPlayer&, const void* data, int) {
          std::int64_t sent;
          std::memcpy(&sent, static_cast<const char*>(data) + 4, 8);
          auto now = Clock::now().time_since_epoch().count();
          latencies[i].push_back(static_cast<double>(now - sent) / 1000.0);
        };
      });
    }
    for (auto& m : members) {
      bool ready = false;
      while (!ready) m->Call([&](tw::TDXPlay& p) { ready = p.Players().Count() == 6; });
    }
    std::vector<std::thread> senders;
    for (int i = 0; i < 6; ++i) {
      senders.emplace_back([&, i] {
        auto next = Clock::now() + std::chrono::milliseconds(i);
        for (int k = 0; k < 300; ++k) {
          std::this_thread::sleep_until(next);
          next += 10ms;
          members[i]->Call([](tw::TDXPlay& p) {
            std::uint8_t msg[12] = {22};
            std::int64_t now = Clock::now().time_since_epoch().count();
            std::memcpy(msg + 4, &now, 8);
            p.SendToPlayers(0, msg, 12);
          });
        }
      });
    }
    for (auto& t : senders) t.join();
    std::this_thread::sleep_for(200ms);
    std::vector<double> all;
    for (int i = 0; i < 6; ++i)
      members[i]->Call([&, i](tw::TDXPlay&) { all.insert(all.end(), latencies[i].begin(), latencies[i].end()); });
    state.counters["messages"] = static_cast<double>(all.size());
    state.counters["median_us"] = Percentile(all, 0.5);
    state.counters["p99_us"] = Percentile(all, 0.99);
    members.clear();
  }
}
BENCHMARK(BM_LatencyAmongSix)->Iterations(1)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Two members sit in an open session for five seconds with nothing to say: what remains is the
// keep-alive and the receive threads' service ticks. Reported per member, in percent of a core.
void BM_IdleSessionCpu(benchmark::State& state) {
  for (auto _ : state) {
    Loop host, guest;
    host.Call([](tw::TDXPlay& p) { Open(p, true, "Idle", "Host"); });
    guest.Call([](tw::TDXPlay& p) { Open(p, false, "Idle", "Guest"); });
    std::this_thread::sleep_for(500ms);
    double cpu0 = ProcessCpuSeconds();
    auto wall0 = Clock::now();
    std::this_thread::sleep_for(5s);
    double cpu = ProcessCpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    state.counters["cpu_percent_per_member"] = 100.0 * cpu / wall / 2.0;
  }
}
BENCHMARK(BM_IdleSessionCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main loop calls Poll() on every pass: with nothing queued it must cost next to nothing,
// whatever the transport's thread is doing meanwhile.
void BM_PollWithNothingQueued(benchmark::State& state) {
  tw::TDXPlay play({}, kPort);
  play.TCPIPSetting.HostName = "127.0.0.1";
  Open(play, true, "Poll", "Host");
  play.Poll();  // the local member's own events, if any
  for (auto _ : state) play.Poll();
  play.CloseSession();
}
BENCHMARK(BM_PollWithNothingQueued);

// A member in a process of its own is killed with SIGKILL: the time until the host deletes it.
// It says no goodbye, so this is the silence rule at work.
void BM_KilledMemberDisappears(benchmark::State& state) {
  Loop host;
  std::mutex mutex;
  Clock::time_point deleted{};
  host.Call([&](tw::TDXPlay& p) {
    Open(p, true, "Kill", "Host");
    p.OnDeletePlayer = [&](tw::TDXPlay&, const tw::TDXPlayPlayer&) {
      std::lock_guard lock(mutex);
      deleted = Clock::now();
    };
  });
  std::vector<double> ms;
  for (auto _ : state) {
    {
      std::lock_guard lock(mutex);
      deleted = {};
    }
    tw::nettest::ChildProcess member({std::string(TARNWICK_BUILD_DIR) + "/net_test_peer", "join",
                                      std::to_string(kPort), "127.0.0.1", "Kill", "Victim"});
    if (!member.WaitForLine("OPEN", 5s)) {
      state.SkipWithError("the member could not join");
      return;
    }
    // Random phase against the keep-alive, as a real crash would have.
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + std::rand() % 700));
    const auto killed = Clock::now();
    member.Kill();
    for (;;) {
      std::this_thread::sleep_for(5ms);
      std::lock_guard lock(mutex);
      if (deleted != Clock::time_point{}) break;
    }
    auto took = std::chrono::duration<double, std::milli>(deleted - killed).count();
    ms.push_back(took);
    state.SetIterationTime(took / 1000.0);
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_KilledMemberDisappears)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
