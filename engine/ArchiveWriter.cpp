/*
 * Builds image archives as a resource header followed by a TPF0 component stream, through the
 * little-endian Bytes buffer. EncodeDib turns each picture into a packed DIB, indexed through a
 * palette in order of first appearance and optionally run-length coded. EncodeDxgArchive decodes
 * those DIBs back into a picture collection to derive the stored colour table, then writes the
 * carrier object with that table and one collection item per picture, and wraps the body in the
 * header. WriteDxgArchive encodes everything in memory before it touches the file.
 */
#include "engine/ArchiveWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/Dib.h"
#include "engine/PictureCollection.h"

namespace tw {

namespace {

// Growing output buffer; U16 and U32 write their low bytes first, so U32(0x11223344) appends 44 33
// 22 11.
class Bytes {
 public:
  std::vector<std::uint8_t> out;

  void U8(std::uint32_t v) { out.push_back(std::uint8_t(v)); }
  void U16(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Append(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
  }
  void ShortString(const std::string& s) {
    // Throws rather than truncating, since the length must fit in one byte.
    if (s.size() > 255) throw std::runtime_error("name too long for a short string: " + s);
    U8(std::uint32_t(s.size()));
    Append(s.data(), s.size());
  }
};

// ---- DIB ----------------------------------------------------------------------------------

// The colours of an indexed picture in order of first appearance.
std::vector<std::uint32_t> BuildPalette(const TSurface& pic, int bits) {
  std::vector<std::uint32_t> palette;
  std::map<std::uint32_t, int> seen;
  // limit is 2 to the power of bits, for example 16 for 4 bits.
  const std::size_t limit = std::size_t(1) << bits;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      // Only the low 24 bits count, so pixels that differ just in the top byte share one entry.
      const std::uint32_t p = pic.Row(y)[x] & 0xFFFFFFu;
      // emplace succeeds only for a colour not seen before, which then takes the next palette
      // slot; the check throws as soon as one colour too many appears.
      if (seen.emplace(p, int(palette.size())).second) {
        palette.push_back(p);
        if (palette.size() > limit)
          throw std::runtime_error("picture has more than " + std::to_string(limit) +
                                   " colours for " + std::to_string(bits) + " bits per pixel");
      }
    }
  return palette;
}

std::vector<std::uint8_t> IndexRow(const TSurface& pic, int y, const std::vector<std::uint32_t>& palette) {
  std::vector<std::uint8_t> row(std::size_t(pic.Width()));
  for (int x = 0; x < pic.Width(); ++x) {
    const std::uint32_t p = pic.Row(y)[x] & 0xFFFFFFu;
    // A pixel's index is its position in the palette; the palette comes from the same picture, so
    // every colour is found, and at most 256 entries fit a byte.
    row[std::size_t(x)] = std::uint8_t(std::find(palette.begin(), palette.end(), p) - palette.begin());
  }
  return row;
}

// Run-length codes of one row of indices: runs of three or more as (count, value), the rest in
// absolute runs (or single-pixel runs when fewer than three). For 4 bits a code's value holds
// the colour in both nibbles, and absolute runs pack two pixels a byte.
void RleRow(Bytes& b, const std::vector<std::uint8_t>& row, bool four) {
  const int w = int(row.size());
  // runAt counts equal values from i, stopping at 255 so the count fits the code byte.
  auto runAt = [&](int i) {
    int n = 1;
    while (i + n < w && n < 255 && row[std::size_t(i + n)] == row[std::size_t(i)]) ++n;
    return n;
  };
  auto runValue = [&](int v) { return four ? std::uint32_t((v << 4) | v) : std::uint32_t(v); };
  // For the row 5 5 5 5 1 2 3 at 8 bits: the run of four gives 04 05, then 1 2 3 form an absolute
  // run 00 03 01 02 03, padded with 00 to an even length.
  for (int i = 0; i < w;) {
    const int run = runAt(i);
    if (run >= 3) {
      b.U8(std::uint32_t(run));
      b.U8(runValue(row[std::size_t(i)]));
      i += run;
      continue;
    }
    int j = i;
    while (j < w && j - i < 255 && runAt(j) < 3) ++j;
    const int n = j - i;
    // Absolute mode needs at least three pixels, so shorter stretches are written as runs of one.
    if (n < 3) {
      for (int k = i; k < j; ++k) {
        b.U8(1);
        b.U8(runValue(row[std::size_t(k)]));
      }
    } else {
      b.U8(0);
      b.U8(std::uint32_t(n));
      std::size_t bytes = 0;
      if (four) {
        // Two indices per byte, high nibble first; an odd final pixel leaves the low nibble zero.
        for (int k = 0; k < n; k += 2, ++bytes)
          b.U8(std::uint32_t(row[std::size_t(i + k)] << 4) |
               (k + 1 < n ? row[std::size_t(i + k + 1)] : 0));
      } else {
        for (int k = 0; k < n; ++k, ++bytes) b.U8(row[std::size_t(i + k)]);
      }
      // Absolute runs are padded to an even number of bytes.
      if (bytes & 1) b.U8(0);
    }
    i = j;
  }
}

}  // namespace

// Checks the depth, the run-length depth and the size before any work; palette depths throw from
// BuildPalette when the picture has too many colours.
std::vector<std::uint8_t> EncodeDib(const TSurface& pic, int bits, bool rle, bool topDown) {
  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw std::runtime_error("unsupported bits per pixel: " + std::to_string(bits));
  }
  if (rle && bits != 8 && bits != 4)
    throw std::runtime_error("run-length encoding needs 4 or 8 bits per pixel");
  if (pic.Width() > kMaxDibSide || pic.Height() > kMaxDibSide ||
      std::int64_t(pic.Width()) * pic.Height() > kMaxDibPixels)
    throw std::runtime_error("picture too large");

