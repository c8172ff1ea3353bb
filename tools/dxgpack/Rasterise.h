#pragma once
// SVG to pixels, through librsvg and cairo.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::dxgpack {

// A rasterised picture in cairo's premultiplied ARGB32, rows top to bottom.
struct RasterImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

class RasteriseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renders the SVG file at its own size (its width and height attributes, in pixels); throws
// RasteriseError when the file cannot be read or has no pixel size.
RasterImage RasteriseSvg(const std::string& path);

// The picture as the archive stores it: 0x00RRGGBB pixels, colour-keyed (ColourKey.h).
std::vector<std::uint32_t> KeyedPixels(const RasterImage& image, bool transparent, std::uint32_t keyRgb);

// Writes 0x00RRGGBB pixels as a PNG file, for looking at pictures while drawing them.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace tw::dxgpack
