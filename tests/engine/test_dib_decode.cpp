// Decoding of the bitmap variants an archive may hold, each to known pixels, and the bitmaps
// that must be refused.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Dib.h"

namespace tw {
namespace {

// Expected pixels as 0xRRGGBB, the form Pixel returns.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000,
                        Y = 0xFFFF00;

// Little-endian byte builder for bitmap headers, colour tables and pixel data.
struct Bytes {
  std::vector<std::uint8_t> v;
  Bytes& u8(std::initializer_list<int> bytes) {
    for (int b : bytes) v.push_back(std::uint8_t(b));
    return *this;
  }
  Bytes& u16(std::uint32_t x) { return u8({int(x & 0xFF), int((x >> 8) & 0xFF)}); }
  Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  // A 40-byte header with width, height, one plane and the bit depth, followed by compression,
  // three zero fields, the used-colour count and a final zero. A negative height is stored in
  // two's complement.
  Bytes& info(int w, int h, int bits, int compression = 0, int used = 0) {
    u32(40).u32(std::uint32_t(w)).u32(std::uint32_t(h)).u16(1).u16(std::uint32_t(bits));
    return u32(std::uint32_t(compression)).u32(0).u32(0).u32(0).u32(std::uint32_t(used)).u32(0);
  }
  // The 12-byte core header, with 16-bit width and height.
  Bytes& core(int w, int h, int bits) { return u32(12).u16(std::uint32_t(w)).u16(std::uint32_t(h)).u16(1).u16(std::uint32_t(bits)); }
  // Colour-table entries from pixel values: 4 bytes each, or 3 after a core header.
  Bytes& table(std::initializer_list<std::uint32_t> colours, int entries, bool core = false) {
    std::vector<std::uint32_t> c(colours);
    // Entries beyond the given colours are black. Each entry is blue, green, red, plus a zero byte
    // except after a core header.
    for (int i = 0; i < entries; ++i) {
      const std::uint32_t p = i < int(c.size()) ? c[std::size_t(i)] : 0;
      u8({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)});
      if (!core) u8({0});
    }
    return *this;
  }
};

// The six colours by index: red, green, blue, white, black, yellow.
const std::initializer_list<std::uint32_t> kSix = {R, G, B, W, K, Y};

using Rows = std::vector<std::vector<std::uint32_t>>;
// Two rows, top first: red, green, blue over white, black, yellow.
const Rows kPicture = {{R, G, B}, {W, K, Y}};

// The size is asserted first so the pixel loop never indexes past rows. Row 0 is the top of the
// picture.
void ExpectPixels(const TDib& dib, const Rows& rows) {
  ASSERT_EQ(dib.Pixels.Height(), int(rows.size()));
  ASSERT_EQ(dib.Pixels.Width(), int(rows[0].size()));
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[0].size()); ++x)
      EXPECT_EQ(dib.Pixels.Pixel(x, y), rows[std::size_t(y)][std::size_t(x)]) << "at " << x << "," << y;
}

struct Variant {
  std::string name;
  std::vector<std::uint8_t> bytes;
  Rows expected;
};

