// Archives written by our writer read back pixel for pixel, at every bit depth and layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/ArchiveWriter.h"
#include "engine/PictureCollection.h"

namespace tw {
namespace {

// A picture of w x h whose pixels are drawn from the given colours; odd sizes exercise row padding.
TSurface Noise(int w, int h, const std::vector<std::uint32_t>& colours, unsigned seed) {
  std::mt19937 rng(seed);
  TSurface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Runs of equal pixels as well as single ones, so run-length codes of every kind appear.
      const std::uint32_t c = colours[rng() % colours.size()];
      // Each colour is written 1 to 6 times. Runs are cut at the row's end, so they never wrap to
      // the next row.
      const int run = int(rng() % 6);
      for (int k = 0; k <= run && x < w; ++k, ++x) s.SetPixel(x, y, c);
      // The inner loop stops one past the last pixel written; stepping back lets the outer ++x
      // resume right after the run.
      --x;
    }
  return s;
}

// n random 24-bit colours, reproducible from the seed; duplicates are possible.
std::vector<std::uint32_t> Colours(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> c;
  for (int i = 0; i < n; ++i) c.push_back(rng() & 0xFFFFFF);
  return c;
}

TEST(ArchiveRoundTrip, ItemsReadBackAsWritten) {
  // Channels 0, 132 and 255 survive 5 bits per channel.
  const std::vector<std::uint32_t> fiveBit = {0x000000, 0x840084, 0xFF8400, 0x00FFFF, 0xFFFFFF};
  // Covers 1, 4, 8, 16, 24 and 32 bits, with run-length and top-down variants at 4 and 8 bits. The
  // 300-character name is longer than a one-byte length can hold. "Empty" has no picture.
  std::vector<DxgItem> items = {
      {.name = "One", .patternWidth = 4, .patternHeight = 3, .transparentColor = RGB(255, 255, 255),
       .picture = Noise(13, 7, {0x000000, 0xFFFFFF}, 1), .bitsPerPixel = 1},
      {.name = "Four", .patternWidth = 5, .patternHeight = 5, .skipWidth = 1, .skipHeight = 2,
       .picture = Noise(23, 12, Colours(16, 2), 3), .bitsPerPixel = 4},
      {.name = "FourRle", .picture = Noise(17, 9, Colours(11, 4), 5), .bitsPerPixel = 4, .rle = true},
      {.name = "Eight", .systemMemory = true, .transparent = false, .picture = Noise(31, 5, Colours(200, 6), 7),
       .bitsPerPixel = 8, .topDown = true},
      {.name = "EightRle", .patternWidth = 10, .picture = Noise(300, 4, Colours(256, 8), 9), .bitsPerPixel = 8, .rle = true},
      {.name = "EightRleTopDown", .picture = Noise(9, 6, Colours(3, 10), 11), .bitsPerPixel = 8, .rle = true, .topDown = true},
      {.name = "Sixteen", .transparentColor = 0x123456, .picture = Noise(7, 3, fiveBit, 12), .bitsPerPixel = 16},
      {.name = std::string(300, 'L'), .picture = Noise(5, 5, Colours(1000, 13), 14), .bitsPerPixel = 24},
      {.name = "ThirtyTwo", .patternHeight = 2, .picture = Noise(6, 8, Colours(1000, 15), 16), .bitsPerPixel = 32,
       .topDown = true},
      {.name = "Empty"},
  };
  const std::string path = ::testing::TempDir() + "roundtrip.dxg";
  WriteDxgArchive(path, items);
  TPictureCollection c;
  c.LoadArchive(path);
  // The file is removed before any ASSERT can return early, so a failing run leaves nothing
  // behind.
  std::remove(path.c_str());

  ASSERT_EQ(c.Count(), int(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DxgItem& in = items[i];
    const TPictureCollectionItem& out = c.ItemAt(int(i));
    SCOPED_TRACE(in.name.substr(0, 20));
    EXPECT_EQ(out.Name(), in.name);
    EXPECT_EQ(out.PatternWidth, in.patternWidth);
    EXPECT_EQ(out.PatternHeight, in.patternHeight);
    EXPECT_EQ(out.SkipWidth, in.skipWidth);
    EXPECT_EQ(out.SkipHeight, in.skipHeight);
    EXPECT_EQ(out.SystemMemory, in.systemMemory);
    EXPECT_EQ(out.Transparent(), in.transparent);
    EXPECT_EQ(out.TransparentColor(), in.transparentColor);
    ASSERT_EQ(out.Picture().Width(), in.picture.Width());
    ASSERT_EQ(out.Picture().Height(), in.picture.Height());
    // Mismatches are counted rather than reported per pixel, so a wrong picture gives one failure,
    // not thousands.
    int wrong = 0;
    for (int y = 0; y < in.picture.Height(); ++y)
      for (int x = 0; x < in.picture.Width(); ++x) wrong += out.Picture().Pixel(x, y) != in.picture.Pixel(x, y);
    EXPECT_EQ(wrong, 0);
    // The stored depth must match the depth written; an empty picture has no depth to compare.
    if (!in.picture.Empty()) EXPECT_EQ(out.Dib().BitCount, in.bitsPerPixel);
  }
  // The stored colour table is the one the collection builds from the pictures read.
  const auto stored = c.ColorTable;
  // Rebuilding the table from the loaded pictures must reproduce the table read from the file.
  c.BuildColorTable();
  EXPECT_EQ(stored, c.ColorTable);
  // Slot 8 of the table holds the first palette entry of item 1, the 4-bit "Four".
  EXPECT_EQ(stored[8], c.ItemAt(1).Dib().Palette[0]);
}

TEST(ArchiveRoundTrip, WriterRefusesWhatItCannotStore) {
  const struct {
    const char* name;
    DxgItem item;
  } cases[] = {
      {"too many colours", {.name = "Many", .picture = Noise(8, 8, Colours(3, 1), 2), .bitsPerPixel = 1}},
      {"run-length 24 bits", {.name = "Deep", .picture = Noise(2, 2, Colours(3, 1), 2), .rle = true}},
      {"3 bits", {.name = "Odd", .picture = Noise(2, 2, Colours(3, 1), 2), .bitsPerPixel = 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EncodeDxgArchive({c.item});
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      // The error must name the item it refuses.
      EXPECT_NE(std::string(e.what()).find(c.item.name), std::string::npos) << e.what();
    }
  }
  // Writing into a directory that does not exist must throw instead of failing silently.
  EXPECT_THROW(WriteDxgArchive("/nonexistent/dir/x.dxg", {}), std::runtime_error);
}

}  // namespace
}  // namespace tw
