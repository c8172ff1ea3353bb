// Hostile clients against a running score server on loopback, with a polite one beside them.
//   scores_hostile <port> <server pid> <slow> <idle> <flood> <seconds> [rss limit MB]
// Each hostile connection comes from a loopback address of its own (127.1.0.0/16 and up):
//   slow:  sends its request's head one byte a second, and starts again when cut off;
//   idle:  connects and says nothing, and connects again when closed;
//   flood: sends endless 8,000-byte header lines as fast as the server takes them.
// Once they are all connected, the polite client (the game's own HTTP client, a fresh connection
// per request as after a game) asks for server checks until the time is up. Prints its latency
// (median, p99), how many requests failed, and the server's largest resident memory. Exit status
// 0 when every polite request was answered and the memory stayed under the limit (default 100).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "persist/HttpClient.h"
#include "persist/PosixHttpSocket.h"
#include "persist/WorldScores.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class TKind { Slow, Idle, Flood };

struct THostile {
  TKind kind;
  std::string source;
  int fd = -1;
  std::size_t sent = 0;  // of its head (slow) or in all (flood)
  Clock::time_point nextByte;
};

const std::string kSlowHead = "GET /cgi/version.pl?version&prg=Tarnwick HTTP/1.1\r\nHost: x\r\nX-Wait: " +
                              std::string(4000, 'w') + "\r\n\r\n";
const std::string kFloodLine = "X-Flood: " + std::string(7989, 'f') + "\r\n";

// 127.1.0.1, 127.1.0.2, ...: one address per hostile client.
std::string SourceAddress(int index) {
  const int n = index + 1;
  return "127." + std::to_string(1 + n / 65536) + "." + std::to_string((n / 256) % 256) + "." + std::to_string(n % 256);
}

long ResidentKilobytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

class THostiles {
 public:
  THostiles(int port, int slow, int idle, int flood) : port_(port), poller_(epoll_create1(EPOLL_CLOEXEC)) {
    int index = 0;
    for (int i = 0; i < slow; ++i) clients_.push_back({TKind::Slow, SourceAddress(index++)});
    for (int i = 0; i < idle; ++i) clients_.push_back({TKind::Idle, SourceAddress(index++)});
    for (int i = 0; i < flood; ++i) clients_.push_back({TKind::Flood, SourceAddress(index++)});
    for (std::size_t i = 0; i < clients_.size(); ++i) Connect(i);
  }
  ~THostiles() {
    for (auto& c : clients_)
      if (c.fd >= 0) ::close(c.fd);
    ::close(poller_);
  }

  // One turn: trickles, floods and reconnects; returns within about 50 ms.
  void Turn() {
    epoll_event events[256];
    const int n = epoll_wait(poller_, events, 256, 50);
    for (int e = 0; e < n; ++e) {
      THostile& c = clients_[events[e].data.u32];
      if (events[e].events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
        Reconnect(events[e].data.u32);
        continue;
      }
      if (events[e].events & EPOLLIN) {
        char buffer[4096];
        const ssize_t r = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (r <= 0) {
          Reconnect(events[e].data.u32);
          continue;
        }
      }
      if ((events[e].events & EPOLLOUT) && c.kind == TKind::Flood) Flood(events[e].data.u32);
    }
    const auto now = Clock::now();
    for (std::size_t i = 0; i < clients_.size(); ++i) {
      THostile& c = clients_[i];
      if (c.kind != TKind::Slow || c.fd < 0 || now < c.nextByte) continue;
      if (::send(c.fd, &kSlowHead[c.sent % kSlowHead.size()], 1, MSG_NOSIGNAL) == 1) ++c.sent;
      c.nextByte = now + std::chrono::seconds(1);
    }
  }

  int Open() const {
    return int(std::count_if(clients_.begin(), clients_.end(), [](const THostile& c) { return c.fd >= 0; }));
  }
  long reconnects = 0;
  long long floodBytes = 0;