std::vector<Variant> Variants() {
  std::vector<Variant> v;
  // Rows bottom-up unless the height is negative; each row padded to 4 bytes.
  v.push_back({"1 bit", Bytes().info(3, 2, 1).table({K, W}, 2).u8({0x20, 0, 0, 0}).u8({0xA0, 0, 0, 0}).v,
               {{W, K, W}, {K, K, W}}});
  // Six colours used; nibbles 3,4,5 form the bottom row and 0,1,2 the top.
  v.push_back({"4 bits, short colour table",
               Bytes().info(3, 2, 4, 0, 6).table(kSix, 6).u8({0x34, 0x50, 0, 0}).u8({0x01, 0x20, 0, 0}).v,
               kPicture});
  // 0x19 holds indices 1 and 9, then 0x00 holds 0. Index 9 lies past the two-entry table and comes
  // out black.
  v.push_back({"4 bits, index past a short table is black",
               Bytes().info(3, 1, 4, 0, 2).table({R, G}, 2).u8({0x19, 0x00, 0, 0}).v, {{G, K, R}}});
  v.push_back({"8 bits, top-down",
               Bytes().info(3, -2, 8).table(kSix, 256).u8({0, 1, 2, 0}).u8({3, 4, 5, 0}).v, kPicture});
  v.push_back({"8 bits, core header",
               Bytes().core(3, 2, 8).table(kSix, 256, true).u8({3, 4, 5, 0}).u8({0, 1, 2, 0}).v, kPicture});
  // Default 5-5-5: 0x7FE0 is full red plus full green, which is yellow. Three 2-byte pixels are
  // padded by one more u16 to 8 bytes per row.
  v.push_back({"16 bits, 5-5-5",
               Bytes().info(3, 2, 16).u16(0x7FFF).u16(0).u16(0x7FE0).u16(0).u16(0x7C00).u16(0x03E0).u16(0x001F).u16(0).v,
               kPicture});
  // Compression 3 takes the three masks after the header, here red 0xF800, green 0x07E0 and blue
  // 0x001F.
  v.push_back({"16 bits, 5-6-5 masks",
               Bytes().info(3, 2, 16, 3).u32(0xF800).u32(0x07E0).u32(0x001F)
                   .u16(0xFFFF).u16(0).u16(0xFFE0).u16(0).u16(0xF800).u16(0x07E0).u16(0x001F).u16(0).v,
               kPicture});
  // 5-bit values widen as v << 3 | v >> 2: red 16 becomes 0x84, green 1 becomes 0x08, giving
  // 0x840800.
  v.push_back({"16 bits, 5-5-5 middle values", Bytes().info(1, 1, 16).u16(16 << 10 | 1 << 5).u16(0).v,
               {{0x840800}}});
  // Pixels are stored blue, green, red; three pixels take 9 bytes plus 3 of padding.
  v.push_back({"24 bits, bottom-up",
               Bytes().info(3, 2, 24).u8({255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0})
                   .u8({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}).v,
               kPicture});
  // The last row stops after its 9 pixel bytes and must still decode.
  v.push_back({"24 bits, top-down, last row unpadded",
               Bytes().info(3, -2, 24).u8({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0})
                   .u8({255, 255, 255, 0, 0, 0, 0, 255, 255}).v,
               kPicture});
  v.push_back({"32 bits, fourth byte ignored",
               Bytes().info(3, 2, 32).u32(0xABFFFFFF).u32(0xAB000000).u32(0xABFFFF00)
                   .u32(0xABFF0000).u32(0xAB00FF00).u32(0xAB0000FF).v,
               kPicture});
  // Red's mask is the lowest byte here, so 0x0000FF is red and 0x00FFFF is yellow.
  v.push_back({"32 bits, masks in another order",
               Bytes().info(3, 2, 32, 3).u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000)
                   .u32(0xFFFFFF).u32(0).u32(0x00FFFF).u32(0x0000FF).u32(0x00FF00).u32(0xFF0000).v,
               kPicture});
  // Bottom row: 0,3 starts an absolute run of 3 indices, padded with one byte to an even length,
  // and 0,0 ends the line. Top row: three runs of one each, then 0,1 ends the bitmap.
  v.push_back({"RLE8: runs, absolute run, end of line",
               Bytes().info(3, 2, 8, 1).table(kSix, 256).u8({0, 3, 3, 4, 5, 0, 0, 0}).u8({1, 0, 1, 1, 1, 2, 0, 1}).v,
               kPicture});
  // Two greens at the bottom left. Delta 0,2,1,1 moves right 1 and up 1 to (3, 1), where one blue
  // is written. After the end of line, a run of 10 whites is cut to the row's 4 pixels.
  v.push_back({"RLE8: delta, unset pixels take index 0, runs clipped at the edge",
               Bytes().info(4, 3, 8, 1, 6).table(kSix, 6).u8({2, 1, 0, 2, 1, 1, 1, 2, 0, 0, 10, 3, 0, 1}).v,
               {{W, W, W, W}, {R, R, R, B}, {G, G, R, R}}});
  v.push_back({"RLE8: no end-of-bitmap code",
               Bytes().info(2, 1, 8, 1, 6).table(kSix, 6).u8({2, 5}).v, {{Y, Y}}});
  // RLE4 runs alternate the two nibbles of their byte: 2, 0x01 gives red, green, and 1, 0x20 gives
  // blue.
  v.push_back({"RLE4: absolute run, alternating run",
               Bytes().info(3, 2, 4, 2, 6).table(kSix, 6).u8({0, 3, 0x34, 0x50, 0, 0}).u8({2, 0x01, 1, 0x20, 0, 1}).v,
               kPicture});
  // Five nibbles fill 3 bytes; one zero pads the run to 4 bytes before 0,1 ends the bitmap.
  v.push_back({"RLE4: odd absolute run padded to 16 bits",
               Bytes().info(5, 1, 4, 2, 6).table(kSix, 6).u8({0, 5, 0x01, 0x23, 0x40, 0, 0, 1}).v,
               {{R, G, B, W, K}}});
  return v;
}

