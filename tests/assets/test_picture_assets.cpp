// The picture pipeline and the built menu pictures (Data/MenuImgs.dxg).
//
// The menu archive is read back through the game's own reader and held against what the screens
// need of it: every picture they ask for, with its patterns, placed where the screens put it so it
// stays on screen, sits on its panel and lies under the pointer region that selects it. The packer
// is checked on its colour keying and, end to end, on a small manifest of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/PictureCollection.h"
#include "tools/dxgpack/ColourKey.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct Box {
  int left, top, right, bottom;
  int Area() const { return right > left && bottom > top ? (right - left) * (bottom - top) : 0; }
};

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

class Pictures {
 public:
  explicit Pictures(const std::string& path) {
    display.Initialize();
    list.LoadArchive(path);
    list.AttachDisplay(display);
    list.BuildAllPatterns();
  }
  THeadlessDisplay backend;
  TDXDraw display{backend};
  TPictureCollection list;
};

class MenuPictures : public ::testing::Test {
 protected:
  Pictures pictures{std::string(TARNWICK_BUILD_DIR) + "/Data/MenuImgs.dxg"};
  TPictureCollectionItem& Item(const std::string& name) { return pictures.list.FindByName(name); }
  Box At(const std::string& name, int x, int y) {
    const TPictureCollectionItem& item = Item(name);
    return {x, y, x + item.CellWidth(), y + item.CellHeight()};
  }
};

// Where a screen places a picture, and the pointer region (exclusive bounds as the handlers test
// them, in window coordinates) that selects it; an empty region when nothing points at it.
struct Placement {
  const char* name;
  int patterns;
  int x, y;
  Box region;
};

const Placement kPlacements[] = {
    // main menu: slot 7 at the top, then 1 to 6
    {"MP", 1, 261, 177, {}}, {"Start", 1, 261, 228, {}}, {"Opt", 1, 261, 272, {}}, {"HScores", 1, 261, 322, {}},
    {"Help", 1, 261, 370, {}}, {"Visit", 1, 261, 419, {}}, {"Exit", 1, 261, 468, {}},
    // options (the two On/Off pictures serve both rows)
    {"FonOpt", 1, 33, 128, {}},
    {"Win", 1, 301, 230, {303, 229, 390, 248}}, {"Full", 1, 447, 230, {448, 229, 590, 248}},
    {"On", 1, 301, 278, {303, 277, 335, 296}}, {"Off", 1, 391, 278, {393, 277, 434, 296}},
    {"On", 1, 301, 326, {303, 325, 335, 344}}, {"Off", 1, 391, 326, {393, 325, 434, 344}},
    {"OptBack", 1, 41, 465, {42, 464, 145, 488}},
    // high scores and help
    {"FonHScr", 1, 33, 129, {}}, {"Clear", 1, 40, 465, {40, 466, 222, 484}},
    {"World", 1, 372, 465, {372, 466, 634, 484}}, {"HScrBack", 1, 41, 505, {41, 505, 145, 529}},
    {"FonHelp", 1, 32, 128, {}}, {"Previos", 1, 40, 465, {40, 466, 132, 482}},
    {"Next", 1, 569, 465, {569, 466, 620, 482}},
    {"Hlp1", 1, 34, 174, {}}, {"Hlp2", 1, 34, 174, {}}, {"Hlp3", 1, 34, 174, {}}, {"Hlp4", 1, 34, 174, {}},
    {"Hlp5", 1, 34, 174, {}}, {"Hlp6", 1, 34, 174, {}}, {"Hlp7", 1, 34, 174, {}},
    // lobby and match room
    {"FonMP", 1, 33, 129, {}}, {"BJoin", 1, 50, 233, {}}, {"BCreate", 1, 50, 186, {}},
    {"BUpdate", 1, 322, 459, {}}, {"BDirect", 1, 648, 457, {}}, {"HScrBack", 1, 42, 505, {}},
    {"FonMP2", 1, 33, 129, {}}, {"BStart", 1, 51, 185, {}}, {"BReady", 1, 51, 235, {}},
    {"BRndCnt", 1, 321, 456, {}},
    // question box at both of its places, the check box (unticked, ticked), results, title, logo
    {"Qtns", 1, 220, 120, {}}, {"Qtns", 1, 200, 187, {}}, {"Chk", 2, 376, 365, {377, 379, 398, 400}},
    {"Table", 1, 30, 90, {}}, {"NewName", 1, 110, 33, {}}, {"NewLogo", 1, 593, 535, {}},
};

