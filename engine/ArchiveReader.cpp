/*
 * Parses an image archive from memory with one cursor-based Reader that checks every read against
 * the bytes left and throws EReadError on any shortfall or unexpected tag. Read checks the
 * resource header and the TPF0 signature, then Root reads the carrier's properties. Root hands the
 * picture collection to Collection and Item, which decode each Picture.Data into a DIB while
 * counting pixels across the whole archive. Properties the reader does not use are passed over by
 * SkipValue, which tracks nesting on a heap stack rather than by recursion. ReadArchiveFile only
 * loads a file's bytes, up to a size cap, for ReadArchive to parse.
 */
#include "engine/ArchiveReader.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw {

namespace {

constexpr const char* kInvalidStream = "Invalid stream format";

// Every format failure goes through here, so callers see one exception type and one message.
[[noreturn]] void Invalid() { throw EReadError(kInvalidStream); }

// Value tags of the component stream: each is the byte that precedes a value, and the switches
// below accept only these.
enum Tag : std::uint8_t {
  kNull = 0, kList = 1, kInt8 = 2, kInt16 = 3, kInt32 = 4, kExtended = 5, kString = 6,
  kIdent = 7, kFalse = 8, kTrue = 9, kBinary = 10, kSet = 11, kLString = 12, kNil = 13,
  kCollection = 14, kSingle = 15, kCurrency = 16, kDate = 17, kWString = 18, kInt64 = 19,
  kUtf8String = 20
};

// Pictures decoded from one archive may not add up to more than this many pixels: a few bytes
// of run-length picture can claim the largest size, and a file may hold many of them.
constexpr std::int64_t kMaxArchivePixels = kMaxDibPixels * 2;

// Archive files above this size are refused before they fill memory; the game's are a few
// megabytes.
constexpr std::size_t kMaxArchiveBytes = std::size_t(256) << 20;

// Property and colour names are compared ignoring ASCII case, so "name" and "NAME" both match.
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Appends one UTF-16 code unit sequence as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::uint8_t* p, std::size_t units) {
  std::string out;
  // Code units are little-endian: the bytes 0x41 0x00 give 0x0041.
  auto unit = [&](std::size_t i) { return std::uint32_t(p[2 * i] | (p[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t c = unit(i);
    // A high surrogate followed by a low one combines and consumes both: 0xD83D, 0xDE00 give
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    // Encodes the code point in one to four bytes chosen by its range; for example U+00E9 becomes
    // 0xC3 0xA9.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The colour identifiers an archive may use for TransparentColor (values 0x00BBGGRR).
bool ColourIdent(const std::string& name, std::uint32_t& value) {
  static constexpr struct {
    const char* name;
    std::uint32_t value;
  } kColours[] = {
      {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},
      {"clOlive", 0x008080},  {"clNavy", 0x800000},   {"clPurple", 0x800080},
      {"clTeal", 0x808000},   {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},    {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},  {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},
      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},
  };
  // Linear case-insensitive search; value is written only on a match, so a miss leaves it as the
  // caller set it.
  for (const auto& c : kColours)
    if (SameText(name, c.name)) {
      value = c.value;
      return true;
    }
  return false;
}

// The component stream, read strictly inside its bytes.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Order matters: the header check sets the position to 3 and consumes the name, flags and size,
  // so the signature is read right after them.
  TArchive Read() {
    ResourceHeader();
    if (Left() < 4 || std::memcmp(data_ + pos_, "TPF0", 4) != 0) Invalid();
    pos_ += 4;
    return Root();
  }

 private:
  // pos_ only advances after Need has checked the distance, so it never passes size_ and this
  // subtraction cannot wrap.
  std::size_t Left() const { return size_ - pos_; }
  // Comparing n with what is left, rather than pos_ + n with size_, cannot overflow even for huge
  // claimed lengths.
  void Need(std::size_t n) const {
    if (n > Left()) Invalid();
  }
  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  std::uint8_t Peek() const {
    Need(1);
    return data_[pos_];
  }
  std::uint32_t U32() {
    Need(4);
    const std::uint8_t* p = data_ + pos_;
    pos_ += 4;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
  }
  void Skip(std::size_t n) {
    Need(n);
    pos_ += n;
  }
  std::string Bytes(std::size_t n) {
    Need(n);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string ShortString() { return Bytes(U8()); }

  void ResourceHeader() {
    // Checks the first three bytes of the buffer directly; a buffer shorter than three bytes is
    // rejected before any of them is read.
    if (Left() < 3 || data_[0] != 0xFF || data_[1] != 10 || data_[2] != 0) Invalid();
    pos_ = 3;
    // The resource name: at most 75 characters before its zero byte.
    std::size_t length = 0;
    // Reading the name through U8 also throws if no zero byte comes before the end of the data.
    while (U8() != 0)
      if (++length > 75) Invalid();
    Skip(2 + 4);  // flags, size
  }

  TArchive Root() {
    // A first byte of 0xF0 or above is a flags prefix rather than a class-name length; flag value
    // 2 announces a child position, which is read and discarded.
    if (Peek() >= 0xF0) {
      const std::uint8_t flags = U8();
      if (flags & 2) Integer();  // child position
    }
    ShortString();  // class name: the carrier is ours whatever it was called
    ShortString();  // object name
    TArchive archive;
    // Properties run until a zero byte; each is a short-string name then a tagged value, and
    // unknown names are skipped whole so the next name stays aligned.
    while (Peek() != kNull) {
      const std::string prop = ShortString();
      if (SameText(prop, "List")) {
        if (U8() != kCollection) Invalid();
        Collection(archive.Items);
      } else if (SameText(prop, "List.ColorTable")) {
        const std::string table = BinaryValue();
        // The table is 256 four-byte little-endian entries; bytes past 1024 are ignored, while
        // fewer reject the archive.
        if (table.size() < 1024) Invalid();
        std::array<std::uint32_t, 256> colours{};
        for (int i = 0; i < 256; ++i) {
          const auto* e = reinterpret_cast<const std::uint8_t*>(table.data()) + 4 * i;
          colours[i] = std::uint32_t(e[0]) | (std::uint32_t(e[1]) << 8) |
                       (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[3]) << 24);
        }
        archive.ColorTable = colours;
      } else {
        SkipValue();
      }
    }
    // Consumes the zero that ends the property list.
    U8();
    if (U8() != kNull) Invalid();  // the carrier has no child objects
    return archive;
  }

  void Collection(std::vector<TArchiveItem>& items) {
    // Each item may be preceded by an integer order value, which is read and dropped; the zero
    // after the last item is consumed after the loop.
    while (Peek() != kNull) {
      const std::uint8_t tag = Peek();
      if (tag == kInt8 || tag == kInt16 || tag == kInt32) Integer();  // order, unused
      if (U8() != kList) Invalid();
      items.push_back(Item());
    }
    U8();
  }

  TArchiveItem Item() {
    TArchiveItem item;
    // A property that appears twice keeps its later value.
    while (Peek() != kNull) {
      const std::string prop = ShortString();
      if (SameText(prop, "Name")) {
        item.Name = Text();
      } else if (SameText(prop, "PatternWidth")) {
        item.PatternWidth = Integer();
      } else if (SameText(prop, "PatternHeight")) {
        item.PatternHeight = Integer();
      } else if (SameText(prop, "SkipWidth")) {
        item.SkipWidth = Integer();
      } else if (SameText(prop, "SkipHeight")) {
        item.SkipHeight = Integer();
      } else if (SameText(prop, "SystemMemory")) {
        item.SystemMemory = Boolean();
      } else if (SameText(prop, "Transparent")) {
        item.Transparent = Boolean();
      } else if (SameText(prop, "TransparentColor")) {
        item.TransparentColor = Colour();
      } else if (SameText(prop, "Picture.Data")) {
        item.Picture = Picture(BinaryValue());
      } else {
        SkipValue();
      }
    }
    U8();
    return item;
  }

  // Each width is sign-extended: an Int8 byte 0xFF gives -1, and Int16 bytes 0x34 0x12 give
  // 0x1234.
  int Integer() {
    switch (U8()) {
      case kInt8: return std::int8_t(U8());
      case kInt16: {
        const std::uint8_t lo = U8(), hi = U8();
        return std::int16_t(lo | (hi << 8));
      }
      case kInt32: return std::int32_t(U32());
      // Invalid is [[noreturn]], so control never falls out of the switch without a value.
      default: Invalid();
    }
  }

  bool Boolean() {
    switch (U8()) {
      case kFalse: return false;
      case kTrue: return true;
      default: Invalid();
    }
  }

  // Tag 6 has a one-byte length, tags 12 and 20 a four-byte length with the bytes kept as they
  // are, and tag 18 counts two-byte UTF-16 units that are converted to UTF-8.
  std::string Text() {
    switch (U8()) {
      case kString: return ShortString();
      case kLString:
      case kUtf8String: return Bytes(U32());
      case kWString: {
        const std::size_t units = U32();
        Need(units * 2);
        std::string s = Utf16ToUtf8(data_ + pos_, units);
        pos_ += units * 2;
        return s;
      }
      default: Invalid();
    }
  }

  // Peeks so that a tag other than an identifier is left for Integer to read; a negative integer
  // keeps its 32-bit pattern, so -1 becomes 0xFFFFFFFF.
  std::uint32_t Colour() {
    const std::uint8_t tag = Peek();
    if (tag == kIdent) {
      U8();
      std::uint32_t value = 0;
      if (!ColourIdent(ShortString(), value)) Invalid();
      return value;
    }
    return std::uint32_t(Integer());
  }

  std::string BinaryValue() {
    if (U8() != kBinary) Invalid();
    return Bytes(U32());
  }

  // Picture data: the graphic's class name, then its bytes.
  TDib Picture(const std::string& bytes) {
    // An empty binary gives an empty picture; otherwise the first byte is the class name's length,
    // which must be 4 and spell TDIB in any case.
    if (bytes.empty()) return TDib{};
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t nameLength = p[0];
    if (1 + nameLength > bytes.size()) Invalid();
    if (nameLength != 4 || strncasecmp(bytes.c_str() + 1, "TDIB", 4) != 0)
      throw EInvalidGraphic("DIB is invalid");
    const std::size_t start = 1 + nameLength;
    // A class name with no bytes after it also means an empty picture.
    if (start == bytes.size()) return TDib{};
    // Passes what remains of the archive's pixel allowance, then charges this picture's width
    // times height against it, so the cap holds across all items together.
    TDib dib = DecodeDib(p + start, bytes.size() - start, kMaxArchivePixels - pixels_);
    pixels_ += std::int64_t(dib.Pixels.Width()) * dib.Pixels.Height();
    return dib;
  }

  // Skips a value of any standard tag. Lists, collections and their items nest only through
  // their own tags; they are walked with an explicit stack, so hostile nesting costs memory in
  // proportion to the bytes present and never recursion.
  enum class Frame : std::uint8_t { Values, Items, Properties };

  // Reads one tag and skips its value; a list or collection pushes a frame that is popped at its
  // own zero byte. Values frames hold tagged values, Items frames an optional order integer then a
  // list tag, and Properties frames name and value pairs.
  void SkipValue() {
    std::vector<Frame> stack;
    SkipOne(U8(), stack);
    while (!stack.empty()) {
      if (Peek() == kNull) {
        U8();
        stack.pop_back();
        continue;
      }
      switch (stack.back()) {
        case Frame::Values:
          SkipOne(U8(), stack);
          break;
        case Frame::Items: {
          const std::uint8_t tag = Peek();
          // The order integer goes through SkipOne so its tag decides how many bytes it takes.
          if (tag == kInt8 || tag == kInt16 || tag == kInt32) SkipOne(U8(), stack);
          if (U8() != kList) Invalid();
          stack.push_back(Frame::Properties);
          break;
        }
        case Frame::Properties:
          Skip(U8());  // property name
          SkipOne(U8(), stack);
          break;
      }
    }
  }

  // Fixed-width values skip their size: Extended 10 bytes, Currency, Date and Int64 8.
  // Length-prefixed ones read their length first so that Skip can check it. A set is a series of
  // short strings ending in a zero length.
  void SkipOne(std::uint8_t tag, std::vector<Frame>& stack) {
    switch (tag) {
      case kList: stack.push_back(Frame::Values); break;
      case kCollection: stack.push_back(Frame::Items); break;
      case kInt8: Skip(1); break;
      case kInt16: Skip(2); break;
      case kInt32: case kSingle: Skip(4); break;
      case kExtended: Skip(10); break;
      case kCurrency: case kDate: case kInt64: Skip(8); break;
      case kString: case kIdent: Skip(U8()); break;
      case kFalse: case kTrue: case kNil: break;
      case kBinary: case kLString: case kUtf8String: Skip(U32()); break;
      case kWString: {
        const std::size_t units = U32();
        Need(units * 2);
        Skip(units * 2);
        break;
      }
      case kSet:
        for (std::uint8_t n = U8(); n != 0; n = U8()) Skip(n);
        break;
      default: Invalid();
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  // Pixels decoded so far from this archive, counted against kMaxArchivePixels.
  std::int64_t pixels_ = 0;
};

}  // namespace

// The Reader lives only for this call and reads straight from data, which must stay valid until
// parsing ends.
TArchive ReadArchive(const std::uint8_t* data, std::size_t size) {
  return Reader(data, size).Read();
}

// Throws EFOpenError on open or read errors and retries reads interrupted by signals; throws
// EReadError once the total would pass kMaxArchiveBytes.
std::vector<std::uint8_t> ReadArchiveFile(const std::string& path) {
  const auto fail = [&](const char* what, int err) {
    throw EFOpenError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("Cannot open file", errno);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved before close, which may overwrite it.
      const int err = errno;
      ::close(fd);
      fail("Cannot read file", err);
    }
    if (n == 0) break;
    // The cap is checked before each chunk is appended, so the buffer never holds more than
    // kMaxArchiveBytes.
    if (bytes.size() + std::size_t(n) > kMaxArchiveBytes) {
      ::close(fd);
      Invalid();
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace tw
