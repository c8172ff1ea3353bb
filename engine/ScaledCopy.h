#pragma once
// TScaledCopy: copies picture pixels into a window's pixels where a letterbox places them,
// nearest pixel, as fast as plain C++ allows: the source column of every window column is
// looked up once per window size, and a window row that shows the same picture row as the
// one above it is copied from that row instead of being scaled again.
#include <cstdint>
#include <vector>

#include "engine/Letterbox.h"
#include "engine/Surface.h"

namespace tw {

class TScaledCopy {
 public:
  // Writes the window pixels of area (window pixels, cut to the picture) into dst, a window
  // image of fit's size with rows pitchBytes apart.
  void Copy(const TSurface& picture, const TLetterbox& fit, const TRect& area, std::uint32_t* dst,
            int pitchBytes);

 private:
  void Prepare(const TLetterbox& fit);

  int mapW_ = -1, mapH_ = -1;
  TRect mapPicture_{};
  std::vector<int> columns_, rows_;  // source column / row per window column / row of the picture
};

}  // namespace tw
