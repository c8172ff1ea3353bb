/*
 * Decodes a packed DIB in three stages. ReadHeader parses and bounds the info or core header.
 * DecodeDib then reads any bit-field masks and the colour table. Last, DecodeRle or
 * DecodeUncompressed fills a surface whose row order follows the sign of the stored height. Every
 * read goes through DibBytes, which throws EInvalidGraphic before passing the end of the data, so
 * truncated input fails instead of being read beyond.
 */
#include "engine/Dib.h"

#include <algorithm>
#include <bit>

namespace tw {

namespace {

constexpr const char* kInvalid = "DIB is invalid";

[[noreturn]] void Invalid() { throw EInvalidGraphic(kInvalid); }

// Bounds-checked little-endian reads over the DIB's bytes.
class DibBytes {
 public:
  DibBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Left() const { return size_ - pos_; }
  std::size_t Pos() const { return pos_; }
  const std::uint8_t* Here() const { return data_ + pos_; }

  // A read or skip that would pass the end throws before the position moves.
  void Need(std::size_t n) const {
    if (n > Left()) Invalid();
  }
  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  std::uint16_t U16() {
    Need(2);
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    const std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    Need(4);
    const std::uint32_t v = std::uint32_t(data_[pos_]) | (std::uint32_t(data_[pos_ + 1]) << 8) |
                            (std::uint32_t(data_[pos_ + 2]) << 16) |
                            (std::uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  void Skip(std::size_t n) {
    Need(n);
    pos_ += n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Header {
  std::int64_t width = 0, height = 0;  // height as stored: negative is top-down
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  bool core = false;
};

enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// One channel of a masked pixel, scaled to 0..255 whatever the mask's width.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  // The mask is shifted down to its lowest set bit, and max is the shifted mask: 0x03E0 gives
  // shift 5 and max 31. A zero mask leaves max 0, and that channel then reads as 0.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    if (!max) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    // Scales to 0..255 with rounding: a 5-bit value of 16 gives (16 * 255 + 15) / 31 = 4095 / 31 =
    // 132.
    return std::uint32_t((v * 255 + max / 2) / max);
  }
};

struct Masks {
  Channel r, g, b;
  // Packs red into bits 16..23, green into 8..15 and blue into 0..7, the same layout as 24-bit
  // pixels.
  std::uint32_t operator()(std::uint32_t p) const { return (r(p) << 16) | (g(p) << 8) | b(p); }
};

// Row y of the stored order (first stored row is 0) as a surface row.
int SurfaceRow(const Header& h, int storedRow, int height) {
  // A positive stored height means bottom-up rows, so the first stored row lands at the bottom:
  // with height 10, stored row 0 becomes surface row 9.
  return h.height < 0 ? storedRow : height - 1 - storedRow;
}

void DecodeUncompressed(DibBytes& in, const Header& h, const std::vector<std::uint32_t>& palette,
                        const Masks& masks, TSurface& out) {
  const int w = out.Width(), ht = out.Height();
  const std::uint64_t rowBits = std::uint64_t(w) * std::uint64_t(h.bitCount);
  // Each stored row is padded to a multiple of 4 bytes: 10 pixels at 4 bits are 40 bits, rounded
  // up to 64, a stride of 8 bytes.
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  // The last row's padding may be missing; its pixels may not.
  const std::uint64_t needed = stride * std::uint64_t(ht - 1) + (rowBits + 7) / 8;
  // One check covers every row before any pixel is read, so the loop below indexes src without
  // further bounds checks. It is only called with both sides nonzero.
  if (needed > in.Left()) Invalid();
  const std::uint8_t* base = in.Here();
  for (int sr = 0; sr < ht; ++sr) {
    const std::uint8_t* src = base + stride * std::uint64_t(sr);
    std::uint32_t* dst = out.Row(SurfaceRow(h, sr, ht));
    switch (h.bitCount) {
      case 1:
        // The most significant bit is the leftmost pixel; at 4 bits the high nibble is the left
        // pixel.
        for (int x = 0; x < w; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x) dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (int x = 0; x < w; ++x) dst[x] = palette[src[x]];
        break;
      case 16:
        for (int x = 0; x < w; ++x) dst[x] = masks(std::uint32_t(src[2 * x] | (src[2 * x + 1] << 8)));
        break;
      case 24:
        for (int x = 0; x < w; ++x)
          dst[x] = std::uint32_t(src[3 * x]) | (std::uint32_t(src[3 * x + 1]) << 8) |
                   (std::uint32_t(src[3 * x + 2]) << 16);
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = std::uint32_t(src[4 * x]) | (std::uint32_t(src[4 * x + 1]) << 8) |
                                  (std::uint32_t(src[4 * x + 2]) << 16) |
                                  (std::uint32_t(src[4 * x + 3]) << 24);
          // Without bit fields the fourth byte is dropped and only the low 24 bits are kept.
          dst[x] = h.compression == kBitFields ? masks(p) : (p & 0xFFFFFFu);
        }
        break;
    }
  }
}

// RLE8 and RLE4. Pixels no code reaches keep colour index 0; codes that run past the right
// edge or below the last row are clipped. Every code consumes input, so damaged data ends.
void DecodeRle(DibBytes& in, const Header& h, const std::vector<std::uint32_t>& palette,
               TSurface& out) {
  const int w = out.Width(), ht = out.Height();
  const bool four = h.compression == kRle4;
  // Pixels that no code reaches show the colour of index 0.
  if (palette[0] != 0) out.FillSurface(palette[0]);  // a new surface is already black
  int x = 0, row = 0;  // row counts in stored order
  auto put = [&](int index) {
    // A write off the surface is dropped but still advances x, so later pixels of the run stay in
    // place.
    if (x < w && row < ht) out.Row(SurfaceRow(h, row, ht))[x] = palette[index];
    ++x;
  };
  while (in.Left() > 0 && row < ht) {
    // A single trailing byte cannot form a code pair, so it counts as truncated.
    if (in.Left() < 2) Invalid();
    const int count = in.U8();
    const int value = in.U8();
    if (count > 0) {
      for (int i = 0; i < count && x < w; ++i)
        put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta
        const int dx = in.U8(), dy = in.U8();
        x += dx;
        row += dy;
        break;
      }
      default: {  // absolute run of `value` pixels, padded to 16 bits
        // In RLE4 two pixels share a byte: 5 pixels need 3 bytes, padded to 4 so that the next
        // code starts on a 16-bit boundary. The whole run is checked before src is read.
        const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : std::size_t(value);
        in.Need(bytes + (bytes & 1));
        const std::uint8_t* src = in.Here();
        for (int i = 0; i < value && x < w; ++i)
          put(four ? ((i & 1) ? src[i >> 1] & 15 : src[i >> 1] >> 4) : src[i]);
        in.Skip(bytes + (bytes & 1));
        break;
      }
    }
    x = std::min(x, w);  // a run or delta past the edge stays clipped there
  }
}

Header ReadHeader(DibBytes& in, std::int64_t maxPixels) {
  Header h;
  const std::uint32_t size = in.U32();
  if (size == 40) {
    // The cast to int32 keeps the sign, so a negative (top-down) height survives.
    h.width = std::int32_t(in.U32());
    h.height = std::int32_t(in.U32());
    in.U16();  // planes
    h.bitCount = in.U16();
    h.compression = in.U32();
    in.Skip(12);  // image size, resolutions
    h.colorsUsed = in.U32();
    in.U32();  // colours important
  } else if (size == 12) {
    h.core = true;
    // Core headers store unsigned 16-bit sides, so they are always read as bottom-up, and
    // compression stays kRgb.
    h.width = in.U16();
    h.height = in.U16();
    in.U16();
    h.bitCount = in.U16();
  } else {
    Invalid();
  }
  switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Invalid();
  }
  // Each compression is accepted only with its matching depth: RLE8 with 8 bits, RLE4 with 4, bit
  // fields with 16 or 32.
  const bool ok = h.compression == kRgb || (h.compression == kRle8 && h.bitCount == 8) ||
                  (h.compression == kRle4 && h.bitCount == 4) ||
                  (h.compression == kBitFields && (h.bitCount == 16 || h.bitCount == 32));
  if (!ok) Invalid();
  const std::int64_t height = h.height < 0 ? -h.height : h.height;
  // Each side is bounded first, so the 64-bit product cannot overflow. The limit is the smaller of
  // the caller's maxPixels and kMaxDibPixels, and it is checked before anything is allocated.
  if (h.width < 0 || h.width > kMaxDibSide || height > kMaxDibSide ||
      h.width * height > std::min(maxPixels, kMaxDibPixels))
    Invalid();
  return h;
}

}  // namespace

