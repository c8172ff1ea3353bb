// The session transport under floods, measured on this machine only (loopback, and this
// machine's own outside address for the forged searches), each flood bounded in count and time:
//   1. joins while 1,000 half-open handshakes a second arrive from one other address:
//      success rate and median join time;
//   2. searches while 10,000 made-up answers a second arrive: median time and rows;
//   3. bytes out per byte in for searches from off this machine asking to be passed on, with
//      one and with two hosts.
// Usage: net_floods [discovery port]   (default 23740)
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "net/DXPlay.h"
#include "net/DXPlayWire.h"
#include "net/SessionMesh.h"
#include "net/UdpSocket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// For an even count this returns the upper middle value: {1, 2, 3, 4} gives 3. An empty list gives
// 0, so a run where nothing succeeded still prints.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A transport on its own: the bench polls it itself between steps.
struct Peer {
  // Every peer shares the discovery port, searches for 1000 ms and has its provider chosen
  // already, so it can open or search at once.
  explicit Peer(std::uint16_t port) : play({}, port) {
    play.SearchTime = 1000;
    play.TCPIPSetting.HostName = "127.0.0.1";
    play.SelectProvider(tw::TDXPlay::kTCPIPProvider);
  }
  tw::TDXPlay play;
};

void Joins(std::uint16_t port) {
  Peer host(port);
  host.play.OpenSession(true, "Lake", "Hugo");
  std::atomic<bool> stop = false;
  std::uint16_t gamePort = 0;
  {
    // A throwaway searcher reads the game port from the first session it finds. at(0) throws if
    // the search finds none. The searcher is destroyed before the flood starts.
    Peer s(port);
    s.play.SearchTime = 300;
    gamePort = s.play.SessionList().at(0).Where.host.port;
  }
  std::atomic<int> sent = 0;
  std::thread flooder([&] {
    ENetAddress bind{tw::Ipv4FromOctets(127, 0, 1, 1), 0};
    ENetAddress to{tw::Ipv4FromOctets(127, 0, 0, 1), gamePort};
    const auto end = Clock::now() + 60s;
    auto next = Clock::now();
    while (!stop && Clock::now() < end) {
      // When enet_host_connect fails, as when all 4095 peer slots are used, this host is destroyed
      // with its pending handshakes and a fresh one takes over.
      ENetHost* h = enet_host_create(&bind, 4095, 1, 0, 0);
      if (!h) return;
      h->checksum = enet_crc32;
      while (!stop && Clock::now() < end) {
        // sleep_until on a schedule advanced by 1 ms holds the rate at 1,000 a second, even after
        // a late step.
        next += 1ms;  // 1,000 a second
        std::this_thread::sleep_until(next);
        if (!enet_host_connect(h, &to, 1, tw::SessionMesh::kConnectMagic)) break;
        enet_host_flush(h);
        ++sent;
      }
      enet_host_destroy(h);
    }
  });
  std::atomic<bool> hosting = true;
  // The host has no loop of its own here, so this thread polls it every 5 ms for the whole test.
  std::thread hostLoop([&] {
    while (hosting) {
      host.play.Poll();
      std::this_thread::sleep_for(5ms);
    }
  });
  std::this_thread::sleep_for(1s);  // the flood is well under way
  int ok = 0;
  const int tries = 20;
  std::vector<double> ms;
  for (int i = 0; i < tries; ++i) {
    Peer joiner(port);
    joiner.play.SearchTime = 300;
    // Only the JoinSession call is timed, not the search before it. A join that throws counts as a
    // failure and adds no time.
    try {
      joiner.play.RefreshSessionList();
      const auto t0 = Clock::now();
      joiner.play.JoinSession(0, "Mia");
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      ++ok;
      joiner.play.CloseSession();
    } catch (const std::exception&) {
    }
  }
  // The flood stops before the host's polling does, so the host is still served while the flooder
  // finishes.
  stop = true;
  flooder.join();
  hosting = false;
  hostLoop.join();
  std::printf("joins under a half-open flood from one address: %d of %d joined, median join %.1f ms "
              "(%d handshakes sent)\n",
              ok, tries, Median(ms), sent.load());
}