  const int w = pic.Width(), h = pic.Height();
  std::vector<std::uint32_t> palette;
  if (bits <= 8) palette = BuildPalette(pic, bits);
  // fullTable is 2, 16 or 256 entries for 1, 4 or 8 bits, and zero for direct colour.
  const std::uint32_t fullTable = bits <= 8 ? (1u << bits) : 0;

  Bytes b;
  // A 40-byte info header: width, height negated for top-down rows, one plane, the bit count,
  // compression 1 for 8-bit or 2 for 4-bit run-length, then 2835 pixels per metre on each axis.
  b.U32(40);
  b.U32(std::uint32_t(w));
  b.U32(std::uint32_t(topDown ? -h : h));
  b.U16(1);
  b.U16(std::uint32_t(bits));
  b.U32(rle ? (bits == 8 ? 1 : 2) : 0);
  b.U32(0);  // image size: implied
  b.U32(2835);
  b.U32(2835);
  // A short colour table is stored short; a full one leaves the count implied.
  const std::uint32_t used = palette.size() == fullTable ? 0 : std::uint32_t(palette.size());
  b.U32(used);
  b.U32(0);
  const std::size_t entries = used ? used : fullTable;
  // With a full table, the slots the palette does not use are written as zero.
  for (std::size_t i = 0; i < entries; ++i) b.U32(i < palette.size() ? palette[i] : 0);

