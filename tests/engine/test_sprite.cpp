// The sprite tree: ownership, deferred death, depth order, culling and collision search.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/SpriteEngine.h"

namespace tw {
namespace {

// A sprite that writes what happens to it into a shared log.
class TLogSprite : public TSprite {
 public:
  // The base constructor attaches the sprite to its parent before the box is set, so a child's X
  // and Y are relative to that parent.
  TLogSprite(TSprite& parent, std::string name, std::vector<std::string>* log, int x = 0, int y = 0,
             int w = 10, int h = 10)
      : TSprite(parent), name(std::move(name)), log(log) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
  }
  // The log outlives the engine in every test, so destructors can record the order in which
  // sprites are torn down.
  ~TLogSprite() override { log->push_back("~" + name); }

  void Advance(int moveCount) override {
    log->push_back("move " + name + " " + std::to_string(moveCount));
    if (onAdvance) onAdvance();
  }
  void Render() override { log->push_back("draw " + name); }
  // The cast relies on every sprite in these trees being a TLogSprite.
  void HandleCollision(TSprite& other, bool& done) override {
    log->push_back("hit " + name + ">" + static_cast<TLogSprite&>(other).name);
    if (onHit) onHit(other, done);
  }
  // Lets a target turn down a hit even when the boxes overlap.
  bool AcceptsCollision(const TSprite& other) const override { return accepts; }

  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onAdvance;
  std::function<void(TSprite&, bool&)> onHit;
  bool accepts = true;
};

// The engine is declared last so that it is destroyed first, while the log that the sprite
// destructors write to still exists.
class SpriteTree : public ::testing::Test {
 protected:
  void SetUp() override { engine.SetTarget(&surface); }

  TLogSprite& Add(TSprite& parent, const std::string& name, int x = 0, int y = 0, int w = 10, int h = 10) {
    return Spawn<TLogSprite>(parent, name, &log, x, y, w, h);
  }
  // Clears the log first, so the result holds only the renders of this one DrawAll.
  std::vector<std::string> Draws() {
    log.clear();
    engine.DrawAll();
    return log;
  }
  static std::vector<std::string> Names(const std::vector<TSprite*>& list) {
    std::vector<std::string> names;
    for (TSprite* s : list) names.push_back(static_cast<TLogSprite*>(s)->name);
    return names;
  }

