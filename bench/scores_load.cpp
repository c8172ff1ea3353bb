// Load on a running score server, through the game's own HTTP client.
//   scores_load <server> pairs <clients> <seconds>   check + submission pairs per second
//   scores_load <server> latency <count>             one pair at a time, each on a fresh
//                                                    connection as the name entry makes it;
//                                                    prints the median and 90th percentile
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "persist/HttpClient.h"
#include "persist/PosixHttpSocket.h"
#include "persist/WorldScores.h"

namespace {

using Clock = std::chrono::steady_clock;

// The name entry's two requests; true when the score was stored.
bool SendPair(tw::TIdHTTP& http, const tw::TScoreServer& server, const std::string& name, std::uint32_t score) {
  try {
    const std::string check = http.Get(server.CheckAddress());
    if (!tw::ServerCheckPassed(check)) return false;
    const std::string text = tw::SubmissionText(name, score, tw::SubmissionKey(), tw::CutToken(check), "Bench");
    return http.Get(server.SubmissionAddress(tw::encodeSubmission(text))) == "OK|stored|";
  } catch (const tw::THttpError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return false;
  }
}

int Pairs(const tw::TScoreServer& server, int clients, double seconds) {
  std::atomic<long> stored{0}, failed{0};
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      tw::TPosixHttpSocket socket;
      tw::TIdHTTP http(socket);
      for (std::uint32_t i = 0; Clock::now() < end; ++i)
        (SendPair(http, server, "B" + std::to_string(c) + "x" + std::to_string(i), i * 5) ? stored : failed)++;
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("pairs/s %.0f (%ld stored, %ld failed, %d clients, %.1f s)\n", double(stored) / elapsed, long(stored),
              long(failed), clients, elapsed);
  return failed == 0 ? 0 : 1;
}

int Latency(const tw::TScoreServer& server, int count) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    tw::TPosixHttpSocket socket;
    tw::TIdHTTP http(socket);  // a fresh client: a new connection, as after a game
    const auto start = Clock::now();
    if (!SendPair(http, server, "Lat" + std::to_string(i), std::uint32_t(i) * 5)) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("one submission blocks: median %.2f ms, p90 %.2f ms (%d runs)\n", ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[2]) == "pairs")
    return Pairs(tw::TScoreServer(argv[1]), std::atoi(argv[3]), std::atof(argv[4]));
  if (argc >= 4 && std::string(argv[2]) == "latency") return Latency(tw::TScoreServer(argv[1]), std::atoi(argv[3]));
  std::fprintf(stderr, "usage: scores_load <server> pairs <clients> <seconds> | latency <count>\n");
  return 2;
}