  for (int sr = 0; sr < h; ++sr) {
    // Bottom-up DIBs store the picture's last row first.
    const int y = topDown ? sr : h - 1 - sr;
    const std::uint32_t* src = pic.Row(y);
    if (rle) {
      RleRow(b, IndexRow(pic, y, palette), bits == 4);
      // Every run-length row but the last ends with the 00 00 end-of-line code; the last is
      // followed after the loop by 00 01, end of bitmap.
      if (sr + 1 < h) {
        b.U8(0);
        b.U8(0);
      }
      continue;
    }
    const std::size_t start = b.out.size();
    switch (bits) {
      case 1: case 4: case 8: {
        const auto row = IndexRow(pic, y, palette);
        // Packs 8/bits indices per byte, leftmost in the high bits: at 1 bit, pixel k of a group
        // shifts by 7 - k.
        const int perByte = 8 / bits;
        for (int x = 0; x < w; x += perByte) {
          std::uint32_t byte = 0;
          for (int k = 0; k < perByte; ++k)
            byte |= std::uint32_t(x + k < w ? row[std::size_t(x + k)] : 0) << (8 - bits * (k + 1));
          b.U8(byte);
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = src[x];
          // Keeps the top five bits of each 8-bit channel, bits 16 to 23 highest: 0xFF8040 gives
          // 0x7C00 | 0x200 | 0x8 = 0x7E08.
          b.U16(((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F));
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          b.U8(src[x]);
          b.U8(src[x] >> 8);
          b.U8(src[x] >> 16);
        }
        break;
      case 32:
        // The top byte is cleared in 32-bit output.
        for (int x = 0; x < w; ++x) b.U32(src[x] & 0xFFFFFFu);
        break;
    }
    while ((b.out.size() - start) % 4) b.U8(0);
  }
  if (rle) {
    b.U8(0);
    b.U8(1);
  }
  return std::move(b.out);
}

namespace {

// ---- Archive ------------------------------------------------------------------------------

void Integer(Bytes& b, std::int32_t v) {
  // Uses the smallest tag that holds the value: 100 takes tag 2 and one byte, 1000 tag 3 and two,
  // 70000 tag 4 and four.
  if (v >= -128 && v <= 127) {
    b.U8(2);
    b.U8(std::uint32_t(v));
  } else if (v >= -32768 && v <= 32767) {
    b.U8(3);
    b.U16(std::uint32_t(v));
  } else {
    b.U8(4);
    b.U32(std::uint32_t(v));
  }
}

void Text(Bytes& b, const std::string& s) {
  // Up to 255 bytes is a short text with tag 6; longer text is tag 12 with a four-byte length.
  if (s.size() <= 255) {
    b.U8(6);
    b.ShortString(s);
  } else {
    b.U8(12);
    b.U32(std::uint32_t(s.size()));
    b.Append(s.data(), s.size());
  }
}

void Binary(Bytes& b, const std::vector<std::uint8_t>& data) {
  b.U8(10);
  b.U32(std::uint32_t(data.size()));
  b.Append(data.data(), data.size());
}

// Colours with a standard name are written by name, as the form designer stores them.
void Colour(Bytes& b, TColor c) {
  static constexpr struct {
    TColor value;
    const char* name;
  } kNamed[] = {
      {0x000000, "clBlack"}, {0x000080, "clMaroon"}, {0x008000, "clGreen"}, {0x008080, "clOlive"},
      {0x800000, "clNavy"},  {0x800080, "clPurple"}, {0x808000, "clTeal"},  {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},   {0x00FF00, "clLime"},  {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},  {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"}, {0xFFFFFF, "clWhite"},
  };
  // Values outside the named set are written as integers.
  for (const auto& n : kNamed)
    if (n.value == c) {
      b.U8(7);
      b.ShortString(n.name);
      return;
    }
  Integer(b, std::int32_t(c));
}

// Properties go in a fixed order, with SkipHeight and SkipWidth left out when zero, and each item
// ends with a zero byte. The picture binary is the short string TDIB then the DIB, so an empty DIB
// leaves just the name.
void Item(Bytes& b, const DxgItem& item, std::vector<std::uint8_t> dib) {
  b.U8(1);
  b.ShortString("Name");
  Text(b, item.name);
  b.ShortString("PatternHeight");
  Integer(b, item.patternHeight);
  b.ShortString("PatternWidth");
  Integer(b, item.patternWidth);
  b.ShortString("Picture.Data");
  Bytes pic;
  pic.ShortString("TDIB");
  pic.Append(dib.data(), dib.size());
  Binary(b, pic.out);
  if (item.skipHeight != 0) {
    b.ShortString("SkipHeight");
    Integer(b, item.skipHeight);
  }
  if (item.skipWidth != 0) {
    b.ShortString("SkipWidth");
    Integer(b, item.skipWidth);
  }
  b.ShortString("SystemMemory");
  b.U8(item.systemMemory ? 9 : 8);
  b.ShortString("Transparent");
  b.U8(item.transparent ? 9 : 8);
  b.ShortString("TransparentColor");
  Colour(b, item.transparentColor);
  b.U8(0);
}

}  // namespace

std::vector<std::uint8_t> EncodeDxgArchive(const std::vector<DxgItem>& items) {
  // The stored colour table is the one the collection builds from these pictures.
  TPictureCollection collection;
  std::vector<std::vector<std::uint8_t>> dibs;
  // Each DIB is decoded again and added to the collection, so the colour table comes from exactly
  // the bytes stored; empty pictures add nothing, and errors are rethrown with the item's name.
  for (const DxgItem& item : items) {
    try {
      dibs.push_back(item.picture.Empty()
                         ? std::vector<std::uint8_t>{}
                         : EncodeDib(item.picture, item.bitsPerPixel, item.rle, item.topDown));
      if (!dibs.back().empty())
        collection.Add().SetDib(DecodeDib(dibs.back().data(), dibs.back().size()));
    } catch (const std::exception& e) {
      throw std::runtime_error("image '" + item.name + "': " + e.what());
    }
  }
  collection.BuildColorTable();

  Bytes body;
  body.Append("TPF0", 4);
  body.ShortString("TPictureCollectionComponent");
  body.ShortString("");
  body.ShortString("List.ColorTable");
  std::vector<std::uint8_t> table;
  for (std::uint32_t c : collection.ColorTable)
    for (int k = 0; k < 4; ++k) table.push_back(std::uint8_t(c >> (8 * k)));
  Binary(body, table);
  body.ShortString("List");
  body.U8(14);
  for (std::size_t i = 0; i < items.size(); ++i) Item(body, items[i], std::move(dibs[i]));
  body.U8(0);  // end of collection
  body.U8(0);  // end of properties
  body.U8(0);  // no child objects

  Bytes file;
  file.U8(0xFF);
  file.U16(10);
  const char name[] = "TPICTURECOLLECTIONCOMPONENT";
  file.Append(name, sizeof name);  // with its terminating zero
  // Flags 0x1030 and then the body's length follow the zero-ended name.
  file.U16(0x1030);
  file.U32(std::uint32_t(body.out.size()));
  file.Append(body.out.data(), body.out.size());
  return std::move(file.out);
}

void WriteDxgArchive(const std::string& path, const std::vector<DxgItem>& items) {
  const std::vector<std::uint8_t> bytes = EncodeDxgArchive(items);
  // The file is opened only after encoding has succeeded, so an encoding error leaves an existing
  // file untouched.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  file.close();
  // The stream is checked after close so that failures while flushing buffered output are reported
  // too.
  if (!file) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace tw
