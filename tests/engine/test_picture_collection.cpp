// The picture collection: lookup by name, positions, pattern layouts, the display lifecycle
// through the image list, and the colour table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ArchiveWriter.h"
#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/ImageList.h"
#include "engine/PictureCollection.h"

namespace tw {
namespace {

// A w × h surface with every pixel set to pixel.
TSurface Filled(int w, int h, std::uint32_t pixel) {
  TSurface s(w, h);
  s.FillSurface(pixel);
  return s;
}

// Returns what() of the std::exception the call throws, or "no error", so messages can be compared
// as strings.
std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// Lookup ignores case. Among equal names the item added later is found, so "fish" finds second.
TEST(PictureCollection, FindByNameIgnoresCaseAndFindsTheLastNamed) {
  TPictureCollection c;
  TPictureCollectionItem& puzir = c.Add("Puzir");
  TPictureCollectionItem& first = c.Add("Fish");
  TPictureCollectionItem& second = c.Add("FISH");
  TPictureCollectionItem& other = c.Add("Kruk");
  EXPECT_EQ(&c.FindByName("puzir"), &puzir);
  EXPECT_EQ(&c.FindByName("fish"), &second);
  // Naming again to another value puts an item in front; the same value changes nothing.
  first.SetName("fish");
  EXPECT_EQ(&c.FindByName("Fish"), &first);
  second.SetName("FISH");
  EXPECT_EQ(&c.FindByName("Fish"), &first);
  other.SetName("Fish");
  EXPECT_EQ(&c.FindByName("fISH"), &other);
  // Kruk's only item was renamed, so the name no longer exists.
  EXPECT_EQ(ErrorOf([&] { c.FindByName("Kruk"); }), "Image 'Kruk' not found");
  EXPECT_EQ(ErrorOf([&] { c.FindByName(""); }), "Image '' not found");
}

TEST(PictureCollection, DeletingKeepsPositionsAndLookupRight) {
  TPictureCollection c;
  c.Add("A");
  c.Add("B");
  TPictureCollectionItem& last = c.Add("C");
  // A second B renamed to D. Delete(1) removes the first B.
  c.Add("B").SetName("D");
  c.Delete(1);
  // Items after the deleted one move down: C from 2 to 1, D from 3 to 2.
  EXPECT_EQ(last.Index(), 1);
  EXPECT_EQ(&c.ItemAt(1), &last);
  EXPECT_EQ(c.TryFindByName("b"), nullptr);
  EXPECT_EQ(c.FindByName("d").Index(), 2);
}

TEST(PictureCollection, ItemAtOutOfRangeIsTheListIndexError) {
  TPictureCollection c;
  c.Add("A");
  EXPECT_EQ(&c.ItemAt(0), &c.FindByName("A"));
  EXPECT_THROW(c.ItemAt(1), std::out_of_range);
  // The message carries the requested index, including a negative one.
  EXPECT_EQ(ErrorOf([&] { c.ItemAt(3); }), "List index out of bounds (3)");
  EXPECT_EQ(ErrorOf([&] { c.ItemAt(-1); }), "List index out of bounds (-1)");
}

class DisplayFixture : public ::testing::Test {
 protected:
  THeadlessDisplay backend;
  // draw is built from backend, so backend is declared first.
  TDXDraw draw{backend};
};

using PatternLayout = DisplayFixture;

// Before building, PatternTotal can differ from the built count, as in the 102-wide case. The
// built count covers only patterns that fit. With a step of 4 − 2 = 2 on width 10, starts 0, 2, 4
// and 6 fit, while 8 would end at 12, giving four. With a step of 30 + 5 on width 100, starts 0,
// 35 and 70 fit.
TEST_F(PatternLayout, CountsAndRectanglesOfLayouts) {
  const struct {
    const char* name;
    int w, h, pw, ph, sw, sh;
    int totalBefore, count;
    TRect last;
  } cases[] = {
      {"no pattern size: the whole picture", 50, 20, 0, 0, 0, 0, 1, 1, {0, 0, 50, 20}},
      {"whole picture even with gaps", 50, 20, 50, 20, 3, 3, 1, 1, {0, 0, 50, 20}},
      {"100 wide, 30 + 5: three columns", 100, 10, 30, 0, 5, 0, 3, 3, {70, 0, 100, 10}},
      {"102 wide, 30 + 5: the early count is two", 102, 10, 30, 0, 5, 0, 2, 3, {70, 0, 100, 10}},
      {"grid numbered row by row", 64, 64, 16, 32, 0, 0, 8, 8, {48, 32, 64, 64}},
      {"gaps below rows", 10, 25, 0, 5, 0, 5, 3, 3, {0, 20, 10, 25}},
      {"pattern wider than the picture", 10, 10, 20, 0, 0, 0, 0, 0, {}},
      {"gap that cancels the step", 10, 10, 5, 0, -5, 0, 0, 0, {}},
      {"gap that overlaps patterns", 10, 4, 4, 0, -2, 0, 5, 4, {6, 0, 10, 4}},
  };
  draw.Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPictureCollection collection;
    TPictureCollectionItem& item = collection.Add("P");
    item.SetPicture(Filled(c.w, c.h, 0x808080));
    item.PatternWidth = c.pw;
    item.PatternHeight = c.ph;
    item.SkipWidth = c.sw;
    item.SkipHeight = c.sh;
    // Checked with no display attached yet.
    EXPECT_EQ(item.PatternTotal(), c.totalBefore);
    collection.AttachDisplay(draw);
    item.BuildPatterns();
    EXPECT_EQ(item.PatternCount(), c.count);
    if (c.count > 0) EXPECT_EQ(item.PatternTotal(), c.count);
    // With no patterns this asks for index −1. Any index out of range gives an empty TRect.
    EXPECT_EQ(item.PatternRect(c.count - 1), c.last);
    EXPECT_EQ(item.PatternRect(c.count), TRect{});
  }
}

TEST_F(PatternLayout, GridPositionsRowByRow) {
  draw.Initialize();
  TPictureCollection c;
  c.AttachDisplay(draw);
  TPictureCollectionItem& item = c.Add("Grid");
  item.PatternWidth = 4;
  item.PatternHeight = 3;
  item.SkipWidth = 1;
  item.SkipHeight = 2;
  item.SetPicture(Filled(14, 8, 1));
  ASSERT_EQ(item.PatternCount(), 6);  // (14 + 1) / 5 columns, (8 + 2) / 5 rows
  EXPECT_EQ(item.CellWidth(), 4);
  EXPECT_EQ(item.CellHeight(), 3);
  // Pattern 2 is the third column of the first row: x = 2 × 5 = 10.
  EXPECT_EQ(item.PatternRect(2), (TRect{10, 0, 14, 3}));
  // Pattern 4 is row 1, column 1: x = 5, y = 3 + 2 = 5.
  EXPECT_EQ(item.PatternRect(4), (TRect{5, 5, 9, 8}));
}

TEST_F(DisplayFixture, AttachingToAClosedDisplayFails) {
  TPictureCollection c;
  c.Add("A").SetPicture(Filled(2, 2, 1));
  // draw was never initialised here, so attaching throws. The item then stays unbuilt, even after
  // BuildPatterns.
  EXPECT_EQ(ErrorOf([&] { c.AttachDisplay(draw); }), "TPictureCollection cannot be initialized");
  EXPECT_FALSE(c.ItemAt(0).Initialised());
  c.ItemAt(0).BuildPatterns();
  EXPECT_EQ(c.ItemAt(0).PatternCount(), 0);
}

using ImageList = DisplayFixture;

TEST_F(ImageList, PatternsFollowTheDisplay) {
  // The list follows draw, so its items build patterns when draw initialises and drop them at
  // Finalize.
  TDXImageList list(draw);
  TPictureCollectionItem& item = list.Items.Add("Fish");
  item.PatternWidth = 2;
  item.SetPicture(Filled(6, 2, 0xFF0000));
  EXPECT_FALSE(item.Initialised());
  EXPECT_EQ(item.PatternCount(), 0);

  draw.Initialize();
  EXPECT_TRUE(item.Initialised());
  EXPECT_EQ(item.PatternCount(), 3);

  draw.Finalize();  // e.g. switching to full screen
  EXPECT_FALSE(item.Initialised());
  EXPECT_EQ(item.PatternCount(), 0);
  TSurface dest(4, 4);
  item.DrawPattern(dest, 0, 0, 0);
  // The pixel keeps its starting value of 0, so an unbuilt item draws nothing.
  EXPECT_EQ(dest.Pixel(0, 0), 0u);

  draw.Initialize();
  // Items and their names survive the Finalize and Initialize cycle.
  EXPECT_EQ(&list.Items.FindByName("fish"), &item);
  EXPECT_EQ(item.PatternCount(), 3);
  item.DrawPattern(dest, 0, 0, 0);
  EXPECT_EQ(dest.Pixel(0, 0), 0xFF0000u);

  // Lost surfaces come back through a restore, which rebuilds the patterns.
  item.PatternWidth = 3;
  backend.lost = true;
  EXPECT_TRUE(draw.ReadyToDraw());
  EXPECT_EQ(item.PatternCount(), 2);
}

TEST_F(ImageList, BindingToAnOpenDisplayBuildsAtOnceAndArchivesLoadBuilt) {
  draw.Initialize();
  TDXImageList list;
  list.Items.Add("A").SetPicture(Filled(3, 3, 5));
  // The display is already initialised, so binding builds the existing item at once.
  list.SetDXDraw(&draw);
  EXPECT_EQ(list.Items.ItemAt(0).PatternCount(), 1);

  const auto bytes = EncodeDxgArchive({{.name = "B", .patternWidth = 1, .picture = Filled(3, 1, 9)}});
  // The load replaces the earlier item (Count becomes 1). B is built at once because the display
  // is bound: 3 wide at pattern width 1 gives 3.
  list.Items.LoadArchiveFromMemory(bytes.data(), bytes.size());
  ASSERT_EQ(list.Items.Count(), 1);
  EXPECT_TRUE(list.Items.FindByName("b").Initialised());
  EXPECT_EQ(list.Items.FindByName("b").PatternCount(), 3);
}

TEST(ImageListLifetime, EitherSideMayGoFirst) {
  THeadlessDisplay backend;
  auto list = std::make_unique<TDXImageList>();
  {
    TDXDraw draw(backend);
    draw.Initialize();
    list->SetDXDraw(&draw);
    list->Items.Add("A").SetPicture(Filled(2, 2, 1));
    list->Items.BuildAllPatterns();
  }  // display gone first: the list lets go of it
  // When the display is destroyed, the list drops its pointer and the items lose their patterns.
  EXPECT_EQ(list->DXDraw(), nullptr);
  EXPECT_FALSE(list->Items.ItemAt(0).Initialised());

  TDXDraw draw(backend);
  list->SetDXDraw(&draw);
  list.reset();    // list gone first: it no longer listens
  draw.Initialize();  // would reach a destroyed list if it still did
  EXPECT_TRUE(draw.Initialized());
}

// Entries 0–7 and 249–255 hold fixed colours. From entry 8, palette colours follow in item order,
// skipping any colour already present. Deep has no palette and adds nothing. Of Second's palette,
// only 0x778899 is new, so entry 11 stays 0.
TEST(ColorTable, FixedColoursThenPaletteColoursInOrder) {
  TPictureCollection c;
  TDib indexed;
  indexed.Pixels = Filled(1, 1, 0);
  indexed.BitCount = 8;
  indexed.Palette.assign(256, 0);
  indexed.Palette[0] = 0x112233;
  indexed.Palette[1] = 0xFFFFFF;  // already a fixed colour
  indexed.Palette[2] = 0x112233;  // already taken
  indexed.Palette[3] = 0x445566;
  c.Add("Indexed").SetDib(indexed);
  c.Add("Deep").SetPicture(Filled(2, 2, 0xABCDEF));  // no colour table of its own
  TDib second = indexed;
  second.Palette[0] = 0x778899;
  c.Add("Second").SetDib(second);
  c.BuildColorTable();

  EXPECT_EQ(c.ColorTable[0], 0x000000u);
  EXPECT_EQ(c.ColorTable[1], 0x800000u);  // red 128
  EXPECT_EQ(c.ColorTable[4], 0x000080u);  // blue 128
  EXPECT_EQ(c.ColorTable[7], 0xC0C0C0u);
  EXPECT_EQ(c.ColorTable[249], 0xFF0000u);
  EXPECT_EQ(c.ColorTable[255], 0xFFFFFFu);
  EXPECT_EQ(c.ColorTable[8], 0x112233u);
  EXPECT_EQ(c.ColorTable[9], 0x445566u);
  EXPECT_EQ(c.ColorTable[10], 0x778899u);
  EXPECT_EQ(c.ColorTable[11], 0u);
}

// Entries 8 to 247 are the 240 free slots. The first item's 256 colours fill them all, so none of
// the second item's colours get in.
TEST(ColorTable, StopsWhenFull) {
  TPictureCollection c;
  for (int item = 0; item < 2; ++item) {
    TDib dib;
    dib.Pixels = Filled(1, 1, 0);
    dib.BitCount = 8;
    for (int i = 0; i < 256; ++i) dib.Palette.push_back(std::uint32_t(0x010000 * (item + 1) + i));
    c.Add().SetDib(dib);
  }
  c.BuildColorTable();
  EXPECT_EQ(c.ColorTable[8], 0x010000u);
  EXPECT_EQ(c.ColorTable[247], 0x010000u + 239);  // 240 free entries, all from the first item
}

}  // namespace
}  // namespace tw
