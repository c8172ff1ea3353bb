#pragma once
// Writes image archives (.dxg) in the layout ArchiveReader.h describes; used by the art build
// and by tests that need archives of every kind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace tw {

struct DxgItem {
  std::string name;
  int patternWidth = 0, patternHeight = 0, skipWidth = 0, skipHeight = 0;
  bool systemMemory = false, transparent = true;
  TColor transparentColor = 0;
  TSurface picture;  // empty: the item has an empty picture
  // 1, 4, 8 (colour table built from the picture; fails when it has too many colours),
  // 16 (5-5-5), 24 or 32.
  int bitsPerPixel = 24;
  bool rle = false;      // run-length encoded; 8 and 4 bits only
  bool topDown = false;  // rows stored top first (negative height)
};

// The archive's bytes. Throws std::runtime_error naming the item and the reason.
std::vector<std::uint8_t> EncodeDxgArchive(const std::vector<DxgItem>& items);
// Writes the archive to a file. Throws std::runtime_error naming the file and the reason.
void WriteDxgArchive(const std::string& path, const std::vector<DxgItem>& items);

// A packed DIB (no file header) of the picture, as stored in an item's picture data.
std::vector<std::uint8_t> EncodeDib(const TSurface& picture, int bitsPerPixel, bool rle,
                                    bool topDown);

}  // namespace tw
