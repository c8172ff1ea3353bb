#pragma once
// PeerLoop: one copy of the game's transport with a main loop of its own, on its own thread, as
// in a real game: the transport's thread wakes the loop, the loop drains with Poll(). Tests talk to
// the transport only through Run(), which executes on that loop, so nothing is shared unsafely.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/DXPlay.h"
#include "net/SessionNetwork.h"

namespace tw::nettest {

using namespace std::chrono_literals;

// A discovery port of this test's own, below the ephemeral range, so tests running side by side
// (and a real game on the default port) never hear each other.
inline std::uint16_t TestPort(const std::string& name) {
  return static_cast<std::uint16_t>(10000 + (std::hash<std::string>{}(name) % 5000) * 2);
}

// The port of the running test (the test's own name picks it).
inline std::uint16_t PortOfThisTest() {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return TestPort(std::string(info->test_suite_name()) + "." + info->name());
}

struct Recorded {
  std::string kind;  // add, delete, msg, lost, close
  std::string name;  // the member concerned
  int index = -1;    // its position in the list when the event fired
  std::vector<std::uint8_t> bytes;
};

class PeerLoop {
 public:
  // On real sockets at this discovery port, or on the given in-memory network.
  explicit PeerLoop(std::uint16_t port, ISessionNetwork* network = nullptr);

  ~PeerLoop() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  // Runs f(transport) on the loop and returns its result; exceptions come back to the caller.
  template <typename F>
  auto Run(F&& f) {
    using R = decltype(f(std::declval<TDXPlay&>()));
    auto task = std::make_shared<std::packaged_task<R()>>([this, &f] { return f(*play_); });
    auto result = task->get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back([task] { (*task)(); });
    }
    cv_.notify_all();
    return result.get();
  }

  // Waits until pred(transport) holds on the loop, up to timeout.
  bool WaitFor(const std::function<bool(TDXPlay&)>& pred,
               std::chrono::milliseconds timeout = 5000ms) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (Run([&](TDXPlay& p) { return pred(p); })) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
  }

  std::vector<Recorded> Events() {
    return Run([this](TDXPlay&) { return events_; });
  }
  // Events of one kind, in order.
  std::vector<Recorded> Events(const std::string& kind) {
    std::vector<Recorded> out;
    for (auto& e : Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  bool WaitForEvent(const std::string& kind, const std::string& name,
                    std::chrono::milliseconds timeout = 5000ms) {
    return WaitFor(
        [&](TDXPlay&) {
          for (auto& e : events_)
            if (e.kind == kind && e.name == name) return true;
          return false;
        },
        timeout);
  }
  // Errors that handlers or Poll threw on the loop.
  std::vector<std::string> Errors() {
    return Run([this](TDXPlay&) { return errors_; });
  }

  // Member names in list order.
  std::vector<std::string> Names() {
    return Run([](TDXPlay& p) {
      std::vector<std::string> out;
      for (int i = 0; i < p.Players().Count(); ++i) out.push_back(p.Players()[i].Name());
      return out;
    });
  }

  // Ready to search loopback quickly.
  void SelectLoopback(const std::string& host = "127.0.0.1") {
    Run([&](TDXPlay& p) {
      p.TCPIPSetting.HostName = host;
      p.SelectProvider(TDXPlay::kTCPIPProvider);
    });
  }
  void Host(const std::string& session, const std::string& player) {
    SelectLoopback();
    Run([&](TDXPlay& p) { p.OpenSession(true, session, player); });
  }
  // Searches and joins the first row that carries this session name.
  void Join(const std::string& session, const std::string& player) {
    SelectLoopback();
    Run([&](TDXPlay& p) {
      p.RefreshSessionList();
      p.JoinSession(RowOf(p, session), player);
    });
  }
  // The first row of the session list with this name, or the list's length.
  static int RowOf(TDXPlay& p, const std::string& session) {
    const auto& list = p.SessionList();
    int row = 0;
    while (row < static_cast<int>(list.size()) && list[static_cast<std::size_t>(row)].Name != session) ++row;
    return row;
  }

  std::vector<Recorded>& RecordedOnLoop() { return events_; }

 private:
  void Loop(std::uint16_t port, ISessionNetwork* network) {
    auto wake = [this] {
      {
        std::lock_guard lock(mutex_);
        woken_ = true;
      }
      cv_.notify_all();
    };
    auto owned = network ? std::make_unique<TDXPlay>(*network, wake, port)
                         : std::make_unique<TDXPlay>(wake, port);
    TDXPlay& play = *owned;
    play.SearchTime = 300;
    auto index = [&play](const TDXPlayPlayer& p) { return play.Players().IndexOf(p.ID()); };
    play.OnAddPlayer = [&](TDXPlay&, const TDXPlayPlayer& p) {
      events_.push_back({"add", p.Name(), index(p), {}});
    };
    play.OnDeletePlayer = [&](TDXPlay&, const TDXPlayPlayer& p) {
      events_.push_back({"delete", p.Name(), index(p), {}});
    };
    play.OnMessage = [&](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
      auto* b = static_cast<const std::uint8_t*>(data);
      events_.push_back({"msg", from.Name(), index(from), {b, b + size}});
    };
    play.OnSessionLost = [&](TDXPlay&) { events_.push_back({"lost", {}, -1, {}}); };
    play.OnClose = [&](TDXPlay&) { events_.push_back({"close", {}, -1, {}}); };
    play_ = &play;

    std::unique_lock lock(mutex_);
    while (!quit_) {
      cv_.wait_for(lock, 20ms, [this] { return quit_ || woken_ || !tasks_.empty(); });
      auto tasks = std::move(tasks_);
      tasks_.clear();
      woken_ = false;
      lock.unlock();
      for (auto& t : tasks) t();
      try {
        play.Poll();
      } catch (const std::exception& e) {
        errors_.push_back(e.what());
      }
      lock.lock();
    }
    lock.unlock();
    play_ = nullptr;
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> tasks_;
  bool woken_ = false;
  bool quit_ = false;
  TDXPlay* play_ = nullptr;
  // Touched only on the loop thread.
  std::vector<Recorded> events_;
  std::vector<std::string> errors_;
};

inline PeerLoop::PeerLoop(std::uint16_t port, ISessionNetwork* network) {
  thread_ = std::thread([this, port, network] { Loop(port, network); });
  Run([](TDXPlay&) { return 0; });  // the transport exists once this returns
}

}  // namespace tw::nettest
