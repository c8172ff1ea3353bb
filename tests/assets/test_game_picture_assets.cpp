// The built game pictures (Data/GameImgs.dxg) against what the game's rules need of them: every
// picture it asks for, with the patterns its animations step through, placed so that the line,
// the waves, the time bar and the catch list line up on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/DisplayBackend.h"
#include "engine/PictureCollection.h"

namespace tw {
namespace {

class GamePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    display.Initialize();
    pictures.LoadArchive(std::string(TARNWICK_BUILD_DIR) + "/Data/GameImgs.dxg");
    pictures.AttachDisplay(display);
    pictures.BuildAllPatterns();
  }

  const TPictureCollectionItem& Item(const std::string& name) { return pictures.FindByName(name); }

  // Opaque pixels of one pattern.
  static int OpaqueCount(const TPictureCollectionItem& item, int pattern) {
    int n = 0;
    for (int y = 0; y < item.CellHeight(); ++y)
      for (int x = 0; x < item.CellWidth(); ++x) n += item.PatternOpaqueAt(pattern, x, y);
    return n;
  }

  THeadlessDisplay backend;
  TDXDraw display{backend};
  TPictureCollection pictures;
};

std::vector<std::string> FishNames() {
  std::vector<std::string> names;
  for (const char* side : {"L", "R"})
    for (int s = 1; s <= 10; ++s) names.push_back(side + std::to_string(s) + "Fish");
  return names;
}

TEST_F(GamePictures, EveryPictureTheGameAsksForHasThePatternsItsRulesStepThrough) {
  struct Need {
    std::string name;
    int minPatterns, maxPatterns;
  };
  std::vector<Need> needs = {
      {"Obj1", 5, 99},      {"Obj2", 5, 99},      {"Obj3", 5, 99},     {"Obj4", 5, 99}, {"Obj5", 5, 99},
      {"Player", 1, 99},    {"Udochka", 3, 3},    {"Poplavok", 1, 99}, {"Leska", 1, 99}, {"Kruk", 1, 99},
      {"Volna", 1, 99},     {"Puzir", 1, 99},     {"Puziri", 1, 99},   {"Time1", 1, 99}, {"Time2", 2, 2},
      {"Vodorosl1", 2, 99}, {"Vodorosl2", 2, 99},
  };
  // A resting pose and at least three stroke frames of a tail beat.
  for (const std::string& fish : FishNames()) needs.push_back({fish, 4, 99});

  for (const Need& need : needs) {
    SCOPED_TRACE(need.name);
    const TPictureCollectionItem* item = pictures.TryFindByName(need.name);
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->PatternCount(), need.minPatterns);
    EXPECT_LE(item->PatternCount(), need.maxPatterns);
    EXPECT_TRUE(item->Transparent());
    for (int p = 0; p < item->PatternCount(); ++p) EXPECT_GT(OpaqueCount(*item, p), 0) << "pattern " << p;
  }
}

TEST_F(GamePictures, FishSizesSuitHowTheyAreSpawnedCaughtAndBitten) {
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    const TPictureCollectionItem& left = Item("L" + std::to_string(s) + "Fish");
    const TPictureCollectionItem& right = Item("R" + std::to_string(s) + "Fish");
    // A fish's start and box are worked out from the R picture, also when it is drawn from the L one.
    EXPECT_EQ(left.CellWidth(), right.CellWidth());
    EXPECT_EQ(left.CellHeight(), right.CellHeight());
    EXPECT_EQ(left.PatternCount(), right.PatternCount());
    // Spawn depth is Random(300 - height) + 230.
    EXPECT_LT(left.CellHeight(), 300);
  }
  // The shark bites only with the part of its box beyond its 55-pixel tail end.
  EXPECT_GT(Item("L10Fish").CellWidth(), 55 + 20);
  // The bottom fish swims at y 500 and should rest on the sea bed, above the hook's lowest reach.
  EXPECT_LE(500 + Item("L8Fish").CellHeight(), 545);
  // The treasure lies at y 490 and the hook must reach into it from above.
  EXPECT_LE(490 + Item("Obj5").CellHeight(), 545);
  EXPECT_GT(490 + Item("Obj5").CellHeight(), 525);
}

TEST_F(GamePictures, FishStrokesDifferFromTheRestingPoseAndRightHandFishMirrorTheLeft) {
  for (const std::string& name : FishNames()) {
    SCOPED_TRACE(name);
    const TPictureCollectionItem& fish = Item(name);
    for (int p = 1; p < fish.PatternCount(); ++p) {
      int changed = 0;
      for (int y = 0; y < fish.CellHeight(); ++y)
        for (int x = 0; x < fish.CellWidth(); ++x)
          changed += fish.PatternOpaqueAt(p, x, y) != fish.PatternOpaqueAt(0, x, y);
      EXPECT_GT(changed, 0) << "stroke pattern " << p << " is a copy of the resting pose";
    }
  }
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    const TPictureCollectionItem& left = Item("L" + std::to_string(s) + "Fish");
    const TPictureCollectionItem& right = Item("R" + std::to_string(s) + "Fish");
    const int w = left.CellWidth(), h = left.CellHeight();
    int agree = 0, asFacing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        agree += left.PatternOpaqueAt(0, x, y) == right.PatternOpaqueAt(0, w - 1 - x, y);
        asFacing += left.PatternOpaqueAt(0, x, y) == right.PatternOpaqueAt(0, x, y);
      }
    EXPECT_GE(agree, w * h * 98 / 100);
    EXPECT_LT(asFacing, agree);
  }
}

