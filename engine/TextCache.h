#pragma once
// Rendered strings, kept between frames so that a frame whose texts did not change asks
// FreeType for nothing.
//
// An entry holds a string's measure (advance width, line height) and, once it has been drawn,
// its coverage: one byte of alpha per inked pixel, independent of colour, so the same text in
// another colour (a highlighted menu word, say) is not rendered again. Only the runs of inked
// pixels are kept, so drawing skips the empty bulk of a text's box. Entries are kept in
// least-recently-used order under a cap on their number and on their bitmap bytes; a HUD needs
// a few dozen, so the cap only bites on texts that keep changing.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/FontLibrary.h"
#include "engine/Surface.h"

namespace tw {

// A font as the game names it: family, Windows point size, bold.
struct TTextFont {
  std::string_view family;
  int size = 0;
  bool bold = false;
};

// The game's strings are Windows-1252 bytes (names typed by players, read back from the
// configuration file); SDL_ttf takes UTF-8. Every byte maps to one code point, so the result
// is always valid UTF-8. A NUL byte ends the text, as it would for the Windows call.
std::string AnsiToUtf8(std::string_view text);

class TTextCache {
 public:
  struct TLimits {
    std::size_t entries = 512;
    std::size_t bytes = std::size_t(8) << 20;
  };

  // Renders with fonts from the library, which must outlive the cache (entries hold its fonts).
  explicit TTextCache(TFontLibrary& fonts) : TTextCache(fonts, TLimits{}) {}
  TTextCache(TFontLibrary& fonts, TLimits limits);
  TTextCache(const TTextCache&) = delete;
  TTextCache& operator=(const TTextCache&) = delete;

  // Advance width of the text in pixels; 0 for empty text or a font that cannot be opened.
  int TextWidth(const TTextFont& font, std::string_view text);
  // Height of the text's line (the font's ascent plus descent) in pixels.
  int TextHeight(const TTextFont& font, std::string_view text);
  // Blends the text in a surface pixel colour (0x00RRGGBB) with its top-left corner at (x, y),
  // clipped to the surface; nothing behind the glyphs is painted.
  void Draw(TSurface& surface, int x, int y, const TTextFont& font, std::string_view text,
            std::uint32_t pixel);

  // Strings rendered to bitmaps through SDL_ttf since the cache was made.
  std::uint64_t Renders() const { return renders_; }
  // Strings measured through SDL_ttf since the cache was made.
  std::uint64_t Measures() const { return measures_; }
  // Entries held now, and the bytes of their bitmaps.
  std::size_t Entries() const { return entries_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  // A horizontal stretch of inked pixels, relative to the text's top-left corner.
  struct TRun {
    std::int32_t x, y, length;
    std::uint32_t offset;  // first alpha byte in TEntry::coverage
  };
  struct TEntry {
    std::string key;
    std::string utf8;
    TTF_Font* font = nullptr;
    int width = 0, height = 0;
    int baselineShift = 0;
    bool rendered = false;
    std::vector<TRun> runs;              // top to bottom, left to right
    std::vector<std::uint8_t> coverage;  // the runs' alpha, one after another
    std::size_t Bytes() const { return runs.size() * sizeof(TRun) + coverage.size(); }
  };
  using TList = std::list<TEntry>;

  // The entry for (font, text), measured if new, moved to the front.
  TEntry& Lookup(const TTextFont& font, std::string_view text);
  void Render(TEntry& entry);
  // Drops least recently used entries, never the front one, until the limits hold.
  void Trim();

  TFontLibrary& fonts_;
  TLimits limits_;
  TList entries_;
  std::unordered_map<std::string_view, TList::iterator> index_;  // views into TEntry::key
  std::size_t bytes_ = 0;
  std::uint64_t renders_ = 0, measures_ = 0;
};

}  // namespace tw