void Searches(std::uint16_t port) {
  tw::UdpSocket liar = tw::UdpSocket::Open(port, true);
  std::atomic<bool> stop = false;
  std::atomic<long> answers = 0;
  std::thread answerer([&] {
    std::array<std::uint8_t, 512> buf{};
    tw::Ipv4Endpoint searcher;
    std::optional<tw::dxwire::SearchQuery> query;
    const auto end = Clock::now() + 60s;
    auto next = Clock::now();
    std::uint32_t i = 0;
    while (!stop && Clock::now() < end) {
      // Drains every waiting datagram and keeps the last search query with its sender. Until a
      // query has come, the thread waits for input instead of sending.
      while (auto n = liar.ReceiveFrom(buf, searcher)) {
        auto msg = tw::dxwire::DecodeDiscovery(std::span(buf.data(), std::min(*n, buf.size())));
        if (msg && std::holds_alternative<tw::dxwire::SearchQuery>(*msg))
          query = std::get<tw::dxwire::SearchQuery>(*msg);
      }
      if (!query) {
        liar.WaitReadable(5);
        continue;
      }
      for (int k = 0; k < 10; ++k, ++i) {  // 10 every millisecond
        // Each fake answer copies the query's application id and nonce. The counter i goes into
        // the instance's first four bytes, so no two answers carry the same instance.
        tw::dxwire::SearchReply fake{query->appId, query->nonce, {}, 5000, 1, 6, "Fake"};
        std::memcpy(fake.instance.data(), &i, sizeof i);
        liar.SendTo(searcher, tw::dxwire::Encode(fake));
        ++answers;
      }
      next += 1ms;
      std::this_thread::sleep_until(next);
    }
  });
  std::vector<double> ms, rows;
  for (int i = 0; i < 5; ++i) {
    Peer s(port);
    const auto t0 = Clock::now();
    s.play.RefreshSessionList();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    rows.push_back(static_cast<double>(s.play.SessionList().size()));
  }
  stop = true;
  answerer.join();
  std::printf("searches (1,000 ms) under 10,000 fake answers a second: median %.0f ms, median %.0f rows "
              "(cap %zu, %ld answers sent)\n",
              Median(ms), Median(rows), tw::kMaxFoundSessions, answers.load());
}

std::optional<std::uint32_t> OutsideAddress() {
  // Connecting a UDP socket sends nothing, but it makes the system pick a route and a local
  // address, which getsockname then reads. A failure, 0 or a loopback address yields nothing.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9);
  to.sin_addr.s_addr = tw::Ipv4FromOctets(192, 0, 2, 123);
  sockaddr_in me{};
  socklen_t len = sizeof me;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0;
  ::close(fd);
  if (!ok || me.sin_addr.s_addr == 0 || tw::IsLoopback(me.sin_addr.s_addr)) return std::nullopt;
  return me.sin_addr.s_addr;
}

void Reflection(std::uint16_t port) {
  auto outside = OutsideAddress();
  if (!outside) {
    std::printf("forged searches: skipped, no address but loopback\n");
    return;
  }
  std::vector<std::unique_ptr<Peer>> hosts;
  std::atomic<bool> hosting = true;
  auto measure = [&](int hostCount) {
    // Queries go from and to this machine's outside address, not loopback. Bytes in are what was
    // sent; bytes out are whatever arrives within one second after the last query.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in bind{};
    bind.sin_family = AF_INET;
    bind.sin_addr.s_addr = *outside;
    ::bind(fd, reinterpret_cast<sockaddr*>(&bind), sizeof bind);
    sockaddr_in to = bind;
    to.sin_port = htons(port);
    std::size_t in = 0, out = 0;
    for (int i = 0; i < 20; ++i) {
      // The query's last field is true, asking to be passed on. Twenty queries go out, 50 ms
      // apart.
      auto q = tw::dxwire::Encode(tw::dxwire::SearchQuery{tw::TDXPlay::kGameGUID, static_cast<std::uint32_t>(i), true});
      ::sendto(fd, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      in += q.size();
      std::this_thread::sleep_for(50ms);
    }
    std::array<std::uint8_t, 512> buf{};
    for (auto until = Clock::now() + 1s; Clock::now() < until;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n;
      while ((n = ::recv(fd, buf.data(), buf.size(), 0)) > 0) out += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::printf("forged searches with %d host(s): %zu bytes in, %zu bytes out, %.2fx\n", hostCount, in, out,
                static_cast<double>(out) / static_cast<double>(in));
  };
  // The transport's thread answers searches; no main loop is needed for that.
  hosts.push_back(std::make_unique<Peer>(port));
  // The first host stays in hosts while the second opens, so the second measurement runs with
  // both.
  hosts.back()->play.OpenSession(true, "Lake", "Hugo");
  measure(1);
  hosts.push_back(std::make_unique<Peer>(port));
  hosts.back()->play.OpenSession(true, "Pond", "Ivan");
  measure(2);
  hosting = false;
}

}  // namespace

int main(int argc, char** argv) {
  // Each test takes its own discovery port, two apart: 23740, 23742 and 23744 by default.
  const auto port = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 23740);
  enet_initialize();
  Joins(port);
  Searches(static_cast<std::uint16_t>(port + 2));
  Reflection(static_cast<std::uint16_t>(port + 4));
  enet_deinitialize();
  return 0;
}
