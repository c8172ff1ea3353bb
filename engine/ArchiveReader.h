#pragma once
// Reads an image archive (.dxg): a component resource whose root object carries the picture
// collection, each item with its properties and its picture as a DIB.
//
// Layout (all integers little-endian):
//   resource header   0xFF, u16 10, zero-ended name (at most 75 characters), u16 flags,
//                     u32 size (not relied on)
//   "TPF0"            then the root object:
//   [flags prefix]    a byte 0xF0..0xFF; with bit 2 set an integer value (child position) follows
//   class, name       short strings (length byte and characters)
//   properties        short-string name + tagged value each, until a 0 byte; then the child
//                     list, which must be empty (a 0 byte)
//   "List"            a collection (tag 14): per item an optional integer (its order), tag 1,
//                     properties until 0; the collection ends with 0
//   "List.ColorTable" binary of 1024 bytes
//   item properties   Name, PatternWidth, PatternHeight, SkipWidth, SkipHeight, SystemMemory,
//                     Transparent, TransparentColor (integer or colour identifier), Picture.Data
//                     (binary: short-string class "TDIB", then a packed DIB; nothing more for an
//                     empty picture); names match case-insensitively, in any order
// Tags: 0 end, 1 list, 2/3/4 integers of 1/2/4 bytes, 6 text (1-byte length), 7 identifier,
// 8 false, 9 true, 10 binary, 12 text (4-byte length), 14 collection, 18 UTF-16 text,
// 20 UTF-8 text. Other standard tags are understood well enough to skip unknown properties.
//
// The file is untrusted: every length is checked against the bytes present before it is used,
// nesting is not followed beyond what the format needs, and pictures are capped (Dib.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Dib.h"
#include "engine/Surface.h"

namespace tw {

// A stream that is not an archive: "Invalid stream format".
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An archive file that cannot be opened or read; the message carries the system's reason.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item as read; properties absent from the archive stay unset.
struct TArchiveItem {
  std::optional<std::string> Name;
  std::optional<int> PatternWidth, PatternHeight, SkipWidth, SkipHeight;
  std::optional<bool> SystemMemory, Transparent;
  std::optional<std::uint32_t> TransparentColor;
  std::optional<TDib> Picture;
};

struct TArchive {
  std::vector<TArchiveItem> Items;
  std::optional<std::array<std::uint32_t, 256>> ColorTable;
};

// Parses an archive held in memory. Throws EReadError or EInvalidGraphic.
TArchive ReadArchive(const std::uint8_t* data, std::size_t size);

// Reads a whole file into memory; throws EFOpenError with the system's error text.
std::vector<std::uint8_t> ReadArchiveFile(const std::string& path);

}  // namespace tw
