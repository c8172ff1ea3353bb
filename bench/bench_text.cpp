// A HUD's worth of text per frame: through the text cache, against asking SDL_ttf to render
// every string every frame.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"

namespace {

using namespace tw;

// One overlay string: the font, colour and top-left position both benchmarks draw it with, so the
// two differ only in how the pixels are produced.
struct THudText {
  TTextFont font;
  TColor colour;
  int x, y;
  std::string text;
};

// The play screen's overlay: catch counts, score, level, banner, and two high-score rows.
std::vector<THudText> HudTexts() {
  const TColor text = RGB(40, 125, 255), highlight = RGB(255, 210, 0);
  std::vector<THudText> hud;
  // One catch count per column, 70 pixels apart from x 62: the fifth starts at 62 + 4 * 70 = 342.
  const int counts[] = {3, 2, 5, 1, 4};
  for (int i = 0; i < 5; ++i)
    hud.push_back({{"Arial", 12, true}, text, 62 + 70 * i, 40, std::to_string(counts[i])});
  hud.push_back({{"Arial", 14, false}, RGB(255, 255, 255), 690, 569, "00012345"});
  hud.push_back({{"Arial", 20, false}, RGB(255, 255, 255), 80, 560, "   3"});
  hud.push_back({{"Comic Sans MS", 20, false}, highlight, 330, 300, "Level 3"});
  hud.push_back({{"Courier New", 16, true}, RGB(255, 0, 0), 82, 220, " 1    Angler"});
  hud.push_back({{"Courier New", 16, true}, RGB(255, 0, 0), 410, 220, "     12345"});
  return hud;
}

// The canvas font and colour are set from each entry before its TextOut, so every frame makes the
// same eleven requests. The renders counter is read once, after all iterations, and gives the
// cache's render count for the whole run.
void BM_HudThroughTextCache(benchmark::State& state) {
  TFontLibrary fonts;
  TTextCache cache(fonts);
  TSurface surface(800, 600);
  TCanvas canvas(surface, cache);
  canvas.Brush.Style = bsClear;
  const auto hud = HudTexts();
  for (auto _ : state) {
    for (const auto& t : hud) {
      canvas.Font.Name = std::string(t.font.family);
      canvas.Font.Size = t.font.size;
      canvas.Font.Style = t.font.bold ? fsBold : fsRegular;
      canvas.Font.Color = t.colour;
      canvas.TextOut(t.x, t.y, t.text);
    }
    // Marks the surface's pixels as used, so the drawing cannot be dropped as dead work.
    benchmark::DoNotOptimize(surface.Pixels());
  }
  state.counters["renders"] = double(cache.Renders());
}
BENCHMARK(BM_HudThroughTextCache);

// The text cache's own blend, so that the two benchmarks differ only in what is kept.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
  // Divides two 16-bit lanes by 255 at once, with rounding. For 255 * 255 = 65025: adding 128
  // gives 65153, its high byte 254 is added back to make 65407, and shifting by 8 gives 255. Each
  // lane's sum stays below 65536, so no carry crosses into the other lane.
  const auto div255 = [](std::uint32_t t) {
    t += 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  // Red and blue blend together in the two lanes, and green goes alone. The result's top byte is
  // always zero.
  const std::uint32_t rb = div255((src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * (255 - a));
  const std::uint32_t g = div255(((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * (255 - a));
  return rb | (g << 8);
}

// The same strings rendered by SDL_ttf every frame and blended with their alpha.
void BM_HudRenderedEveryFrame(benchmark::State& state) {
  TFontLibrary fonts;
  TSurface surface(800, 600);
  const auto hud = HudTexts();
  for (auto _ : state) {
    for (const auto& t : hud) {
      TTF_Font* font = fonts.Open(t.font.family, t.font.bold, t.font.size).font;
      SDL_Surface* image =
          TTF_RenderUTF8_Blended(font, AnsiToUtf8(t.text).c_str(), {255, 255, 255, 255});
      if (!image) continue;
      const std::uint32_t pixel = ColorToPixel(t.colour);
      SDL_LockSurface(image);
      // Clipping happens only at the right and bottom edges. The score at x 690 keeps at most 110
      // columns.
      const int w = std::min(image->w, surface.Width() - t.x);
      const int h = std::min(image->h, surface.Height() - t.y);
      for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(image->pixels) + std::size_t(y) * image->pitch);
        std::uint32_t* dst = surface.Row(t.y + y) + t.x;
        for (int x = 0; x < w; ++x) {
          const unsigned a = src[x] >> 24;
          if (a == 0) continue;
          // Fully opaque pixels take the colour directly. Partial ones go through the same Blend
          // the cache uses.
          dst[x] = a == 255 ? pixel : Blend(dst[x], pixel, a);
        }
      }
      SDL_UnlockSurface(image);
      SDL_FreeSurface(image);
    }
    benchmark::DoNotOptimize(surface.Pixels());
  }
}
BENCHMARK(BM_HudRenderedEveryFrame);

}  // namespace

BENCHMARK_MAIN();