TEST_F(GamePictures, CatchListIconsSitAtPositions21To30AndFitTheirSlots) {
  struct Slot {
    int x, y;
  };
  const Slot slots[10] = {{99, 5}, {169, 3}, {235, 10}, {282, 8}, {346, 10},
                          {396, 5}, {482, 5}, {524, 8},  {588, 3}, {706, 12}};
  const int countRowY = 40;  // the remaining count is written under each icon from here
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    const TPictureCollectionItem& icon = pictures.ItemAt(20 + s);
    EXPECT_EQ(icon.Name(), "ToDoFish" + std::to_string(s));
    const Slot& at = slots[s - 1];
    const int nextX = s < 10 ? slots[s].x : 800;
    EXPECT_LE(at.x + icon.CellWidth(), nextX);
    EXPECT_LE(at.y + icon.CellHeight(), countRowY);
    EXPECT_GT(OpaqueCount(icon, 0), icon.CellWidth() * icon.CellHeight() / 4);
  }
  // The fish pictures themselves keep the first twenty places.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pictures.ItemAt(i).Name(), FishNames()[i]);
}

TEST_F(GamePictures, TheLineRunsInOneColumnFromRodTipToHook) {
  // Float, line and hook hang at the boat's x, the rod 7 pixels right of it.
  const int column = 8;
  const TPictureCollectionItem& rod = Item("Udochka");
  for (int p = 0; p < rod.PatternCount(); ++p)
    EXPECT_TRUE(rod.PatternOpaqueAt(p, column - 7, rod.CellHeight() - 1)) << "rod pattern " << p;
  // The rod's bottom row meets the float's top row (rod y 117, float y 171).
  EXPECT_EQ(117 + rod.CellHeight(), 171);

  const TPictureCollectionItem& floatItem = Item("Poplavok");
  EXPECT_TRUE(floatItem.PatternOpaqueAt(0, column, 0));
  EXPECT_TRUE(floatItem.PatternOpaqueAt(0, column, floatItem.CellHeight() - 1));

  // The line is stretched over its whole pattern: only its line column may be drawn.
  const TPictureCollectionItem& line = Item("Leska");
  for (int x = 0; x < line.CellWidth(); ++x)
    for (int y = 0; y < line.CellHeight(); ++y) EXPECT_EQ(line.PatternOpaqueAt(0, x, y), x == column) << x;

  const TPictureCollectionItem& hook = Item("Kruk");
  EXPECT_TRUE(hook.PatternOpaqueAt(0, column, 0));
  // The point the shark's bite test aims at: x + 3, y + 14 .. 17.
  bool point = false;
  for (int y = 14; y <= 17; ++y) point = point || hook.PatternOpaqueAt(0, 3, y);
  EXPECT_TRUE(point);
}

TEST_F(GamePictures, TheWaveBandCoversTheScreenWhereverItHasSlid) {
  const TPictureCollectionItem& waves = Item("Volna");
  // It slides from x -1 to x -100 and must still reach the right edge.
  ASSERT_GE(waves.CellWidth(), 900);
  const int waterRow = waves.CellHeight() / 2;
  int gaps = 0;
  for (int x = 0; x < 900; ++x) gaps += !waves.PatternOpaqueAt(0, x, waterRow);
  EXPECT_EQ(gaps, 0);
}

TEST_F(GamePictures, TheTimeBarShowsThroughItsFrame) {
  const TPictureCollectionItem& frame = Item("Time1");
  const TPictureCollectionItem& bar = Item("Time2");
  const int full = 429;  // the bar's width at full time, from the frame's left edge
  ASSERT_GE(frame.CellWidth(), full);
  EXPECT_LE(bar.CellHeight(), frame.CellHeight());
  const int mid = frame.CellHeight() / 2;
  int hidden = 0;
  for (int x = 4; x < full - 2; ++x) hidden += frame.PatternOpaqueAt(0, x, mid);
  EXPECT_EQ(hidden, 0);
  // The ends of the bar are under the frame's borders, so the bar never pokes out.
  EXPECT_TRUE(frame.PatternOpaqueAt(0, 0, mid));
  EXPECT_TRUE(frame.PatternOpaqueAt(0, full, mid));
  // Normal and alarm patterns look different.
  TSurface normal(bar.CellWidth(), bar.CellHeight()), alarm(bar.CellWidth(), bar.CellHeight());
  bar.DrawPattern(normal, 0, 0, 0);
  bar.DrawPattern(alarm, 0, 0, 1);
  int differ = 0;
  for (int y = 0; y < bar.CellHeight(); ++y) differ += normal.Pixel(0, y) != alarm.Pixel(0, y);
  EXPECT_EQ(differ, bar.CellHeight());
}

}  // namespace
}  // namespace tw
