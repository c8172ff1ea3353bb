/*
 * Keeps an ordered list of picture items, each owning its pixels and its pattern grid, plus a
 * 256-bucket name index that the items keep up themselves: an item indexes its name when it is
 * made and when it is renamed, and removes it when it is destroyed. Patterns are built only for
 * initialised items. An item is initialised by AttachDisplay with an initialised display, or by
 * BuildPatterns once the display is ready; DetachDisplay clears the patterns again. Loading an
 * archive reads it fully first, then replaces the items and builds patterns when a display is
 * ready. BuildColorTable merges fixed colours with the items' palettes.
 */
#include "engine/PictureCollection.h"

#include <algorithm>
#include <cstdint>
#include <strings.h>

#include "engine/ArchiveReader.h"
#include "engine/Display.h"

namespace tw {

namespace {

// Only A to Z change, so bytes outside ASCII land in the same bucket whatever their case.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

// ---- TPictureCollectionItem -------------------------------------------------------------

TPictureCollectionItem::TPictureCollectionItem(TPictureCollection& owner) : owner_(owner) {
  // Even the empty name is indexed, so the destructor and SetName can always unindex.
  owner_.IndexName(*this, name_);
}

TPictureCollectionItem::~TPictureCollectionItem() { owner_.UnindexName(*this); }

void TPictureCollectionItem::SetName(const std::string& name) {
  // An exact repeat keeps the item's place in its chain; a change of case only still re-indexes it
  // and moves it to the front.
  if (name == name_) return;
  // Must come before name_ changes, because UnindexName finds the bucket from the current name_.
  owner_.UnindexName(*this);
  name_ = name;
  owner_.IndexName(*this, name_);
}

void TPictureCollectionItem::SetTransparent(bool value) {
  transparent_ = value;
  // Without built patterns there is nothing to re-key; BuildPatterns packs runs with the new
  // setting later.
  if (patternCount_ > 0) BuildRuns();
}

void TPictureCollectionItem::SetTransparentColor(TColor value) {
  transparentColor_ = value;
  if (patternCount_ > 0) BuildRuns();
}

void TPictureCollectionItem::SetPicture(TSurface picture) {
  TDib dib;
  dib.Pixels = std::move(picture);
  SetDib(std::move(dib));
}

void TPictureCollectionItem::SetDib(TDib dib) {
  picture_ = std::move(dib);
  ClearPatterns();
  // initialised_ already set, or a ready display (BuildPatterns then sets initialised_), rebuilds
  // the grid at once; otherwise the item keeps no patterns until initialised.
  if (initialised_ || owner_.DisplayReady()) BuildPatterns();
}

int TPictureCollectionItem::CellWidth() const {
  return PatternWidth > 0 ? PatternWidth : picture_.Pixels.Width();
}

int TPictureCollectionItem::CellHeight() const {
  return PatternHeight > 0 ? PatternHeight : picture_.Pixels.Height();
}

int TPictureCollectionItem::PatternTotal() const {
  if (patternCount_ > 0) return patternCount_;
  if (picture_.Empty()) return 0;
  // The count the layout promises before it is built: whole steps, plus a last pattern that
  // ends exactly at the picture's edge without its gap.
  auto along = [](std::int64_t size, std::int64_t pattern, std::int64_t skip) -> std::int64_t {
    const std::int64_t step = pattern + skip;
    // A step of 0 or less gives 1 when there is no pattern size (the whole picture), else 0.
    if (step <= 0) return pattern <= 0 ? 1 : 0;
    // Example: size 100, pattern 30, skip 5: step 35 gives 100 / 35 = 2, and the remainder 30
    // equals the pattern, so a third pattern fits at 70 to 100.
    return size / step + (size % step == pattern ? 1 : 0);
  };
  const std::int64_t total = along(picture_.Pixels.Width(), PatternWidth, SkipWidth) *
                             along(picture_.Pixels.Height(), PatternHeight, SkipHeight);
  return int(std::clamp<std::int64_t>(total, 0, INT32_MAX));
}

TRect TPictureCollectionItem::PatternRect(int index) const {
  if (index < 0 || index >= patternCount_) return {};
  // Row-major: with 4 columns, index 6 is column 2 of row 1.
  const int left = (index % columns_) * stepX_, top = (index / columns_) * stepY_;
  return {left, top, left + cellW_, top + cellH_};
}

bool TPictureCollectionItem::PatternSource(int index, TRect& src) const {
  // Also false before the item is initialised, so no draw reads an unbuilt grid.
  if (!initialised_ || index < 0 || index >= patternCount_) return false;
  src = PatternRect(index);
  return true;
}

void TPictureCollectionItem::ClearPatterns() {
  // With patternCount_ at 0, PatternRect and PatternSource reject every index.
  patternCount_ = columns_ = cellW_ = cellH_ = stepX_ = stepY_ = 0;
  packed_ = {};
  rowStart_ = {};
}

void TPictureCollectionItem::Finalise() {
  initialised_ = false;
  ClearPatterns();
}

void TPictureCollectionItem::BuildPatterns() {
  if (picture_.Empty()) return;
  if (!initialised_) {
    // Set once here, so later calls to SetDib rebuild without asking the display again.
    if (!owner_.DisplayReady()) return;
    initialised_ = true;
  }
  ClearPatterns();
  const std::int64_t w = picture_.Pixels.Width(), h = picture_.Pixels.Height();
  const std::int64_t cw = CellWidth(), ch = CellHeight();
  std::int64_t columns = 1, rows = 1, stepX = w, stepY = h;
  // A cell the size of the picture gives a 1 x 1 grid, and the skips are ignored.
  if (cw != w || ch != h) {
    // Gaps may be negative in a damaged archive; a step that does not advance builds nothing
    // instead of dividing by zero.
    stepX = cw + SkipWidth;
    stepY = ch + SkipHeight;
    if (stepX <= 0 || stepY <= 0) return;
    // Adding one skip back counts the last column, which has no gap after it: w 100, cell 30, skip
    // 5 gives 105 / 35 = 3.
    columns = (w + SkipWidth) / stepX;
    rows = (h + SkipHeight) / stepY;
    if (columns <= 0 || rows <= 0) return;
  }
  // Every cell lies inside the picture: the last column ends at columns * step - skip <= w.
  cellW_ = int(cw);
  cellH_ = int(ch);
  stepX_ = int(stepX);
  stepY_ = int(stepY);
  columns_ = int(columns);
  patternCount_ = int(columns * rows);
  BuildRuns();
}

bool TPictureCollectionItem::PatternOpaqueAt(int index, int px, int py) const {
  TRect src;
  if (!PatternSource(index, src) || px < 0 || py < 0 || px >= src.Width() || py >= src.Height())
    return false;
  if (!transparent_) return true;
  const std::uint32_t key = ColorToPixel(transparentColor_);
  // Same 24-bit key test the draws use, so hit tests agree with what is drawn.
  return (picture_.Pixels.Pixel(src.Left + px, src.Top + py) & 0xFFFFFFu) != key;
}

// ---- TPictureCollection -----------------------------------------------------------------

TPictureCollection::TPictureCollection() = default;

TPictureCollection::~TPictureCollection() { Clear(); }

TPictureCollectionItem& TPictureCollection::Add() {
  items_.push_back(std::make_unique<TPictureCollectionItem>(*this));
  // The new item is last, so its position is the old count.
  items_.back()->index_ = int(items_.size()) - 1;
  return *items_.back();
}

TPictureCollectionItem& TPictureCollection::Add(const std::string& name) {
  TPictureCollectionItem& item = Add();
  item.SetName(name);
  return item;
}

TPictureCollectionItem& TPictureCollection::ItemAt(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[std::size_t(index)];
}

const TPictureCollectionItem& TPictureCollection::ItemAt(int index) const {
  // Shares the non-const overload's range check and its exception.
  return const_cast<TPictureCollection*>(this)->ItemAt(index);
}

int TPictureCollection::NameBucket(const std::string& lowerName) {
  const std::size_t n = lowerName.size();
  std::size_t h = n * 16;
  // Example: "ab" gives 2 * 16 + 97 + 97 = 226. Names shorter than two characters land by length
  // alone.
  if (n >= 2) h += static_cast<unsigned char>(lowerName[n - 2]) + static_cast<unsigned char>(lowerName[0]);
  return int(h % 256);
}

void TPictureCollection::IndexName(TPictureCollectionItem& item, const std::string& name) {
  // Appending puts the item at the front of its chain, because lookups read from the back.
  buckets_[std::size_t(NameBucket(Lower(name)))].push_back(&item);
}

void TPictureCollection::UnindexName(TPictureCollectionItem& item) {
  auto& chain = buckets_[std::size_t(NameBucket(Lower(item.name_)))];
  // Erases every occurrence of the pointer in the chain of the current name.
  std::erase(chain, &item);
}

TPictureCollectionItem* TPictureCollection::TryFindByName(const std::string& name) {
  const auto& chain = buckets_[std::size_t(NameBucket(Lower(name)))];
  // Reading from the back finds the item indexed most recently; the length check skips strcasecmp
  // for names of another size.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->name_.size() == name.size() && strcasecmp((*it)->name_.c_str(), name.c_str()) == 0)
      return *it;
  return nullptr;
}

TPictureCollectionItem& TPictureCollection::FindByName(const std::string& name) {
  if (TPictureCollectionItem* item = TryFindByName(name)) return *item;
  throw EPictureCollectionError("Image '" + name + "' not found");
}

void TPictureCollection::Delete(int index) {
  ItemAt(index);  // range check
  // Destroying the item here also removes it from the name index, through its destructor.
  items_.erase(items_.begin() + index);
  // Only the items after the gap need new positions.
  for (std::size_t i = std::size_t(index); i < items_.size(); ++i) items_[i]->index_ = int(i);
}

void TPictureCollection::Clear() {
  // Last first, so no item is renumbered on the way.
  while (!items_.empty()) items_.pop_back();
}

void TPictureCollection::LoadArchive(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadArchiveFile(path);
  LoadArchiveFromMemory(bytes.data(), bytes.size());
}

void TPictureCollection::LoadArchiveFromMemory(const std::uint8_t* data, std::size_t size) {
  // Read everything first: a damaged archive leaves the current items untouched.
  TArchive archive = ReadArchive(data, size);
  Clear();
  for (TArchiveItem& in : archive.Items) {
    TPictureCollectionItem& item = Add();
    // Fields are set directly, so no BuildRuns or BuildPatterns runs per item; building happens
    // once, below.
    if (in.Name) item.SetName(*in.Name);
    if (in.PatternWidth) item.PatternWidth = *in.PatternWidth;
    if (in.PatternHeight) item.PatternHeight = *in.PatternHeight;
    if (in.SkipWidth) item.SkipWidth = *in.SkipWidth;
    if (in.SkipHeight) item.SkipHeight = *in.SkipHeight;
    if (in.SystemMemory) item.SystemMemory = *in.SystemMemory;
    if (in.Transparent) item.transparent_ = *in.Transparent;
    if (in.TransparentColor) item.transparentColor_ = *in.TransparentColor;
    if (in.Picture) item.picture_ = std::move(*in.Picture);
  }
  // An archive without a colour table keeps the current one.
  if (archive.ColorTable) ColorTable = *archive.ColorTable;
  if (DisplayReady()) {
    // The items just added are not initialised; binding again marks them all before they are
    // built.
    AttachDisplay(*display_);
    BuildAllPatterns();
  }
}

bool TPictureCollection::DisplayReady() const { return display_ && display_->Initialized(); }

void TPictureCollection::AttachDisplay(TDXDraw& display) {
  // Drops every item's patterns before a new binding.
  DetachDisplay();
  display_ = &display;
  if (!display.Initialized())
    throw EPictureCollectionError(std::string(kClassName) + " cannot be initialized");
  // Only marks items initialised; the grids are built later, by BuildAllPatterns or SetDib.
  for (auto& item : items_) item->Initialise();
}

void TPictureCollection::DetachDisplay() {
  for (auto& item : items_)
    if (item->initialised_) item->Finalise();
  display_ = nullptr;
}

void TPictureCollection::BuildAllPatterns() {
  for (auto& item : items_) item->BuildPatterns();
}

void TPictureCollection::BuildColorTable() {
  // The Windows system colours hold the first and last eight entries.
  static constexpr struct {
    int index;
    std::uint8_t r, g, b;
  } kFixed[] = {
      {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},     {3, 128, 128, 0},
      {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},   {7, 192, 192, 192},
      {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},   {251, 255, 255, 0},
      {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255}, {255, 255, 255, 255},
  };
  // Entries no palette fills stay 0.
  ColorTable.fill(0);
  std::array<bool, 256> taken{};
  int takenCount = 0;
  for (const auto& f : kFixed) {
    // Packed as 0x00RRGGBB, the form of surface pixels.
    ColorTable[std::size_t(f.index)] = (std::uint32_t(f.r) << 16) | (std::uint32_t(f.g) << 8) | f.b;
    taken[std::size_t(f.index)] = true;
    ++takenCount;
  }
  for (const auto& item : items_) {
    if (item->picture_.Empty()) continue;
    for (std::uint32_t colour : item->picture_.Palette) {
      // The top byte is masked so the same colour is not stored twice.
      colour &= 0xFFFFFFu;
      bool present = false;
      for (int i = 0; i < 256 && !present; ++i) present = taken[std::size_t(i)] && ColorTable[std::size_t(i)] == colour;
      if (present) continue;
      // Takes the lowest free entry, so palette colours fill entries 8 to 247 in the order they
      // are met.
      for (int i = 0; i < 256; ++i)
        if (!taken[std::size_t(i)]) {
          taken[std::size_t(i)] = true;
          ColorTable[std::size_t(i)] = colour;
          ++takenCount;
          break;
        }
      // At most 240 palette colours fit after the 16 fixed ones; once full, later colours are
      // dropped.
      if (takenCount == 256) break;
    }
    if (takenCount == 256) break;
  }
}

}  // namespace tw