TEST_F(MenuPictures, EveryPictureTheScreensAskForFitsWhereTheyPutIt) {
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.name);
    TPictureCollectionItem* item = pictures.list.TryFindByName(p.name);
    ASSERT_NE(item, nullptr) << "missing from MenuImgs.dxg";
    EXPECT_EQ(item->PatternCount(), p.patterns);
    EXPECT_TRUE(item->Transparent());
    const Box box = At(p.name, p.x, p.y);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 800);
    EXPECT_LE(box.bottom, 600);
    if (p.region.Area() > 0) {
      // The region lies over the picture, and what the picture shows lies under the region
      // (give or take its outline).
      EXPECT_GE(Intersect(box, p.region).Area() * 10, p.region.Area() * 9);
      const Box near{p.region.left - 3, p.region.top - 3, p.region.right + 3, p.region.bottom + 3};
      int shown = 0, inside = 0;
      for (int y = 0; y < item->CellHeight(); ++y)
        for (int x = 0; x < item->CellWidth(); ++x)
          if (item->PatternOpaqueAt(0, x, y)) {
            ++shown;
            inside += Intersect(near, {p.x + x, p.y + y, p.x + x + 1, p.y + y + 1}).Area();
          }
      EXPECT_GE(inside * 10, shown * 9);
    }
  }
}

TEST_F(MenuPictures, BackgroundsAreTheFirstFourItemsAndFillTheScreen) {
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    const TPictureCollectionItem& item = pictures.list.ItemAt(position);
    EXPECT_EQ(item.CellWidth(), 800);
    EXPECT_EQ(item.CellHeight(), 600);
    EXPECT_EQ(item.PatternCount(), 1);
    EXPECT_FALSE(item.Transparent());
  }
  // The three game backgrounds are three different places.
  const auto& a = pictures.list.ItemAt(1).Picture();
  const auto& b = pictures.list.ItemAt(2).Picture();
  const auto& c = pictures.list.ItemAt(3).Picture();
  EXPECT_NE(a.Pixel(400, 120), b.Pixel(400, 120));
  EXPECT_NE(b.Pixel(400, 120), c.Pixel(400, 120));
}

TEST_F(MenuPictures, ButtonsSitOnTheirPanelsAndMenuSignsDoNotOverlap) {
  struct OnPanel {
    const char* panel;
    int px, py;
    std::vector<Placement> buttons;
  };
  const OnPanel screens[] = {
      {"FonOpt", 33, 128, {{"Win", 1, 301, 230, {}}, {"Full", 1, 447, 230, {}}, {"On", 1, 301, 326, {}},
                           {"Off", 1, 391, 326, {}}, {"OptBack", 1, 41, 465, {}}}},
      {"FonHScr", 33, 129, {{"Clear", 1, 40, 465, {}}, {"World", 1, 372, 465, {}}, {"HScrBack", 1, 41, 505, {}}}},
      {"FonHelp", 32, 128, {{"Previos", 1, 40, 465, {}}, {"Next", 1, 569, 465, {}}, {"HScrBack", 1, 41, 505, {}},
                            {"Hlp1", 1, 34, 174, {}}}},
      {"FonMP", 33, 129, {{"BJoin", 1, 50, 233, {}}, {"BCreate", 1, 50, 186, {}}, {"BUpdate", 1, 322, 459, {}},
                          {"BDirect", 1, 648, 457, {}}, {"HScrBack", 1, 42, 505, {}}}},
      {"FonMP2", 33, 129, {{"BStart", 1, 51, 185, {}}, {"BReady", 1, 51, 235, {}}, {"BRndCnt", 1, 321, 456, {}},
                           {"HScrBack", 1, 42, 505, {}}}},
  };
  for (const OnPanel& s : screens) {
    const Box panel = At(s.panel, s.px, s.py);
    for (const Placement& b : s.buttons) {
      SCOPED_TRACE(std::string(s.panel) + " / " + b.name);
      const Box box = At(b.name, b.x, b.y);
      EXPECT_EQ(Intersect(panel, box).Area(), box.Area());
    }
  }
  // The lobby's session rows are framed out to x 780: its panel reaches past them.
  EXPECT_GE(At("FonMP", 33, 129).right, 782);
  // Top to bottom on the main menu: MP, Start, Opt, HScores, Help, Visit, Exit.
  const Placement menu[] = {{"MP", 1, 261, 177, {}},      {"Start", 1, 261, 228, {}}, {"Opt", 1, 261, 272, {}},
                            {"HScores", 1, 261, 322, {}}, {"Help", 1, 261, 370, {}},  {"Visit", 1, 261, 419, {}},
                            {"Exit", 1, 261, 468, {}}};
  for (int i = 0; i + 1 < 7; ++i) EXPECT_LE(At(menu[i].name, 261, menu[i].y).bottom, menu[i + 1].y) << menu[i].name;
}

TEST_F(MenuPictures, CheckBoxShowsItsStateAndHelpPagesAreDistinct) {
  const TPictureCollectionItem& chk = Item("Chk");
  int differing = 0;
  for (int y = 0; y < chk.CellHeight(); ++y)
    for (int x = 0; x < chk.CellWidth(); ++x)
      differing += chk.Picture().Pixel(x, y) != chk.Picture().Pixel(x + chk.CellWidth(), y);
  EXPECT_GT(differing, 20) << "ticked and unticked look alike";
  // The box itself lies in the part of the pattern the pointer test expects (x 377..398, y 379..400).
  EXPECT_TRUE(chk.PatternOpaqueAt(0, 388 - 376, 390 - 365));
  EXPECT_FALSE(chk.PatternOpaqueAt(0, 388 - 376, 2));

  for (int a = 1; a <= 7; ++a)
    for (int b = a + 1; b <= 7; ++b) {
      const TSurface& pa = Item("Hlp" + std::to_string(a)).Picture();
      const TSurface& pb = Item("Hlp" + std::to_string(b)).Picture();
      ASSERT_EQ(pa.Width(), pb.Width());
      EXPECT_FALSE(std::equal(pa.Pixels(), pa.Pixels() + pa.Width() * pa.Height(), pb.Pixels()))
          << "Hlp" << a << " and Hlp" << b;
    }
}