TDib DecodeDib(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels) {
  DibBytes in(data, size);
  const Header h = ReadHeader(in, maxPixels);

  // With no bit fields stored, 16-bit pixels use 5-5-5 masks.
  Masks masks{Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
  if (h.compression == kBitFields) {
    const std::uint32_t r = in.U32(), g = in.U32(), b = in.U32();
    masks = Masks{Channel(r), Channel(g), Channel(b)};
  }

  std::uint32_t entries = h.colorsUsed;
  // A colorsUsed of 0 means the full table for the depth, so 4 bits gives 16 entries. Any count is
  // capped at 256.
  if (entries == 0 && h.bitCount <= 8) entries = 1u << h.bitCount;
  entries = std::min<std::uint32_t>(entries, 256);
  // Core colour entries are 3 bytes, and info entries are 4 because they include the reserved
  // byte.
  const std::size_t entrySize = h.core ? 3 : 4;
  in.Need(entries * entrySize);
  TDib dib;
  dib.BitCount = h.bitCount;
  // Indexed pictures always get all 256 entries, so any index in the data has a colour.
  dib.Palette.assign(h.bitCount <= 8 ? 256 : entries, 0u);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = in.Here();
    dib.Palette[i] = std::uint32_t(e[0]) | (std::uint32_t(e[1]) << 8) | (std::uint32_t(e[2]) << 16);
    in.Skip(entrySize);
  }

  const int width = int(h.width), height = int(h.height < 0 ? -h.height : h.height);
  // A zero side returns the palette with empty Pixels, and no pixel data is read.
  if (width == 0 || height == 0) return dib;  // an empty picture
  dib.Pixels = TSurface(width, height);
  if (h.compression == kRle8 || h.compression == kRle4)
    DecodeRle(in, h, dib.Palette, dib.Pixels);
  else
    DecodeUncompressed(in, h, dib.Palette, masks, dib.Pixels);
  return dib;
}

}  // namespace tw
