#include "engine/FontLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace tw {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// What fontconfig picked for one request.
struct TMatch {
  TFontFace face;
  std::vector<std::string> families;  // every family name the chosen file answers to
  bool found = false;
};

TMatch MatchFamily(FcConfig* config, std::string_view family, bool bold) {
  TMatch result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult status = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &status);
  FcPatternDestroy(pattern);
  if (!match) return result;

  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    result.found = true;
    result.face.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.face.index = index;
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
      result.families.emplace_back(reinterpret_cast<const char*>(fam));
    if (!result.families.empty()) result.face.family = result.families.front();
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    result.face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
  }
  FcPatternDestroy(match);
  return result;
}

// Vertical metrics of the Windows families (font units of a 2048-unit em), so that text in a
// stand-in sits in the cell where the layout expects it.
struct TWindowsMetrics {
  std::string_view family;
  int ascent, descent;
};
constexpr std::array<TWindowsMetrics, 3> kWindowsMetrics{{
    {"Comic Sans MS", 2257, 597},
    {"Arial", 1854, 434},
    {"Courier New", 1705, 615},
}};
constexpr int kUnitsPerEm = 2048;

const TWindowsMetrics* WindowsMetrics(std::string_view family) {
  for (const auto& m : kWindowsMetrics)
    if (SameName(m.family, family)) return &m;
  return nullptr;
}

// Font units at a point size on a 96 dpi screen, rounded up as FreeType rounds its ascent.
int PixelsAtSize(int units, int size) {
  const long long denominator = 72LL * kUnitsPerEm;
  return int((units * 96LL * size + denominator - 1) / denominator);
}

bool Answers(const TMatch& m, std::string_view family) {
  return std::any_of(m.families.begin(), m.families.end(),
                     [&](const std::string& f) { return SameName(f, family); });
}

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TW_LEAK_CHECKED)
// fontconfig (2.14) loses a few hundred bytes while parsing its XML configuration, once per
// process, in frames the leak checker cannot unwind past; without this every program that
// writes text would fail its leak check. Our own pattern handling is kept leak-free by hand.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

std::string_view TFontLibrary::StandIn(std::string_view family) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kStandIns{{
      {"Comic Sans MS", "Comic Neue"},
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
  }};
  for (const auto& [windows, free] : kStandIns)
    if (SameName(windows, family)) return free;
  return {};
}

TFontLibrary::TFontLibrary(FcConfig* config) {
  // SDL_ttf counts TTF_Init calls, so every library can hold its own.
  ttfReady_ = TTF_Init() == 0;
  fontConfig_ = FcConfigReference(config);
}

TFontLibrary::~TFontLibrary() {
  for (auto& [key, font] : ttfFonts_)
    if (font) TTF_CloseFont(font);
  ttfFonts_.clear();
  opened_.clear();
  if (ttfReady_) TTF_Quit();
  if (fontConfig_) FcConfigDestroy(fontConfig_);
}

TFontFace TFontLibrary::Match(std::string_view family, bool bold) const {
  if (!fontConfig_) return {};
  const TMatch first = MatchFamily(fontConfig_, family, bold);
  const std::string_view standIn = StandIn(family);
  // fontconfig always answers with something; when it is neither the family asked for nor
  // its metric-compatible stand-in, the layout would not fit, so ask for the stand-in by name.
  if (first.found && (Answers(first, family) || standIn.empty() || Answers(first, standIn)))
    return first.face;
  if (!standIn.empty()) {
    const TMatch second = MatchFamily(fontConfig_, standIn, bold);
    if (second.found && Answers(second, standIn)) return second.face;
  }
  // Some text in another face beats no text at all.
  return first.face;
}

const TFontFace& TFontLibrary::Resolve(std::string_view family, bool bold) {
  auto key = std::make_pair(std::string(family), bold);
  auto it = faces_.find(key);
  if (it == faces_.end()) it = faces_.emplace(std::move(key), Match(family, bold)).first;
  return it->second;
}

const TOpenFont& TFontLibrary::Open(std::string_view family, bool bold, int size) {
  size = std::clamp(size, kMinSize, kMaxSize);
  auto key = std::make_tuple(std::string(family), bold, size);
  if (auto it = opened_.find(key); it != opened_.end()) return it->second;

  TOpenFont open;
  const TFontFace& face = Resolve(family, bold);
  if (ttfReady_ && !face.file.empty()) {
    auto fileKey = std::make_tuple(face.file, face.index, face.syntheticBold, size);
    auto it = ttfFonts_.find(fileKey);
    if (it == ttfFonts_.end()) {
      // A failed open is remembered too, so a missing file is not retried every frame.
      TTF_Font* font = TTF_OpenFontIndexDPI(face.file.c_str(), size, face.index, kDpi, kDpi);
      if (font) {
        // GDI's TextOut does not kern; without it the free fonts keep Windows' advances. (SDL_ttf
        // before 2.22 ignores this when it shapes with HarfBuzz, so pairs like "AV" still kern.)
        TTF_SetFontKerning(font, 0);
        if (face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
      }
      it = ttfFonts_.emplace(std::move(fileKey), font).first;
    }
    open.font = it->second;
  }
  if (open.font) {
    open.cellHeight = TTF_FontHeight(open.font);
    if (const TWindowsMetrics* m = WindowsMetrics(family)) {
      const int ascent = PixelsAtSize(m->ascent, size);
      open.baselineShift = ascent - TTF_FontAscent(open.font);
      open.cellHeight = ascent + PixelsAtSize(m->descent, size);
    }
  }
  return opened_.emplace(std::move(key), open).first->second;
}

}  // namespace tw
