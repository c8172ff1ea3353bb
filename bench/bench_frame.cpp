// One whole frame of a busy level on a headless window: input, move, flush, draw of the
// background, seaweed, waves, boat and tackle, 10 fish, 10 objects and bubbles, then the HUD
// text, the spawner and the present. Reports the median and the 99th percentile in
// microseconds; the frame period is 16 ms and the goal is under 1 ms. /1 draws and shows only
// what changed; /0 draws and shows every frame whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "tests/app/BusyLevel.h"
#include "tests/app/FormHarness.h"

namespace {

// This thread's processor time: on a machine shared with other work, wall time also counts
// the moments another process held the core.
double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double>& v, int p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * std::size_t(p) / 100)];
}

void BM_BusyLevelFrame(benchmark::State& state) {
  tw::test::TFormHarness harness;
  tw::TForm1& form = harness.Start();
  form.Randomize(7);
  // Argument 0: every frame drawn and shown whole, for comparison.
  form.DXDraw1.SkipUnchanged = state.range(0) != 0;
  tw::test::StartBusyLevel(form, {.fish = 10, .objects = 10, .bubbles = 12});
  // Settle: sprites take their first steps and the text cache holds the HUD's strings.
  for (int i = 0; i < 30; ++i) form.DXTimer1Timer(0);

  std::vector<double> micros, cpuMicros;
  micros.reserve(1 << 16);
  cpuMicros.reserve(1 << 16);
  for (auto _ : state) {
    // Keep the level busy: whatever swam off is replaced at once, so every frame moves and
    // draws ten fish and ten objects.
    state.PauseTiming();
    while (form.fishCount < 10 || form.objectCount < 10) {
      if (form.fishCount < 10) {
        tw::TFish& fish = tw::Spawn<tw::TFish>(form.Root(), 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
        fish.X = 40 + form.Random(680);
        for (std::size_t slot = 1; slot <= 10; ++slot)
          if (!form.fishTable[slot]) {
            form.fishTable[slot] = &fish;
            break;
          }
        ++form.fishCount;
      }
      if (form.objectCount < 10) {
        tw::TObjcts& object = tw::Spawn<tw::TObjcts>(form.Root(), 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
        if (object.Kind != 5) object.X = 40 + form.Random(680);
        for (std::size_t slot = 1; slot <= 10; ++slot)
          if (!form.objectTable[slot]) {
            form.objectTable[slot] = &object;
            break;
          }
        ++form.objectCount;
      }
    }
    state.ResumeTiming();

    const double cpuStart = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    form.DXTimer1Timer(0);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    cpuMicros.push_back(ThreadCpuMicros() - cpuStart);
  }
  if (!micros.empty()) {
    state.counters["median_us"] = Percentile(micros, 50);
    state.counters["p99_us"] = Percentile(micros, 99);
    state.counters["cpu_median_us"] = Percentile(cpuMicros, 50);
    state.counters["cpu_p99_us"] = Percentile(cpuMicros, 99);
  }
}
BENCHMARK(BM_BusyLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
