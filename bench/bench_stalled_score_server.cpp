// How long a stalling score server holds the name entry: the server check and then the
// submission through the game's HTTP client (10 s in all per request) against a scripted server
// on loopback that stalls in one of several ways. Wall time per pair, median and maximum in
// seconds; each shape takes 10-20 s a run, so a run of the whole program takes minutes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "persist/HttpClient.h"
#include "persist/PosixHttpSocket.h"
#include "tests/persist/LoopbackServer.h"

namespace {

using TStep = tw::test::TLoopbackServer::TStep;

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The two requests of a submission, as the name entry makes them; the second only after a
// good first.
void CheckThenSubmit(tw::TIdHTTP& http, const std::string& base) {
  try {
    http.Get(base + "/cgi/version.pl?version&prg=Tarnwick");
    http.Get(base + "/cgi/version.pl?hs&prg=Tarnwick&inf=AAAAAAAA");
  } catch (const tw::THttpError&) {
  }
}

void Measure(benchmark::State& state, const std::vector<TStep>& steps) {
  std::vector<double> seconds;
  for (auto _ : state) {
    tw::test::TLoopbackServer server(steps);
    tw::TPosixHttpSocket socket;
    tw::TIdHTTP http(socket);
    const auto start = std::chrono::steady_clock::now();
    CheckThenSubmit(http, server.Base());
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_s"] = seconds[seconds.size() / 2];
  state.counters["max_s"] = seconds.back();
}

const std::string kCheck = Ok("OK|1.0|Tarnwick|600|TOK|");
const TStep kSilent{"", false, true};

void BM_CheckSilent(benchmark::State& state) { Measure(state, {kSilent}); }
// 240 bytes 100 ms apart: the whole reply would take 24 s.
void BM_CheckTrickled(benchmark::State& state) {
  Measure(state, {{Ok(std::string(200, 'x')), true, false, 100}});
}
void BM_SubmissionSilentOnTheKeptConnection(benchmark::State& state) { Measure(state, {{kCheck}, kSilent}); }
// The kept connection is closed 3 s into the submission without a byte; the new one is silent.
void BM_KeptConnectionClosedLateThenSilent(benchmark::State& state) {
  Measure(state, {{kCheck}, {"", true, false, 0, 3000}, kSilent});
}
// The check's 63 bytes trickle in over about 9.1 s, then the submission meets silence.
void BM_CheckTrickledToNineSecondsThenSilent(benchmark::State& state) {
  Measure(state, {{kCheck, false, false, 145}, kSilent});
}

BENCHMARK(BM_CheckSilent)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_CheckTrickled)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_SubmissionSilentOnTheKeptConnection)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_KeptConnectionClosedLateThenSilent)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_CheckTrickledToNineSecondsThenSilent)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