TEST(DibDecode, VariantsGiveTheirPixels) {
  for (const Variant& variant : Variants()) {
    SCOPED_TRACE(variant.name);
    ExpectPixels(DecodeDib(variant.bytes.data(), variant.bytes.size()), variant.expected);
  }
}

TEST(DibDecode, IndexedPicturesKeepAFullColourTable) {
  // The table has two entries; 0x01 gives indices 0 and 1.
  const auto bytes = Bytes().info(3, 1, 4, 0, 2).table({R, G}, 2).u8({0x01, 0x00, 0, 0}).v;
  const TDib dib = DecodeDib(bytes.data(), bytes.size());
  EXPECT_EQ(dib.BitCount, 4);
  // The palette is widened to 256 entries, with the missing ones black.
  ASSERT_EQ(dib.Palette.size(), 256u);
  EXPECT_EQ(dib.Palette[0], R);
  EXPECT_EQ(dib.Palette[1], G);
  EXPECT_EQ(dib.Palette[2], 0u);
}

TEST(DibDecode, ZeroSizeIsAnEmptyPicture) {
  // A width of 0 gives an empty picture rather than an error.
  const auto bytes = Bytes().info(0, 5, 24).v;
  EXPECT_TRUE(DecodeDib(bytes.data(), bytes.size()).Empty());
}

// The first size bytes of a bitmap, to cut a valid one short.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// 4097 x 4096 is one row more than the 4096 x 4096 picture the archive test loads. Compression 1
// needs 8 bits, 2 needs 4, and 3 needs 16 or 32. The RLE8 cases run out of bytes mid-code, and
// "odd byte left" leaves one byte after a run of three.
TEST(DibDecode, MalformedBitmapsAreRefused) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"no bytes", {}},
      {"header cut short", Cut(Bytes().info(3, 2, 24).v, 20)},
      {"header size 108", Bytes().u32(108).u32(1).u32(1).u16(1).u16(24).u32(0).v},
      {"2 bits per pixel", Bytes().info(1, 1, 2).table({R}, 4).u8({0, 0, 0, 0}).v},
      {"RLE8 on 24 bits", Bytes().info(1, 1, 24, 1).u8({0, 1}).v},
      {"RLE4 on 8 bits", Bytes().info(1, 1, 8, 2).table({R}, 256).u8({0, 1}).v},
      {"masks on 24 bits", Bytes().info(1, 1, 24, 3).u32(1).u32(2).u32(4).u8({0, 0, 0, 0}).v},
      {"JPEG compression", Bytes().info(1, 1, 24, 4).u8({0, 0, 0, 0}).v},
      {"masks missing", Bytes().info(1, 1, 16, 3).u32(0xF800).v},
      {"colour table cut short", Bytes().info(1, 1, 8).table({R}, 100).v},
      {"rows missing", Bytes().info(3, 2, 24).u8({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}).v},
      {"negative width", Bytes().info(-3, 2, 24).u8({0, 0, 0, 0}).v},
      {"wider than the limit", Bytes().info(kMaxDibSide + 1, 1, 8, 1).table({R}, 256).u8({0, 1}).v},
      {"more pixels than the limit", Bytes().info(4097, 4096, 8, 1).table({R}, 256).u8({0, 1}).v},
      {"RLE8 absolute run past the end", Bytes().info(8, 1, 8, 1).table({R}, 256).u8({0, 8, 1, 2}).v},
      {"RLE8 delta cut short", Bytes().info(8, 1, 8, 1).table({R}, 256).u8({0, 2, 1}).v},
      {"RLE8 odd byte left", Bytes().info(8, 1, 8, 1).table({R}, 256).u8({3, 0, 0}).v},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeDib(c.bytes.data(), c.bytes.size());
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "DIB is invalid");
    }
  }
}

}  // namespace
}  // namespace tw
