// One full DrawAll of a busy game scene: the background, waves, six boats with their tackle,
// ten fish, ten objects and a stream of bubbles, all drawn through colour-keyed patterns.
// The pictures are stand-ins of the game's sizes, shaped so that keying has real work to do.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/ImageSprite.h"
#include "engine/PictureCollection.h"
#include "engine/SpriteEngine.h"

namespace {

using namespace tw;

// A picture of `frames` patterns side by side, each an ellipse on the key colour.
TSurface EllipseStrip(int w, int h, int frames, std::uint32_t colour) {
  TSurface s(w * frames, h);
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        if (dx * dx + dy * dy <= 1.0) s.SetPixel(f * w + x, y, colour + std::uint32_t(f + (x ^ y) % 7));
      }
  return s;
}

TSurface Solid(int w, int h, std::uint32_t colour) {
  TSurface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, colour + std::uint32_t((x * 3 + y) % 17));
  return s;
}

struct Scene {
  THeadlessDisplay backend;
  TDXDraw display{backend};
  TPictureCollection pictures;
  TSpriteEngine engine;  // last, so the sprites go before their pictures

  TPictureCollectionItem& Picture(const char* name, TSurface pixels, int patternWidth) {
    auto& item = pictures.Add(name);
    item.PatternWidth = patternWidth;
    item.SetTransparentColor(0);
    item.SetPicture(std::move(pixels));
    return item;
  }

  void Place(TPictureCollectionItem& item, int x, int y, int z, int frame = 0) {
    auto& s = Spawn<TImageSprite>(engine);
    s.ImageItem = &item;
    s.Width = item.CellWidth();
    s.Height = item.CellHeight();
    s.X = x;
    s.Y = y;
    s.SetZ(z);
    s.FramePos = frame;
  }

  Scene() {
    display.Initialize();
    pictures.AttachDisplay(display);
    auto& background = Picture("Back", Solid(800, 600, 0x103060), 0);
    auto& wave = Picture("Wave", EllipseStrip(100, 24, 4, 0x4080C0), 100);
    auto& boat = Picture("Lodka", EllipseStrip(110, 50, 2, 0x806020), 110);
    auto& rod = Picture("Udochka", EllipseStrip(8, 60, 1, 0x604010), 0);
    auto& floatPic = Picture("Poplavok", EllipseStrip(10, 20, 1, 0xE02020), 0);
    auto& hook = Picture("Kruk", EllipseStrip(12, 16, 1, 0xC0C0C0), 0);
    auto& fish = Picture("Fish", EllipseStrip(60, 30, 8, 0x20A040), 60);
    auto& object = Picture("Objects", EllipseStrip(40, 40, 5, 0x907050), 40);
    auto& bubble = Picture("Puzir", EllipseStrip(8, 8, 3, 0xA0D0F0), 8);
    pictures.BuildAllPatterns();

    Place(background, 0, 0, -100);
    for (int i = 0; i < 9; ++i) Place(wave, i * 100 - 20, 222, 5, i % 4);
    for (int p = 0; p < 6; ++p) {
      const int x = 40 + p * 125;
      Place(boat, x, 190, 10, p % 2);
      Place(rod, x + 80, 150, 11);
      Place(floatPic, x + 95, 225, 12);
      Place(hook, x + 95, 260 + p * 45, 12);
    }
    for (int i = 0; i < 10; ++i) Place(fish, (i * 97) % 760, 280 + i * 30, 1, i % 8);
    for (int i = 0; i < 10; ++i) Place(object, (i * 131 + 50) % 760, 300 + i * 27, 2, i % 5);
    for (int i = 0; i < 30; ++i) Place(bubble, (i * 53) % 790, 250 + (i * 37) % 340, 3, i % 3);
    engine.SetTarget(&display.BackSurface());
  }
};

void BM_DrawAllBusyScene(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.engine.DrawAll();
    benchmark::DoNotOptimize(scene.display.BackSurface().Pixels());
  }
  state.counters["drawn"] = scene.engine.DrawnCount();
}
BENCHMARK(BM_DrawAllBusyScene)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
