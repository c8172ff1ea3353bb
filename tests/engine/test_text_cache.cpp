// Fonts, the Windows-1252 conversion and the rendered-text cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "engine/FontLibrary.h"
#include "engine/TextCache.h"

namespace tw {
namespace {

bool IsFamilyOrStandIn(const std::string& found, const char* family) {
  return found == family || found == TFontLibrary::StandIn(family);
}

// Counts non-zero pixels; a surface cleared to 0 counts none.
int InkPixels(const TSurface& s) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) != 0;
  return n;
}

TEST(FontLibrary, ResolvesTheGamesFamiliesToThemOrTheirStandIns) {
  TFontLibrary fonts;
  for (const char* family : {"Comic Sans MS", "Arial", "Courier New"}) {
    SCOPED_TRACE(family);
    const TFontFace regular = fonts.Resolve(family, false);
    const TFontFace bold = fonts.Resolve(family, true);
    EXPECT_TRUE(IsFamilyOrStandIn(regular.family, family)) << regular.family;
    EXPECT_TRUE(IsFamilyOrStandIn(bold.family, family)) << bold.family;
    // Bold is a face of its own or, failing that, emboldened by SDL_ttf.
    EXPECT_TRUE(bold.file != regular.file || bold.syntheticBold);
    EXPECT_FALSE(regular.syntheticBold);
    EXPECT_NE(fonts.Open(family, false, 12).font, nullptr);
    EXPECT_NE(fonts.Open(family, true, 12).font, nullptr);
  }
}

// A configuration without the system's alias rules: asked for "Arial", fontconfig answers
// with whichever face it likes best, and the library must go on to the stand-in by name.
TEST(FontLibrary, FallsBackToTheStandInWhenFontconfigKnowsNoAlias) {
  // Only these directories are loaded into an empty configuration; if either cannot be added, the
  // config is destroyed and the test is skipped.
  const char* dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/opentype/comic-neue"};
  FcConfig* bare = FcConfigCreate();
  for (const char* dir : dirs)
    if (!FcConfigAppFontAddDir(bare, reinterpret_cast<const FcChar8*>(dir))) {
      FcConfigDestroy(bare);
      GTEST_SKIP() << "fonts not installed where Debian puts them: " << dir;
    }
  {
    // The library lives in its own block so it ends before the configuration it was given is
    // destroyed.
    TFontLibrary fonts(bare);
    for (const char* family : {"Comic Sans MS", "Arial", "Courier New"}) {
      const TFontFace& face = fonts.Resolve(family, true);
      EXPECT_EQ(face.family, TFontLibrary::StandIn(family)) << family;
      EXPECT_FALSE(face.syntheticBold) << family;
    }
  }
  FcConfigDestroy(bare);
}

TEST(FontLibrary, UnknownFamilyStillWritesInSomeFont) {
  TFontLibrary fonts;
  // A family no one has still resolves to some font file that opens.
  EXPECT_FALSE(fonts.Resolve("No Such Family 7q", false).file.empty());
  EXPECT_NE(fonts.Open("No Such Family 7q", false, 12).font, nullptr);
}

TEST(FontLibrary, OutOfRangeSizesAreClampedNotRefused) {
  TFontLibrary fonts;
  // Zero, negative and huge sizes all open a font instead of failing.
  EXPECT_NE(fonts.Open("Arial", false, 0).font, nullptr);
  EXPECT_NE(fonts.Open("Arial", false, -12).font, nullptr);
  EXPECT_NE(fonts.Open("Arial", false, 1000000).font, nullptr);
}

TEST(AnsiToUtf8, MapsEveryByteAsWindows1252) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Angler 7", "Angler 7"},
      {"\xE9", "\xC3\xA9"},             // e acute
      {"\xFF", "\xC3\xBF"},             // y diaeresis, top of Latin-1
      {"\x80", "\xE2\x82\xAC"},         // euro sign
      {"\x9F", "\xC5\xB8"},             // Y diaeresis
      {"\x81", "\xC2\x81"},             // a hole in the code page keeps its C1 point
      {std::string("ab\0cd", 5), "ab"}, // NUL ends the text
      {"", ""},
  };
  // Bytes below 0x80 pass through unchanged, and every other byte becomes its Windows-1252
  // character in UTF-8.
  for (const auto& c : cases) EXPECT_EQ(AnsiToUtf8(c.in), c.out) << c.in;
}

// The cache takes a reference to the font library, so fonts is declared first.
class TextCacheTest : public ::testing::Test {
 protected:
  TFontLibrary fonts;
  TTextCache cache{fonts};
  TSurface surface{800, 600};
  const TTextFont arial12b{"Arial", 12, true};
  const TTextFont courier16b{"Courier New", 16, true};
};

TEST_F(TextCacheTest, BytesAboveAsciiDrawAsTheirLettersNotAsReplacementBoxes) {
  // Accented letters share their base letter's advance in these faces; a mis-decoded byte
  // would come out as a replacement glyph of another width, or none.
  EXPECT_EQ(cache.TextWidth(arial12b, "\xE9"), cache.TextWidth(arial12b, "e"));
  EXPECT_EQ(cache.TextWidth(courier16b, "caf\xE9"), cache.TextWidth(courier16b, "cafe"));
  EXPECT_GT(cache.TextWidth(arial12b, "\x80"), 0);

  std::string everyByte;
  // Byte 0 is left out because NUL ends the text.
  for (int b = 1; b < 256; ++b) everyByte += char(b);
  EXPECT_GT(cache.TextWidth(arial12b, everyByte), 0);
  cache.Draw(surface, 0, 100, arial12b, everyByte, 0xFFFFFF);
  EXPECT_GT(InkPixels(surface), 0);
}

