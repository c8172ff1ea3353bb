// How long the name entry holds the game for a world submission on loopback: the frame that
// shows "Wait Please...", then the server check and the submission, against our own score
// server (SQLite, in this process) through the real sockets. Wall time, median and 90th
// percentile in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "persist/PosixHttpSocket.h"
#include "server/ScoresService.h"
#include "tests/app/FormHarness.h"

namespace {

void BM_SendWorldScore(benchmark::State& state) {
  const auto database = std::filesystem::temp_directory_path() / "tarnwick-bench-scores.db";
  std::filesystem::remove(database);
  auto store = tw::scores::OpenSqliteStore(database.string());
  tw::scores::TServiceOptions options;
  options.key = tw::SubmissionKey();
  options.requestsPerMinute = 0;
  tw::scores::TScoresService service(*store, options);
  const int port = service.Bind("127.0.0.1", 0);
  std::thread serving([&] { service.Run(); });

  tw::test::TFormHarness harness;
  tw::TPosixHttpSocket network;
  harness.platform.http = &network;
  tw::TForm1& form = harness.Start();
  form.scoreServer = tw::TScoreServer("http://127.0.0.1:" + std::to_string(port));
  form.highScoreName = "Bench";

  std::vector<double> ms;
  bool stored = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stored = form.sendWorldScore() && stored;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["stored"] = double(store->Best(1000000).size());
  if (!stored) state.SkipWithError("a server check failed");

  service.Stop();
  serving.join();
  std::filesystem::remove(database);
}
BENCHMARK(BM_SendWorldScore)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
