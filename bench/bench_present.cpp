// Cost of showing one frame: the 800 x 600 surface uploaded and scaled to the real window.
// Needs a display (run under Xvfb: DISPLAY=:N bench_present).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/SdlDisplay.h"

namespace {

void PresentFrame(benchmark::State& state, bool fullScreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  {
    tw::TSdlDisplay display("Tarnwick bench");
    if (!display.Open(fullScreen)) {
      state.SkipWithError("cannot open a window");
      return;
    }
    tw::TSurface surface(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) surface.Row(y)[x] = std::uint32_t(x * 0x010203 + y * 0x030201);
    for (auto _ : state) {
      display.Present(surface);
      SDL_PumpEvents();
    }
    state.SetLabel(display.PresentPath());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_PresentWindowed(benchmark::State& state) { PresentFrame(state, false); }
void BM_PresentFullScreen(benchmark::State& state) { PresentFrame(state, true); }

}  // namespace

BENCHMARK(BM_PresentWindowed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_MAIN();