// ------------------------------------------------------------------ the packer

TEST(ColourKey, SoftEdgesBecomeKeyOrDarkRimAndOpaqueKeyColourSurvives) {
  constexpr std::uint32_t kMagenta = 0xFF00FF;
  struct Case {
    const char* what;
    std::uint32_t argb;  // premultiplied, as cairo gives it
    bool transparent;
    std::uint32_t key, expected;
  };
  const Case cases[] = {
      {"clear pixel", 0x00000000, true, kMagenta, kMagenta},
      {"just under half opacity", 0x7F7F7F7F, true, kMagenta, kMagenta},
      {"half-covered white edge: a darker rim, not white", 0x80808080, true, kMagenta, 0xAFAFAF},
      {"opaque pixel keeps its colour", 0xFF336699, true, kMagenta, 0x336699},
      {"opaque magenta would vanish: nudged", 0xFFFF00FF, true, kMagenta, 0xFF00FE},
      {"opaque black under a black key: nudged up", 0xFF000000, true, 0x000000, 0x000001},
      {"opaque picture: laid over black, never keyed", 0x80808080, false, kMagenta, 0x808080},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dxgpack::KeyedPixel(c.argb, c.transparent, c.key), c.expected) << c.what;
}

class Packer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(TARNWICK_BUILD_DIR) / "test-dxgpack" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Two 10 x 10 patterns: a magenta square with a clear border, and a white disc.
    Write("two.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
          "<rect x='2' y='2' width='6' height='6' fill='#FF00FF'/>"
          "<circle cx='15' cy='5' r='4' fill='#FFFFFF'/></svg>");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  int Pack(const std::string& manifest) {
    Write("manifest.txt", manifest);
    auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    const std::string command = quoted(fs::path(TARNWICK_BUILD_DIR) / "dxgpack") + " --manifest " +
                                quoted(dir / "manifest.txt") + " --out " + quoted(dir / "out.dxg") + " 2>" +
                                quoted(dir / "errors.txt");
    return std::system(command.c_str());
  }
  fs::path dir;
};

TEST_F(Packer, PacksPatternsInGridOrderWithTheirColourKey) {
  ASSERT_EQ(Pack("# test\n\nFirst two.svg 10 10 0 0 1 #FF00FF\nSecond two.svg 0 0 0 0 0 #000000 bits=32\n"), 0);
  Pictures p((dir / "out.dxg").string());
  ASSERT_EQ(p.list.Count(), 2);
  const TPictureCollectionItem& first = p.list.ItemAt(0);
  EXPECT_EQ(first.Name(), "First");
  EXPECT_EQ(first.PatternCount(), 2);
  EXPECT_EQ(first.TransparentColor(), RGB(255, 0, 255));
  EXPECT_FALSE(first.PatternOpaqueAt(0, 0, 0));  // clear border
  EXPECT_TRUE(first.PatternOpaqueAt(0, 5, 5));   // the magenta square, nudged off the key
  EXPECT_TRUE(first.PatternOpaqueAt(1, 5, 5));   // the disc is pattern 1
  EXPECT_EQ(first.Picture().Pixel(15, 5), 0xFFFFFFu);
  EXPECT_FALSE(p.list.ItemAt(1).Transparent());
  EXPECT_EQ(p.list.ItemAt(1).CellWidth(), 20);
}

TEST_F(Packer, RefusesABadManifestAndLeavesNoArchive) {
  const std::string bad[] = {
      "Grid two.svg 8 10 0 0 1 #FF00FF\n",         // 20 is not a whole number of 8-wide patterns
      "Missing nothere.svg 0 0 0 0 1 #FF00FF\n",   // no such picture
      "Short two.svg 10 10 0 0 1\n",               // no key colour
      "Key two.svg 10 10 0 0 1 FF00FF\n",          // key without '#'
      "Same two.svg 0 0 0 0 1 #FF00FF\nsame two.svg 0 0 0 0 1 #FF00FF\n",  // names clash, case aside
  };
  for (const std::string& manifest : bad) {
    SCOPED_TRACE(manifest);
    EXPECT_NE(Pack(manifest), 0);
    EXPECT_FALSE(fs::exists(dir / "out.dxg"));
    std::ifstream errors(dir / "errors.txt");
    const std::string message((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("dxgpack:"), std::string::npos) << "no reason given";
  }
}

}  // namespace
}  // namespace tw
