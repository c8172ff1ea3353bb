#pragma once
// Named pictures cut into equal patterns (animation frames), looked up by name and drawn by
// pattern index onto the software surface: plainly, stretched, alpha-blended or rotated.
//
// [SECTION] Errors
// [SECTION] TPictureCollectionItem: one picture, its pattern layout and the four draws
// [SECTION] TPictureCollection: the ordered list, the name index, the bound display
//
// Design notes
// - Items live behind unique_ptr so the references sprites keep stay valid while the list
//   grows and while the display drops and rebuilds patterns.
// - The patterns of an item are a grid over its one picture; a software renderer has no
//   surface size limits, so there is no tiling. When the patterns are built, each pattern's
//   drawn pixels are packed into runs, so DrawPattern copies whole runs in memory order and
//   never looks at a keyed pixel. Only a damaged layout whose gaps are negative makes patterns
//   overlap; packing those could take far more memory than the picture, so they are drawn
//   pixel by pixel instead.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Dib.h"
#include "engine/Surface.h"

namespace tw {

class TDXDraw;
class TPictureCollection;

// [SECTION] Errors

// A missing picture name, or a display that is not initialised.
class EPictureCollectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// [SECTION] TPictureCollectionItem

class TPictureCollectionItem {
 public:
  explicit TPictureCollectionItem(TPictureCollection& owner);
  ~TPictureCollectionItem();
  TPictureCollectionItem(const TPictureCollectionItem&) = delete;
  TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

  // The lookup key (case-insensitive); setting a new value moves the item to the front of
  // its name chain, so among equal names the one named last is found.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);

  // Position in the collection (0-based).
  int Index() const { return index_; }
  TPictureCollection& Collection() const { return owner_; }

  // Pattern layout: 0 width or height means the whole picture; the skips are gaps right of
  // each column and below each row. Read when patterns are built.
  int PatternWidth = 0, PatternHeight = 0, SkipWidth = 0, SkipHeight = 0;
  bool SystemMemory = false;

  // Colour keying; a change re-keys the built patterns, so it affects every later draw.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor value);

  // The pixels (0x00RRGGBB). Replacing the picture drops the built patterns and rebuilds
  // them at once when the collection is bound to an initialised display.
  const TSurface& Picture() const { return picture_.Pixels; }
  void SetPicture(TSurface picture);
  // The picture with the bit depth and colour table it was stored with.
  const TDib& Dib() const { return picture_; }
  void SetDib(TDib dib);

  // True while the collection is bound to an initialised display.
  bool Initialised() const { return initialised_; }

  // Pattern size: PatternWidth/PatternHeight when above 0, else the picture's size.
  int CellWidth() const;
  int CellHeight() const;
  // Built patterns if any; before BuildPatterns the count the layout would give.
  int PatternTotal() const;
  // Number of built patterns (0 until BuildPatterns).
  int PatternCount() const { return patternCount_; }
  // The built pattern's rectangle on the picture; empty for an index outside the patterns.
  TRect PatternRect(int index) const;

  // Copies the pattern with its top-left at (x, y), clipped to both surfaces, colour-keyed.
  void DrawPattern(TSurface& dest, int x, int y, int index) const;
  // Draws the pattern scaled into r (nearest pixel), clipped, colour-keyed.
  void StretchPattern(TSurface& dest, const TRect& r, int index) const;
  // Like StretchPattern, mixed with what is below: alpha 255 is opaque, 0 leaves dest as is.
  void BlendPattern(TSurface& dest, const TRect& r, int index, int alpha) const;
  // Draws the pattern scaled to width x height and turned by angle (256 units per turn,
  // clockwise on screen) about the point (centreX * width, centreY * height) of the scaled
  // pattern, which lands on (x, y); colour-keyed.
  void RotatePattern(TSurface& dest, int x, int y, int width, int height, int index,
                     double centreX, double centreY, int angle) const;
  // True when the pattern-relative pixel is drawn (not the colour key); false outside the
  // pattern or for an index outside the built patterns.
  bool PatternOpaqueAt(int index, int px, int py) const;

