#pragma once
// The fonts the game writes with: family names as a Windows game knows them ("Comic Sans MS",
// "Arial", "Courier New"), resolved through fontconfig to installed files, opened with SDL_ttf
// at Windows point sizes.
//
// One library per game. Each instance holds its own TTF_Init/TTF_Quit pair and its own
// fontconfig reference; SDL_ttf and fontconfig count those, so two games in one process can
// come and go in any order.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace tw {

// What a (family, bold) request resolved to.
struct TFontFace {
  std::string file;         // empty when fontconfig found nothing at all
  int index = 0;            // face index inside the file (font collections)
  std::string family;       // family name of the file found
  bool syntheticBold = false;  // bold asked for but only a regular face exists
};

// An opened font and where its text sits in a Windows text cell.
struct TOpenFont {
  TTF_Font* font = nullptr;  // nullptr when no font could be opened
  // Pixels to move glyphs down so that the baseline lies where Windows puts it for the family
  // asked for; a stand-in with a shorter ascent would otherwise ride high in the layout.
  int baselineShift = 0;
  int cellHeight = 0;  // ascent plus descent, as Windows measures the family asked for
};

class TFontLibrary {
 public:
  // Pixels per inch the layout was designed for: Windows' normal setting.
  static constexpr int kDpi = 96;
  // Sizes outside this range are clamped; they only ever come from a typo, and a huge size
  // would ask FreeType for enormous bitmaps.
  static constexpr int kMinSize = 1, kMaxSize = 400;

  // Takes this library's share of SDL_ttf and of fontconfig's configuration (the system's
  // when none is given); fonts open lazily.
  TFontLibrary() : TFontLibrary(nullptr) {}
  explicit TFontLibrary(FcConfig* config);
  // Closes every font it opened, then gives its shares back.
  ~TFontLibrary();
  TFontLibrary(const TFontLibrary&) = delete;
  TFontLibrary& operator=(const TFontLibrary&) = delete;

  // The file that stands for (family, bold); asks fontconfig once per pair.
  const TFontFace& Resolve(std::string_view family, bool bold);
  // The font of (family, bold) at a Windows point size, opened once and kept while the
  // library lives.
  const TOpenFont& Open(std::string_view family, bool bold, int size);

  // The free family that is metric-compatible with a Windows family, or empty.
  static std::string_view StandIn(std::string_view family);

 private:
  TFontFace Match(std::string_view family, bool bold) const;

  bool ttfReady_ = false;
  FcConfig* fontConfig_ = nullptr;  // referenced for the library's life
  std::map<std::pair<std::string, bool>, TFontFace> faces_;
  // Keyed by the face actually opened, so families that resolve to one file share a font.
  std::map<std::tuple<std::string, int, bool, int>, TTF_Font*> ttfFonts_;
  std::map<std::tuple<std::string, bool, int>, TOpenFont> opened_;
};

}  // namespace tw
