#pragma once
// The picture manifest: which SVG becomes which archive item, in archive order.
//
// One item per line, the line order being the item's position in the archive; blank lines and
// lines starting with '#' are skipped. Fields, separated by blanks:
//   name svgfile patternWidth patternHeight skipWidth skipHeight transparent(0|1) #RRGGBB [bits=N]
// The SVG's own size is the picture's size; its patterns are laid out row by row in a grid.
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::dxgpack {

struct ManifestEntry {
  std::string name;
  std::string svgFile;
  int patternWidth = 0, patternHeight = 0, skipWidth = 0, skipHeight = 0;
  bool transparent = false;
  std::uint32_t keyRgb = 0;  // 0x00RRGGBB as written in the manifest
  int bitsPerPixel = 24;
  int line = 0;  // for error messages
};

class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a whole manifest; throws ManifestError naming the line for any malformed entry.
std::vector<ManifestEntry> ParseManifest(std::istream& in, const std::string& sourceName);

}  // namespace tw::dxgpack
