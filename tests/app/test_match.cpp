// Matches of two to six whole games over real loopback transports: the start, the shared world,
// catches, level ends and the results, seen from every copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "tests/app/MatchTable.h"
#include "world/Fish.h"
#include "world/Fon.h"
#include "world/Kruk.h"
#include "world/Objcts.h"
#include "world/Table.h"

namespace tw::test {
namespace {

using FishKey = std::tuple<int, int, int, int>;  // id, species, y, speed

std::vector<FishKey> LiveFish(TForm1& form) {
  std::vector<FishKey> out;
  for (int i = 0; i < form.Root().ChildCount(); ++i)
    if (auto* f = dynamic_cast<TFish*>(&form.Root().ChildAt(i)); f && !f->IsDead())
      out.emplace_back(f->Id, f->Species, f->Y, f->Speed);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<FishKey> LiveObjects(TForm1& form) {
  std::vector<FishKey> out;
  for (int i = 0; i < form.Root().ChildCount(); ++i)
    if (auto* o = dynamic_cast<TObjcts*>(&form.Root().ChildAt(i)); o && !o->IsDead())
      out.emplace_back(o->Id, o->Kind, o->Kind == 5 ? o->X : o->Y, o->Speed);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Match, EveryCopyStartsOnTheHostsBackgroundAndSeesTheSameFishAndObjects) {
  TMatchTable table(3);
  table.StartMatch();
  for (int i = 0; i < table.Size(); ++i) {
    TForm1& form = table.Game(i);
    EXPECT_EQ(form.backgroundKind, table.Game(0).backgroundKind) << i;
    EXPECT_GE(form.backgroundKind, 1);
    EXPECT_EQ(form.levelNumber, 1) << i;
    EXPECT_EQ(form.levelsLeft, 2) << i;
    EXPECT_TRUE(form.Timer5.Enabled()) << i;
    EXPECT_EQ(table.Seat(i).link.lastRequest, 0) << i;
    for (TPlayer* p : form.players)
      if (p) {
        EXPECT_EQ(p->ReadyState, 2);
      }
  }
  // Ten seconds of play: the host's spawner fills the water, the others follow its word.
  table.Run(10000);
  const auto fish = LiveFish(table.Game(0));
  ASSERT_FALSE(fish.empty());
  for (int i = 1; i < table.Size(); ++i) {
    EXPECT_EQ(LiveFish(table.Game(i)), fish) << "member " << i;
    EXPECT_EQ(LiveObjects(table.Game(i)), LiveObjects(table.Game(0))) << "member " << i;
  }
}

}  // namespace
}  // namespace tw::test