TEST_F(TextCacheTest, UnchangedFrameRendersAndMeasuresNothing) {
  // Three drawn texts and one measured text stand in for a frame; a measurement alone counts as no
  // render.
  const auto frame = [&](const std::string& score, std::uint32_t colour) {
    surface.FillSurface(0);
    cache.Draw(surface, 690, 569, {"Arial", 14, false}, score, 0xFFFFFF);
    cache.Draw(surface, 300, 200, {"Comic Sans MS", 25, true}, "EXIT GAME?", colour);
    cache.Draw(surface, 82, 220, courier16b, " 1    Angler", 0xFF0000);
    (void)cache.TextWidth({"Comic Sans MS", 22, false}, "192.168.0.1");
  };
  frame("00000000", 0);
  const auto renders = cache.Renders(), measures = cache.Measures();
  EXPECT_EQ(renders, 3u);
  const TSurface first = surface;

  // A repeated frame renders and measures nothing new, and its pixels come out identical.
  frame("00000000", 0);
  EXPECT_EQ(cache.Renders(), renders);
  EXPECT_EQ(cache.Measures(), measures);
  EXPECT_TRUE(std::equal(first.Pixels(), first.Pixels() + 800 * 600, surface.Pixels()));

  // Another colour reuses the coverage; a changed text is the one new render.
  frame("00000000", 0xFFD228);
  EXPECT_EQ(cache.Renders(), renders);
  frame("00000150", 0);
  EXPECT_EQ(cache.Renders(), renders + 1);
}

TEST(TextCacheLimits, StaysWithinItsEntryAndByteCaps) {
  TFontLibrary fonts;
  TSurface surface(800, 600);
  {
    // The caps are 8 entries and 1 MiB. There are 100 unique texts plus "kept", rendered once and
    // reused every time, which makes 101 renders.
    TTextCache cache(fonts, {8, std::size_t(1) << 20});
    const TTextFont font{"Arial", 12, false};
    for (int i = 0; i < 100; ++i) {
      cache.Draw(surface, 0, 0, font, "Level " + std::to_string(i), 0xFFFFFF);
      cache.Draw(surface, 0, 0, font, "kept", 0xFFFFFF);  // used every time: never evicted
      EXPECT_LE(cache.Entries(), 8u);
    }
    EXPECT_EQ(cache.Renders(), 101u);
  }
  {
    // Only the byte cap of 4000 binds here, and the cache must still hold some entries under it.
    TTextCache cache(fonts, {512, 4000});
    const TTextFont font{"Courier New", 16, true};
    for (int i = 0; i < 50; ++i) {
      cache.Draw(surface, 0, 0, font, "row " + std::to_string(i), 0xFFFFFF);
      EXPECT_LE(cache.Bytes(), 4000u);
    }
    EXPECT_GT(cache.Entries(), 0u);
  }
}

TEST(TextCacheLimits, EntryBiggerThanTheByteCapIsStillDrawn) {
  TFontLibrary fonts;
  // A 16-byte cap cannot hold the rendering of this text, but the text is drawn all the same.
  TTextCache cache(fonts, {512, 16});
  TSurface surface(800, 600);
  cache.Draw(surface, 10, 10, {"Arial", 20, false}, "Wide text", 0xFFFFFF);
  EXPECT_GT(InkPixels(surface), 0);
}

TEST(TextCacheGames, TwoGamesInOneProcessKeepTheirFontsWhenTheOtherGoes) {
  TSurface surface(800, 600);
  auto fontsA = std::make_unique<TFontLibrary>();
  auto cacheA = std::make_unique<TTextCache>(*fontsA);
  TFontLibrary fontsB;
  TTextCache cacheB(fontsB);
  cacheA->Draw(surface, 0, 0, {"Arial", 12, false}, "game A", 0xFFFFFF);
  cacheB.Draw(surface, 0, 40, {"Arial", 12, false}, "game B", 0xFFFFFF);
  // Game A's cache goes first, then its library; game B must still draw in a family it has not
  // used yet.
  cacheA.reset();
  fontsA.reset();

  surface.FillSurface(0);
  cacheB.Draw(surface, 0, 0, {"Comic Sans MS", 16, true}, "still here", 0xFFFFFF);
  EXPECT_GT(InkPixels(surface), 0);
}

TEST_F(TextCacheTest, TextFarOffTheSurfaceClips) {
  const TTextFont font{"Arial", 20, false};
  // Coordinates at the limits of int must clip without overflow; only (-5, -8) and (795, 595)
  // overlap the surface.
  for (auto [x, y] : {std::pair{-5, -8}, {795, 595}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX},
                      {INT_MAX - 3, 0}, {0, INT_MIN + 1}})
    cache.Draw(surface, x, y, font, "Clipped", 0xFFFFFF);
  // Only the two partly visible placements leave ink, each inside its corner.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (surface.Pixel(x, y) != 0) {
        // Ink from the top-left placement stays within its text's extent, and ink from the
        // bottom-right one stays in the last 5 by 5 pixels.
        EXPECT_TRUE((x < 100 && y < 30) || (x >= 795 && y >= 595));
      }
  EXPECT_GT(InkPixels(surface), 0);
}

TEST_F(TextCacheTest, EmptyTextDrawsNothing) {
  cache.Draw(surface, 10, 10, arial12b, "", 0xFFFFFF);
  // A leading NUL ends the text at once, so this counts as empty as well.
  cache.Draw(surface, 10, 10, arial12b, std::string("\0abc", 4), 0xFFFFFF);
  EXPECT_EQ(cache.TextWidth(arial12b, ""), 0);
  EXPECT_EQ(InkPixels(surface), 0);
  // Empty texts render nothing into the cache and measure 0 wide.
  EXPECT_EQ(cache.Renders(), 0u);
}

}  // namespace
}  // namespace tw