  std::vector<std::string> log;
  TSurface surface{800, 600};
  TSpriteEngine engine;
};

using Log = std::vector<std::string>;

TEST_F(SpriteTree, EqualDepthsDrawNewestFirstAndDepthsAscend) {
  Add(engine, "a");
  Add(engine, "b");
  Add(engine, "c").SetZ(5);
  Add(engine, "d").SetZ(-1);
  Add(engine, "e");
  // Traced: d (depth -1) comes first. The depth-0 sprites follow newest first (e, b, a), and c
  // (depth 5) comes last. DrawAll renders in the same order.
  EXPECT_EQ(Names(engine.DepthList()), (Log{"d", "e", "b", "a", "c"}));
  EXPECT_EQ(Draws(), (Log{"draw d", "draw e", "draw b", "draw a", "draw c"}));
}

TEST_F(SpriteTree, SetZToSameValueKeepsPlaceAndRoundTripGoesUnderEqualSiblings) {
  TLogSprite& a = Add(engine, "a");
  Add(engine, "b");
  Add(engine, "c");
  ASSERT_EQ(Names(engine.DepthList()), (Log{"c", "b", "a"}));
  // Setting the depth a sprite already has leaves it where it is.
  a.SetZ(0);
  EXPECT_EQ(Names(engine.DepthList()), (Log{"c", "b", "a"}));
  a.SetZ(7);
  EXPECT_EQ(Names(engine.DepthList()), (Log{"c", "b", "a"}));
  // Leaving depth 0 and coming back puts a at the front of the depth-0 group, drawn beneath its
  // equal siblings, as a newly added sprite would be.
  a.SetZ(0);
  EXPECT_EQ(Names(engine.DepthList()), (Log{"a", "c", "b"}));
  EXPECT_EQ(a.Z(), 0);
  // Creation order is untouched by depth.
  EXPECT_EQ(&engine.ChildAt(0), &a);
}

TEST_F(SpriteTree, MoveAllSkipsSpritesThatCannotMoveAndTheirChildren) {
  TLogSprite& held = Add(engine, "held");
  Add(held, "heldChild");
  TLogSprite& free = Add(engine, "free");
  Add(free, "freeChild");
  held.CanMove = false;
  // A sprite with CanMove false is skipped together with its whole subtree; the others receive the
  // move count unchanged.
  engine.MoveAll(255);
  EXPECT_EQ(log, (Log{"move free 255", "move freeChild 255"}));
}

TEST_F(SpriteTree, SpritesBornDuringMoveWaitForTheNextFrame) {
  TLogSprite& mother = Add(engine, "mother");
  int born = 0;
  // Enough births to make the child vector move while it is being walked.
  mother.onAdvance = [&] {
    for (int i = 0; i < 20; ++i) Add(engine, "new" + std::to_string(born++));
  };
  // The 20 children born inside mother's Advance are not moved in this pass. ChildCount already
  // includes them, giving 1 + 20 = 21.
  engine.MoveAll(1);
  EXPECT_EQ(log, (Log{"move mother 1"}));
  EXPECT_EQ(engine.ChildCount(), 21);
}

TEST_F(SpriteTree, InvisibleSpriteHidesItsChildren) {
  TLogSprite& hidden = Add(engine, "hidden");
  Add(hidden, "hiddenChild");
  TLogSprite& shown = Add(engine, "shown");
  Add(shown, "shownChild");
  hidden.Visible = false;
  // A hidden parent hides its subtree. DrawnCount counts only the sprites rendered, here 2.
  EXPECT_EQ(Draws(), (Log{"draw shown", "draw shownChild"}));
  EXPECT_EQ(engine.DrawnCount(), 2);
}

TEST_F(SpriteTree, ChildrenArePlacedRelativeToTheirParent) {
  TLogSprite& boat = Add(engine, "boat", 100, 50, 40, 20);
  TLogSprite& man = Add(boat, "man", -5, 7, 3, 4);
  // Traced: AbsoluteX is 100 + (-5) = 95. The bounds run from x 95 to 95 + 3 = 98 and from y 50 +
  // 7 = 57 to 57 + 4 = 61.
  EXPECT_EQ(man.AbsoluteX(), 95.0);
  EXPECT_EQ(man.GetBounds(), (TRect{95, 57, 98, 61}));
  EXPECT_EQ(man.Engine(), &engine);
  EXPECT_EQ(boat.Engine(), &engine);
  // Engine() reaches the root from any depth, but the root itself reports none.
  EXPECT_EQ(engine.Engine(), nullptr);
}

struct CullCase {
  const char* what;
  int x, y, w, h;
  bool drawn;
};

TEST_F(SpriteTree, DrawAllRendersOnlyBoxesOverlappingTheSurface) {
  // Culling needs a strict overlap with the 800 by 600 surface. At x = -59 the box ends at 1,
  // which overlaps; at x = -60 it ends at 0, which only touches. A box starting at 800 or 600 is
  // also only touching.
  const CullCase cases[] = {
      {"inside", 10, 10, 60, 30, true},
      {"over the left edge", -59, 10, 60, 30, true},
      {"over the bottom right corner", 799, 599, 60, 30, true},
      {"touching the left edge", -60, 10, 60, 30, false},
      {"touching the right edge", 800, 10, 60, 30, false},
      {"touching the top edge", 10, -30, 60, 30, false},
      {"touching the bottom edge", 10, 600, 60, 30, false},
      {"far outside", -5000, 9000, 60, 30, false},
  };
  int expected = 0;
  for (const CullCase& c : cases) {
    Add(engine, c.what, c.x, c.y, c.w, c.h);
    expected += c.drawn;
  }
  const Log drawn = Draws();
  for (const CullCase& c : cases) {
    const bool wasDrawn = std::find(drawn.begin(), drawn.end(), std::string("draw ") + c.what) != drawn.end();
    EXPECT_EQ(wasDrawn, c.drawn) << c.what;
  }
  EXPECT_EQ(engine.DrawnCount(), expected);
}

TEST_F(SpriteTree, NothingIsDrawnWithoutATargetSurface) {
  Add(engine, "a");
  engine.DrawAll();
  ASSERT_EQ(engine.DrawnCount(), 1);
  // Clearing the target also resets DrawnCount to 0 on the next DrawAll.
  engine.SetTarget(nullptr);
  EXPECT_EQ(Draws(), Log{});
  EXPECT_EQ(engine.DrawnCount(), 0);
}

TEST_F(SpriteTree, SetTargetTakesTheSurfaceSize) {
  TSurface small(320, 200);
  engine.SetTarget(&small);
  EXPECT_EQ(engine.SurfaceBounds(), (TRect{0, 0, 320, 200}));
  // SetTarget copies the surface size into the root's own Width and Height.
  EXPECT_EQ(engine.Width, 320);
  EXPECT_EQ(engine.Height, 200);
}

// Hook spans 100 to 110. Sharing an edge is not a hit, but the one common pixel at 109 is.
// "refuses" overlaps but declines through AcceptsCollision, and "shy" has CanCollide off, so its
// child is never reached even though it overlaps. CheckCollisions returns the number of hits, here
// 1.
TEST_F(SpriteTree, CollisionsNeedStrictOverlapAndBothSidesConsent) {
  TLogSprite& hook = Add(engine, "hook", 100, 100, 10, 10);
  Add(engine, "right", 110, 100, 10, 10);   // shares the hook's right edge
  Add(engine, "below", 100, 110, 10, 10);   // shares the bottom edge
  Add(engine, "corner", 109, 109, 10, 10);  // one pixel in common
  Add(engine, "refuses", 105, 105, 10, 10).accepts = false;
  TLogSprite& shy = Add(engine, "shy", 95, 95, 10, 10);
  shy.CanCollide = false;
  Add(shy, "shyChild", 5, 5, 10, 10);  // skipped with its parent although it overlaps
  EXPECT_EQ(hook.CheckCollisions(), 1);
  EXPECT_EQ(log, (Log{"hit hook>corner"}));
}

TEST_F(SpriteTree, DeadOrNonCollidingProbeFindsNothing) {
  TLogSprite& hook = Add(engine, "hook");
  Add(engine, "fish");
  hook.CanCollide = false;
  // A probe with CanCollide off, a killed probe, and the root used as a probe all find nothing and
  // call no handler.
  EXPECT_EQ(hook.CheckCollisions(), 0);
  hook.CanCollide = true;
  hook.Kill();
  EXPECT_EQ(hook.CheckCollisions(), 0);
  EXPECT_EQ(engine.CheckCollisions(), 0);  // the root is no probe
  EXPECT_EQ(log, Log{});
}

// All the fish and fins overlap the hook at 0 to 50. A target killed earlier in this frame is
// still tested, as the hook itself is below.
TEST_F(SpriteTree, DoneStopsOnlyTheDescentAndAProbeThatKillsItselfStillHearsLaterSiblings) {
  TLogSprite& hook = Add(engine, "hook", 0, 0, 50, 50);
  TLogSprite& fish1 = Add(engine, "fish1");
  Add(fish1, "fin1");
  TLogSprite& fish2 = Add(engine, "fish2");
  Add(fish2, "fin2");
  fish2.Kill();  // a target killed earlier this frame is still found
  hook.onHit = [&](TSprite& other, bool&) {
    if (&other == &fish1) hook.Kill();
  };
  // Killing the probe inside its own handler ends the descent into children, but later siblings
  // are still tested: fish1 and fish2 hit, while fin1 and fin2 are skipped.
  EXPECT_EQ(hook.CheckCollisions(), 2);
  // Killing itself set done: no children of fish1 or of anything later, but fish2 itself counts.
  EXPECT_EQ(log, (Log{"hit hook>fish1", "hit hook>fish2"}));

  log.clear();
  TLogSprite& net = Add(engine, "net", 0, 0, 50, 50);
  net.onHit = [&](TSprite& other, bool& done) {
    if (&other == &fish1) done = true;
  };
  // Setting done at fish1 skips fin1 and fin2, yet fish2 is still hit. The hook, though killed,
  // counts as the first of the 3 hits.
  EXPECT_EQ(net.CheckCollisions(), 3);
  EXPECT_EQ(log, (Log{"hit net>hook", "hit net>fish1", "hit net>fish2"}));
}

TEST_F(SpriteTree, CollisionTestInsideAHandlerLeavesTheOuterTestIntact) {
  TLogSprite& hook = Add(engine, "hook", 0, 0, 50, 50);
  TLogSprite& fish = Add(engine, "fish");
  Add(engine, "boot");
  int inner = -1;
  hook.onHit = [&](TSprite& other, bool&) {
    if (&other == &fish) inner = fish.CheckCollisions();
  };
  // The nested search from fish finds hook and boot, and the outer search still finds fish and
  // boot afterwards, so each returns 2.
  EXPECT_EQ(hook.CheckCollisions(), 2);
  EXPECT_EQ(inner, 2);
}

TEST_F(SpriteTree, SpritesBornDuringACollisionTestAreLeftForTheNextOne) {
  TLogSprite& hook = Add(engine, "hook", 0, 0, 50, 50);
  Add(engine, "fish");
  Add(engine, "boot");
  // A catch that spawns score texts over the hook, enough to move the child vector.
  hook.onHit = [&](TSprite&, bool&) {
    for (int i = 0; i < 20; ++i) Add(engine, "score");
  };
  // The 20 score sprites spawned inside each handler overlap the hook but are not part of the
  // running search, so only fish and boot count.
  EXPECT_EQ(hook.CheckCollisions(), 2);
  EXPECT_EQ(log, (Log{"hit hook>fish", "hit hook>boot"}));
}

TEST_F(SpriteTree, KillIsDeferredUntilFlushAndKilledParentAndChildAreDestroyedOnce) {
  TLogSprite& parent = Add(engine, "parent");
  TLogSprite& child = Add(parent, "child");
  Add(parent, "other");
  Add(engine, "stays");
  // SpriteCount counts the whole tree, nested children included.
  ASSERT_EQ(engine.SpriteCount(), 4);

  child.Kill();
  parent.Kill();
  child.Kill();
  // Killing a sprite twice lists it once, and the list keeps the order of the first kills.
  EXPECT_EQ(engine.KillList(), (std::vector<TSprite*>{&child, &parent}));
  engine.MoveAll(3);  // killed sprites still move until the flush
  EXPECT_EQ(log, (Log{"move parent 3", "move child 3", "move other 3", "move stays 3"}));

  log.clear();
  engine.FlushDead();
  // The parent's own destructor runs first, then its children go, last first.
  EXPECT_EQ(log, (Log{"~parent", "~other", "~child"}));
  EXPECT_TRUE(engine.KillList().empty());
  EXPECT_EQ(engine.SpriteCount(), 1);
  // The depth list loses the dead sprites at the flush as well.
  EXPECT_EQ(Names(engine.DepthList()), Log{"stays"});
}

TEST_F(SpriteTree, ChildListComesAndGoesWithTheChildren) {
  TLogSprite& a = Add(engine, "a");
  try {
    // A sprite without children reports a bad index as ESpriteError, giving the index in the
    // message.
    a.ChildAt(3);
    FAIL() << "no error for a sprite without children";
  } catch (const ESpriteError& e) {
    EXPECT_STREQ(e.what(), "Index of the list exceeds the range. (3)");
  }
  TLogSprite& c = Add(a, "c");
  EXPECT_EQ(&a.ChildAt(0), &c);
  // Once a child list exists, an index out of range on either side throws std::out_of_range
  // instead.
  EXPECT_THROW(a.ChildAt(1), std::out_of_range);
  EXPECT_THROW(a.ChildAt(-1), std::out_of_range);
  c.Kill();
  engine.FlushDead();
  EXPECT_EQ(a.ChildCount(), 0);
  // When the last child is flushed, the list goes away and the childless error comes back.
  EXPECT_THROW(a.ChildAt(0), ESpriteError);
}

struct TFussySprite : TSprite {
  explicit TFussySprite(TSprite& parent) : TSprite(parent) { throw std::runtime_error("Image 'Fish' not found"); }
};

TEST_F(SpriteTree, AFailedConstructionLeavesTheTreeAsItWas) {
  Add(engine, "a");
  // The constructor throws after the TSprite base has attached to the engine. The counts and the
  // depth list must still show only a.
  EXPECT_THROW(Spawn<TFussySprite>(engine), std::runtime_error);
  EXPECT_EQ(engine.SpriteCount(), 1);
  EXPECT_EQ(engine.ChildCount(), 1);
  EXPECT_EQ(engine.DepthList().size(), 1u);
}

TEST(SpriteEngine, DestroyingTheEngineDestroysEverySpriteOnce) {
  std::vector<std::string> log;
  {
    TSpriteEngine engine;
    auto& a = Spawn<TLogSprite>(engine, "a", &log);
    auto& b = Spawn<TLogSprite>(a, "b", &log);
    Spawn<TLogSprite>(engine, "c", &log);
    b.Kill();
    a.Kill();
  }
  // Unflushed kills do not cause double destruction. Children of the root go last first (c before
  // a), and a parent is destroyed before its child (a before b).
  EXPECT_EQ(log, (Log{"~c", "~a", "~b"}));
}

struct TGame : TSpriteContext {
  int score = 0;
};
struct TOtherContext : TSpriteContext {};

TEST(SpriteEngine, SpritesReachTheirOwnGameThroughTheEngine) {
  TGame game1, game2;
  TSpriteEngine engine1, engine2;
  engine1.SetContext(&game1);
  engine2.SetContext(&game2);
  TSprite& s1 = Spawn<TSprite>(engine1);
  TSprite& s2 = Spawn<TSprite>(engine2);
  // Each sprite reaches the context of its own engine, so the scores stay apart.
  s1.Engine()->ContextAs<TGame>().score += 5;
  s2.Engine()->ContextAs<TGame>().score += 7;
  EXPECT_EQ(game1.score, 5);
  EXPECT_EQ(game2.score, 7);
  // ContextAs throws std::logic_error both when the context is of another type and when none is
  // set.
  EXPECT_THROW(s1.Engine()->ContextAs<TOtherContext>(), std::logic_error);
  engine1.SetContext(nullptr);
  EXPECT_THROW(s1.Engine()->ContextAs<TGame>(), std::logic_error);
}

}  // namespace
}  // namespace tw