  // Lays the pattern grid over the picture and prepares the keyed runs; nothing when the
  // picture is empty or the item cannot be initialised.
  void BuildPatterns();

 private:
  friend class TPictureCollection;
  void Initialise() { initialised_ = true; }
  void Finalise();
  void ClearPatterns();
  void BuildRuns();
  bool PatternSource(int index, TRect& src) const;

  TPictureCollection& owner_;
  std::string name_;
  int index_ = 0;
  TDib picture_;
  bool initialised_ = false;
  bool transparent_ = true;
  TColor transparentColor_ = 0;

  // The built grid: patternCount_ cells of cellW_ x cellH_, stepping stepX_/stepY_, columns_
  // per row (a single whole-picture pattern is a 1 x 1 grid).
  int patternCount_ = 0, columns_ = 0;
  int cellW_ = 0, cellH_ = 0, stepX_ = 0, stepY_ = 0;
  // The drawn pixels of every pattern, packed pattern after pattern and row after row: per
  // run a header (first x in the pattern << 16 | length) and its pixels, each row ended by a
  // 0 header; rowStart_[pattern * cellH_ + row] is where a row begins. A draw then reads only
  // drawn pixels, in memory order. Kept for transparent items whose patterns do not overlap.
  std::vector<std::uint32_t> packed_;
  std::vector<std::uint32_t> rowStart_;
};

// [SECTION] TPictureCollection

class TPictureCollection {
 public:
  static constexpr const char* kClassName = "TPictureCollection";

  TPictureCollection();
  ~TPictureCollection();
  TPictureCollection(const TPictureCollection&) = delete;
  TPictureCollection& operator=(const TPictureCollection&) = delete;

  // Appends a new item with default fields.
  TPictureCollectionItem& Add();
  TPictureCollectionItem& Add(const std::string& name);
  int Count() const { return int(items_.size()); }
  // The item at a 0-based position; std::out_of_range "List index out of bounds (%d)" else.
  TPictureCollectionItem& ItemAt(int index);
  const TPictureCollectionItem& ItemAt(int index) const;
  // The item of that name (case-insensitive, last named wins); throws
  // EPictureCollectionError "Image '%s' not found".
  TPictureCollectionItem& FindByName(const std::string& name);
  // Same lookup without failing: nullptr when no item has the name.
  TPictureCollectionItem* TryFindByName(const std::string& name);
  // Removes one item; later items move up one position.
  void Delete(int index);
  // Removes every item.
  void Clear();

  // Replaces the items with those of an archive file. A missing file fails with the file
  // system's error; a damaged one with "Invalid stream format" or "DIB is invalid", leaving
  // the current items as they were. Patterns are built when a display is bound.
  void LoadArchive(const std::string& path);
  // The same from bytes in memory.
  void LoadArchiveFromMemory(const std::uint8_t* data, std::size_t size);

  // Binds the display and marks every item initialised; throws EPictureCollectionError
  // "TPictureCollection cannot be initialized" when the display is not initialised.
  void AttachDisplay(TDXDraw& display);
  // Drops every item's patterns and unbinds.
  void DetachDisplay();
  TDXDraw* Display() const { return display_; }
  // Builds the patterns of every item.
  void BuildAllPatterns();

  // Fills ColorTable with the 16 fixed colours, then each item's palette colours in order.
  void BuildColorTable();
  // 256 entries laid out blue, green, red, reserved (low byte first): the same values as
  // surface pixels.
  std::array<std::uint32_t, 256> ColorTable{};

 private:
  friend class TPictureCollectionItem;
  static int NameBucket(const std::string& lowerName);
  void IndexName(TPictureCollectionItem& item, const std::string& oldName);
  void UnindexName(TPictureCollectionItem& item);
  bool DisplayReady() const;

  std::vector<std::unique_ptr<TPictureCollectionItem>> items_;
  // Each bucket's chain with its front at the back of the vector.
  std::array<std::vector<TPictureCollectionItem*>, 256> buckets_;
  TDXDraw* display_ = nullptr;
};

}  // namespace tw
