/*
 * Creates, moves and lands the catchable objects of a level. An object is either invented here,
 * with a random side, speed and height and a free id, and announced to the match, or rebuilt from
 * announced values. Advance drops stale objects and drifts and animates free ones. HandleCollision
 * marks an object caught by a rising hook; the object then follows that hook until Land scores it.
 */
#include "world/Objcts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "world/CatchRules.h"
#include "world/Game.h"
#include "world/Kruk.h"
#include "world/Player.h"

namespace tw {

namespace {

constexpr std::uint8_t kBottomKind = 5;
// The pattern an object shows while it hangs on a hook.
constexpr int kHookedPattern = 4;

}  // namespace

TObjcts* TGame::ObjectById(std::uint8_t id) const {
  // Returns the live child of the root carrying this id, or null when there is none.
  return LiveChildById<TObjcts>(DXSpriteEngine1.Root(), id);
}

TObjcts::TObjcts(TSprite& parent, int speed, std::uint16_t pos, std::uint8_t kind, std::uint8_t id)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  // At most four objects lie on the bottom at once.
  Kind = kind != 0 ? kind
                   : std::uint8_t(game_.bottomObjectCount <= 3 ? game_.Random(5) + 1 : game_.Random(4) + 1);
  ImageItem = &game_.GameImgs.Items.FindByName("Obj" + std::to_string(Kind));
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  FrameCount = ImageItem->PatternTotal();
  SetZ(-2);
  Level = game_.levelNumber;
  const TObjectValue value = ObjectValue(Kind, game_.levelTimeLimit);
  Points = value.points;
  TimeEffect = value.seconds;
  Caught = false;

  const bool invents = game_.InventsWorld();
  if (invents) {
    Speed = std::int8_t(game_.Random(7) + 3);
    if (game_.Random(2) == 1) {
      // Enters just off the left edge moving right, or just off the right edge with the speed
      // negated.
      X = -Width - 5;
    } else {
      X = 805;
      Speed = std::int8_t(-Speed);
    }
    Y = game_.Random(300 - Height) + 230;
    // Ids cycle through 1..100, passing over one still worn by a live object.
    game_.nextObjectId =
        NextFreeId(game_.nextObjectId, 100, [this](std::uint8_t id) { return game_.ObjectById(id); });
    Id = game_.nextObjectId;
  } else {
    X = speed > 0 ? -Width - 5 : 805;
    Speed = std::int8_t(speed);
    Y = pos;
    Id = id;
  }

  if (Kind == kBottomKind) {
    // Kind 5 drops the drift setup: it sits at pos or at a random bottom x and animates once, and
    // its Speed 2 only paces that animation.
    X = pos != 0 ? pos : game_.Random(600) + 50;
    Y = 490;
    FrameLooped = false;
    Speed = 2;
    ++game_.bottomObjectCount;
  }

  // Kind 5 announces its X and the others their Y, matching how the constructor reads pos.
  if (pos == 0 && invents && game_.Match)
    game_.Match->ObjectSpawn(Id, Kind, Speed, std::uint16_t(Kind == kBottomKind ? X : Y));
}

TObjcts::~TObjcts() {
  for (TObjcts*& slot : game_.objectTable)
    if (slot == this) slot = nullptr;
}

void TObjcts::Advance(int moveCount) {
  if (IsDead()) return;
  // Tested before the resume timer so that a paused object still dies when its level or scene
  // ends.
  if (Level != game_.levelNumber || (game_.sceneName != Scene::Game && game_.sceneName != Scene::ExitGame)) {
    Kill();
    return;
  }
  if (game_.Timer2Running()) return;
  if (Caught) {
    // A picture with fewer patterns shows its last one: FrameCount 3 gives pattern 2.
    FramePos = std::min(kHookedPattern, std::max(FrameCount - 1, 0));
    FollowHook();
    if (Y < 230) Land();
    return;
  }
  if (X >= 820 || X + Width + 20 <= 0) {
    if (game_.objectCount > 0) --game_.objectCount;
    Kill();
    return;
  }
  // Integer division: Speed 3 moves 8 pixels a frame, Speed -9 moves -2.
  if (Kind != kBottomKind && Speed != 0) X += 25 / Speed;
  CheckCollisions();
  AnimationStep(moveCount);
}

void TObjcts::AnimationStep(int moveCount) {
  // Speed 3 gives round(4.29) = 4, a new pattern every fourth frame; Speed 0 gives 0 and never
  // animates.
  const int period = int(std::nearbyint(Speed * 20.0 / 14.0));
  if (period == 0 || Caught || moveCount % period != 0) return;
  if (FramePos < FrameCount - 1)
    ++FramePos;
  else if (Kind != kBottomKind)  // the bottom object plays once and keeps its last pattern
    FramePos = 0;
}

void TObjcts::HandleCollision(TSprite& other, bool& /*done*/) {
  auto* hook = dynamic_cast<TKruk*>(&other);
  if (!hook || !hook->Rising || Caught) return;
  const std::uint8_t owner = hook->Owner;
  TPlayer* player = game_.PlayerAt(owner);
  if (!player) return;
  player->HasCatch = true;
  Caught = true;
  if (owner == game_.localPlayer) {
    if (game_.Match) game_.Match->ObjectHooked(Id);
    game_.scorePopupValue += Points;
  }
  Catcher = owner;
}

void TObjcts::FollowHook() {
  TPlayer* player = game_.PlayerAt(Catcher);
  // A catcher whose boat is gone leaves the object hanging where it is until the level ends.
  if (!player || !player->Hook) return;
  const TKruk& hook = *player->Hook;
  X = hook.X - Width / 2 + 3;
  // Y stays put when following would bring the object's bottom to 550 or lower.
  if (hook.Y - 10 + Height < 550) Y = hook.Y - 10;
}

void TObjcts::Land() {
  CatchLanded(game_, {.fish = false,
                      .catcher = Catcher,
                      .points = Points,
                      .seconds = double(TimeEffect),
                      .onBottom = Kind == kBottomKind});
  Kill();
}

}  // namespace tw
