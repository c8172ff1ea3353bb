// Cost of showing one frame: the 800 x 600 surface uploaded and scaled to the real window.
// Needs a display (run under Xvfb: DISPLAY=:N bench_present).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/SdlDisplay.h"

namespace {

// changes 0: the whole frame; otherwise that many 80 x 60 areas spread over the picture, as a
// level in play changes it.
void PresentFrame(benchmark::State& state, bool fullScreen, int changes = 0) {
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
    std::vector<tw::TRect> rects;
    for (int i = 0; i < changes; ++i) rects.push_back({(i * 173) % 720, (i * 97) % 540, (i * 173) % 720 + 80, (i * 97) % 540 + 60});
    display.Present(surface);
    for (auto _ : state) {
      if (changes == 0)
        display.Present(surface);
      else
        display.PresentRects(surface, rects);
      SDL_PumpEvents();
    }
    state.SetLabel(display.PresentPath());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_PresentWindowed(benchmark::State& state) { PresentFrame(state, false); }
void BM_PresentFullScreen(benchmark::State& state) { PresentFrame(state, true); }
void BM_PresentFullScreenChanges(benchmark::State& state) { PresentFrame(state, true, 12); }

}  // namespace

BENCHMARK(BM_PresentWindowed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PresentFullScreenChanges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_MAIN();
