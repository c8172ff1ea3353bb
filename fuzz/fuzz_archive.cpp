// Image archives from untrusted bytes: loading must fail cleanly or give items whose patterns
// build and draw without touching memory they do not own.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/ImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::THeadlessDisplay backend;
  tw::TDXDraw draw(backend);
  draw.Initialize();
  tw::TDXImageList list(draw);
  try {
    list.Items.LoadArchiveFromMemory(data, size);
  } catch (const std::runtime_error&) {
    return 0;
  }
  // Whatever layout the archive asked for, every draw stays inside both surfaces.
  tw::TSurface dest(48, 40);
  for (int i = 0; i < list.Items.Count() && i < 8; ++i) {
    tw::TPictureCollectionItem& item = list.Items.ItemAt(i);
    list.Items.FindByName(item.Name());
    const int count = item.PatternCount();
    for (int index : {0, count / 2, count - 1, count}) {
      item.DrawPattern(dest, -3, -2, index);
      item.DrawPattern(dest, 40, 30, index);
      item.StretchPattern(dest, {-5, 3, 30, 50}, index);
      item.BlendPattern(dest, {10, -4, 20, 60}, index, 200);
      item.RotatePattern(dest, 24, 20, 30, 18, index, 0.5, 0.5, 37);
      item.PatternOpaqueAt(index, item.CellWidth() - 1, item.CellHeight() - 1);
    }
    item.SetTransparentColor(item.TransparentColor() ^ 1u);
  }
  list.Items.BuildColorTable();
  return 0;
}