 private:
  void Connect(std::size_t index) {
    THostile& c = clients_[index];
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, c.source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(std::uint16_t(port_));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (c.fd < 0 || ::bind(c.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(c.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
      if (c.fd >= 0) ::close(c.fd);
      c.fd = -1;
      return;
    }
    c.sent = 0;
    c.nextByte = Clock::now();
    epoll_event watch{};
    watch.events = EPOLLIN | EPOLLRDHUP | (c.kind == TKind::Flood ? EPOLLOUT : 0u);
    watch.data.u32 = std::uint32_t(index);
    epoll_ctl(poller_, EPOLL_CTL_ADD, c.fd, &watch);
  }
  void Reconnect(std::size_t index) {
    ::close(clients_[index].fd);
    clients_[index].fd = -1;
    ++reconnects;
    Connect(index);
  }
  void Flood(std::size_t index) {
    THostile& c = clients_[index];
    if (c.sent == 0) {
      const std::string start = "GET / HTTP/1.1\r\nHost: x\r\n";
      if (::send(c.fd, start.data(), start.size(), MSG_NOSIGNAL) <= 0) return;
      c.sent = start.size();
    }
    for (int i = 0; i < 16; ++i) {
      const ssize_t n = ::send(c.fd, kFloodLine.data(), kFloodLine.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      c.sent += std::size_t(n);
      floodBytes += n;
    }
  }

  int port_;
  int poller_;
  std::vector<THostile> clients_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: scores_hostile <port> <server pid> <slow> <idle> <flood> <seconds> [rss limit MB]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]), pid = std::atoi(argv[2]);
  const int slow = std::atoi(argv[3]), idle = std::atoi(argv[4]), flood = std::atoi(argv[5]);
  const double seconds = std::atof(argv[6]);
  const long limitMb = argc > 7 ? std::atol(argv[7]) : 100;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  THostiles hostiles(port, slow, idle, flood);
  // Let them all connect (a bounded wait) before the polite client starts.
  const auto settled = Clock::now() + std::chrono::seconds(5);
  while (hostiles.Open() < slow + idle + flood && Clock::now() < settled) hostiles.Turn();
  for (int i = 0; i < 10; ++i) hostiles.Turn();

  std::atomic<bool> done{false};
  std::vector<double> ms;
  long failed = 0;
  std::thread polite([&] {
    const tw::TScoreServer server("http://127.0.0.1:" + std::to_string(port));
    while (!done) {
      tw::TPosixHttpSocket socket;
      tw::TIdHTTP http(socket);
      const auto start = Clock::now();
      try {
        if (tw::ServerCheckPassed(http.Get(server.CheckAddress())))
          ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
          ++failed;
      } catch (const tw::THttpError& e) {
        std::fprintf(stderr, "polite request failed: %s\n", e.what());
        ++failed;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  long peakKb = ResidentKilobytes(pid);
  int openMin = hostiles.Open();
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  auto nextSample = Clock::now();
  while (Clock::now() < end) {
    hostiles.Turn();
    if (Clock::now() >= nextSample) {
      peakKb = std::max(peakKb, ResidentKilobytes(pid));
      openMin = std::min(openMin, hostiles.Open());
      nextSample += std::chrono::milliseconds(100);
    }
  }
  done = true;
  polite.join();

  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms.empty() ? -1.0 : ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
  std::printf("polite checks: %zu answered, %ld failed, median %.2f ms, p99 %.2f ms, max %.2f ms\n", ms.size(), failed,
              at(0.5), at(0.99), ms.empty() ? -1.0 : ms.back());
  std::printf("server RSS: peak %.1f MB\n", double(peakKb) / 1024.0);
  std::printf("hostile: %d slow, %d idle, %d flood; at least %d connected; %ld reconnects; %.1f MB of header flood sent\n",
              slow, idle, flood, openMin, hostiles.reconnects, double(hostiles.floodBytes) / 1e6);
  return !ms.empty() && failed == 0 && peakKb >= 0 && peakKb < limitMb * 1024 ? 0 : 1;
}
