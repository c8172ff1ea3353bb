#pragma once
// A device-independent bitmap as the archives store it, decoded to surface pixels.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/Surface.h"

namespace tw {

// A bitmap that cannot be decoded: "DIB is invalid".
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TDib {
  TSurface Pixels;
  // Bits per pixel as stored (1, 4, 8, 16, 24 or 32); 0 for a picture made in memory.
  int BitCount = 0;
  // The colour table (blue, green, red, reserved from the low byte, like pixels): all 256
  // entries for 8 bits or fewer, unused ones 0; for deeper pictures the optional table stored
  // with them, usually empty.
  std::vector<std::uint32_t> Palette;

  bool Empty() const { return Pixels.Empty(); }
};

// Largest picture a DIB may describe: sides and total pixel count. Far above anything the
// game draws, low enough that a damaged size cannot exhaust memory.
constexpr int kMaxDibSide = 16384;
constexpr std::int64_t kMaxDibPixels = std::int64_t(1) << 24;

// Decodes a packed DIB (header, masks, colour table, pixel rows; no file header) from exactly
// these bytes. Throws EInvalidGraphic "DIB is invalid" for anything malformed or truncated, or
// larger than maxPixels, which is checked before anything is allocated.
TDib DecodeDib(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels = kMaxDibPixels);

}  // namespace tw
