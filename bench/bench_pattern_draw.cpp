// Colour-keyed pattern drawing: our DrawPattern against SDL's own colour-keyed blit of the same
// pixels at its fastest (one RLE-accelerated surface per pattern, no blending), over the same
// placements on an 800 x 600 surface, some of them cut by its edges. The run ends with the
// throughput ratio.
//
// The sprite set is the game's own GameImgs.dxg when it has been built; otherwise a stand-in of
// fish-like sprites is drawn here.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/ImageList.h"

namespace {

using namespace tw;

struct Placement {
  const TPictureCollectionItem* item;
  int index, x, y;
  SDL_Surface* sdl;
};

// Ellipses with a keyed background, a keyed eye and stripes: several runs per row, as fish have.
void AddStandInSprites(TPictureCollection& items) {
  std::mt19937 rng(7);
  for (int s = 0; s < 20; ++s) {
    const int w = 24 + int(rng() % 200), h = 10 + int(rng() % 40), frames = 1 + int(rng() % 4);
    TSurface pic(w * frames, h);
    for (int f = 0; f < frames; ++f)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
          const bool body = dx * dx + dy * dy < 1 && !((x / 6 + f) % 5 == 0 && y % 3 == 0);
          pic.SetPixel(f * w + x, y, body ? 0x102030u * std::uint32_t(1 + (x + y) % 7) : 0);
        }
    TPictureCollectionItem& item = items.Add("Sprite" + std::to_string(s));
    item.PatternWidth = w;
    item.SetPicture(std::move(pic));
  }
}

class Scene {
 public:
  Scene() : draw_(backend_), list_(draw_) {
    draw_.Initialize();
    const std::string archive = std::string(TARNWICK_BUILD_DIR) + "/Data/GameImgs.dxg";
    if (std::filesystem::exists(archive)) {
      list_.Items.LoadArchive(archive);
      setName = "GameImgs.dxg";
    } else {
      AddStandInSprites(list_.Items);
      setName = "stand-in sprites";
    }
    SDL_SetMainReady();
    MakeSdlPatterns();
    MakePlacements();
    target_ = SDL_CreateRGBSurfaceWithFormatFrom(draw_.BackSurface().Pixels(), TDXDraw::kWidth, TDXDraw::kHeight, 32,
                                                 draw_.BackSurface().Pitch(), SDL_PIXELFORMAT_RGB888);
  }
  ~Scene() {
    SDL_FreeSurface(target_);
    for (SDL_Surface* s : sdlPatterns_) SDL_FreeSurface(s);
  }

  void DrawOurs() {
    TSurface& back = draw_.BackSurface();
    for (const Placement& p : placements_) p.item->DrawPattern(back, p.x, p.y, p.index);
  }
  void DrawSdl() {
    for (const Placement& p : placements_) {
      SDL_Rect at{p.x, p.y, 0, 0};
      SDL_BlitSurface(p.sdl, nullptr, target_, &at);
    }
  }
  std::int64_t PixelsPerPass() const { return pixels_; }

  std::string setName;

 private:
  void MakeSdlPatterns() {
    for (int i = 0; i < list_.Items.Count(); ++i) {
      const TPictureCollectionItem& item = list_.Items.ItemAt(i);
      for (int k = 0; k < item.PatternCount(); ++k) {
        const TRect r = item.PatternRect(k);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.Width(), r.Height(), 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < r.Height(); ++y)
          std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, item.Picture().Row(r.Top + y) + r.Left,
                      std::size_t(r.Width()) * 4);
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        if (item.Transparent()) SDL_SetColorKey(s, SDL_TRUE, ColorToPixel(item.TransparentColor()));
        SDL_SetSurfaceRLE(s, 1);
        sdlPatterns_.push_back(s);
        patterns_.push_back({&item, k, 0, 0, s});
      }
    }
  }

  // Every pattern several times, spread over the surface; about one in eight crosses an edge.
  void MakePlacements() {
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round)
      for (Placement p : patterns_) {
        const int w = p.item->CellWidth(), h = p.item->CellHeight();
        p.x = int(rng() % unsigned(TDXDraw::kWidth + w)) - w / 2 - (rng() % 8 == 0 ? w / 2 : 0);
        p.y = int(rng() % unsigned(TDXDraw::kHeight + h)) - h / 2;
        placements_.push_back(p);
        pixels_ += std::int64_t(w) * h;
      }
  }

  THeadlessDisplay backend_;
  TDXDraw draw_;
  TDXImageList list_;
  std::vector<SDL_Surface*> sdlPatterns_;
  std::vector<Placement> patterns_, placements_;
  SDL_Surface* target_ = nullptr;
  std::int64_t pixels_ = 0;
};

void DrawOurs(benchmark::State& state, Scene& scene) {
  for (auto _ : state) {
    scene.DrawOurs();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.PixelsPerPass());
  state.SetLabel(scene.setName);
}

void DrawSdl(benchmark::State& state, Scene& scene) {
  scene.DrawSdl();  // the first blit builds SDL's run-length form
  for (auto _ : state) {
    scene.DrawSdl();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.PixelsPerPass());
  state.SetLabel(scene.setName);
}

// Prints the usual table, then our median throughput over SDL's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") {
        const double rate = run.counters.count("items_per_second") ? double(run.counters.at("items_per_second")) : 0;
        if (run.run_name.function_name == "BM_DrawPattern") ours_ = rate;
        if (run.run_name.function_name == "BM_SdlColorKeyedRleBlit") sdl_ = rate;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (ours_ > 0 && sdl_ > 0)
      std::printf("DrawPattern / SDL colour-keyed RLE blit, median pixel throughput: %.2f\n", ours_ / sdl_);
  }

 private:
  double ours_ = 0, sdl_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the two sides take turns, so a change in machine load hits both alike.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  // One scene for the whole run, so both sides draw exactly the same sprites.
  Scene scene;
  for (auto [name, fn] : {std::pair{"BM_DrawPattern", &DrawOurs}, std::pair{"BM_SdlColorKeyedRleBlit", &DrawSdl}})
    benchmark::RegisterBenchmark(name, [&scene, fn = fn](benchmark::State& st) { fn(st, scene); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
