#include "world/Fish.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "world/CatchRules.h"
#include "world/Game.h"
#include "world/Kruk.h"
#include "world/Player.h"

namespace tw {

namespace {

// Animation ticks a fish of species 1..10 rests between two strokes.
constexpr std::uint8_t kPauseTicks[11] = {0, 2, 2, 2, 2, 2, 1, 1, 0, 2, 0};

std::string FishPicture(bool fromRight, int species) {
  return (fromRight ? "R" : "L") + std::to_string(species) + "Fish";
}

// Frames between two animation ticks: larger for slower fish. 0 only for a speed of 0.
int AnimationPeriod(std::int8_t speed) { return int(std::nearbyint(speed * 20.0 / 14.0)); }

TKruk* HookOf(const TGame& game, int index) {
  TPlayer* player = game.PlayerAt(index);
  return player ? player->Hook : nullptr;
}

}  // namespace

TFish* TGame::FishById(std::uint8_t id) const {
  return LiveChildById<TFish>(DXSpriteEngine1.Root(), id);
}

TFish::TFish(TSprite& parent, int speed, std::uint16_t y, std::uint8_t species, std::uint8_t id)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ChooseSpecies(species);

  FromRight = true;
  const TPictureCollectionItem& shape = game_.GameImgs.Items.FindByName(FishPicture(true, Species));
  const int width = shape.CellWidth(), height = shape.CellHeight();

  if (game_.InventsWorld()) {
    Speed = std::int8_t(game_.Random(7) + 3);
    if (game_.Random(2) == 1) {
      FromRight = false;
      X = -width - 5;
    } else {
      X = 805;
      Speed = std::int8_t(-Speed);
    }
    Y = game_.Random(300 - height) + 230;
    // Ids cycle through 1..10, passing over one still worn by a live fish.
    game_.nextFishId =
        NextFreeId(game_.nextFishId, 10, [this](std::uint8_t id) { return game_.FishById(id); });
    Id = game_.nextFishId;
  } else {
    if (speed > 0) {
      FromRight = false;
      X = -width - 5;
    } else {
      X = 805;
    }
    Speed = std::int8_t(speed);
    Y = y;
    Id = id;
  }

  ImageItem = &game_.GameImgs.Items.FindByName(FishPicture(FromRight, Species));
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  TimeBonus = kSpeciesValues[Species].seconds;
  FrameCount = ImageItem->PatternTotal();
  FrameSpeed = 0;
  PauseCounter = 0;
  PauseTicks = kPauseTicks[Species];
  Points = std::uint8_t(kSpeciesValues[Species].points);
  Caught = false;
  Bitten = false;
  Angle = 0;
  Level = game_.levelNumber;
  SetZ(-1);
  if (Species == 8) Y = 500;

  if (!game_.singlePlayer && game_.Match && game_.Match->IsHost())
    game_.Match->FishSpawn(Id, Species, std::uint16_t(Y), Speed);
}

TFish::~TFish() {
  for (TFish*& slot : game_.fishTable)
    if (slot == this) slot = nullptr;
}

void TFish::ChooseSpecies(std::uint8_t species) {
  if (species != 0) {
    // An announced species outside 1..10 cannot name a picture; draw one instead, but leave
    // the level's catch list alone: a peer's message must not rewrite it.
    Species = species <= 10 ? species : std::uint8_t(game_.Random(10) + 1);
    return;
  }
  // Later entries of the catch list come up less often: a draw past entry 5 is redrawn with
  // probability 1/2, and once more past entry 8.
  const int length = std::min<int>(game_.catchListLength, 10);
  auto draw = [&] { return game_.Random(length) + 1; };
  int entry = draw();
  if (entry > 5 && game_.Random(2) == 0) entry = draw();
  if (entry > 8 && game_.Random(2) == 0) entry = draw();
  Species = game_.catchList[entry].species;
  if (Species == 0 || Species > 10) {
    Species = std::uint8_t(game_.Random(10) + 1);
    game_.catchList[1] = {1, 3};
  }
}

void TFish::Advance(int moveCount) {
  if (IsDead()) return;
  if ((game_.sceneName != Scene::Game && game_.sceneName != Scene::ExitGame) || Level != game_.levelNumber) {
    Kill();
    return;
  }
  if (game_.Timer2Running()) return;
  if (!Caught) {
    if (X >= 820 || X + Width + 20 <= 0) {
      if (game_.fishCount > 0) --game_.fishCount;
      Kill();
      return;
    }
    if (Speed != 0) X += 20 / Speed;
    const TKruk* hook = HookOf(game_, game_.localPlayer);
    // Only a rising local hook is worth testing; other members' catches arrive as messages.
    if (hook && hook->Rising) {
      if (Species == 10)
        BiteTest();
      else
        CheckCollisions();
    }
  }
  AnimationStep(moveCount);
}

void TFish::AnimationStep(int moveCount) {
  const int period = AnimationPeriod(Speed);
  if (period == 0 || Caught || moveCount % period != 0) return;
  if (FramePos < FrameCount - 1) {
    if (PauseCounter == PauseTicks) {
      ++FramePos;
    } else {
      FramePos = 0;
      ++PauseCounter;
    }
  } else {
    PauseCounter = 0;
    FramePos = 0;
  }
}

void TFish::BiteTest() {
  TPlayer* player = game_.PlayerAt(game_.localPlayer);
  const TKruk& hook = *player->Hook;
  // The tip of the hook must be inside the fish, clear of its tail end.
  const int tail = FromRight ? 55 : 0;
  const int tipX = hook.X + 3;
  const bool bites = X + 55 - tail <= tipX && tipX <= X + Width - tail && Y <= hook.Y + 17 &&
                     hook.Y + 14 <= Y + Height;
  if (bites) {
    player->HasCatch = true;
    game_.scorePopupValue -= 50;
    Caught = true;
    Bitten = true;
    Catcher = game_.localPlayer;
    Angle = std::int8_t(game_.Random(10) + 60);
    return;
  }
  CheckCollisions();
  Bitten = false;
}

void TFish::HandleCollision(TSprite& other, bool& /*done*/) {
  auto* hook = dynamic_cast<TKruk*>(&other);
  if (!hook || Caught || !hook->Rising) return;
  const std::uint8_t owner = hook->Owner;
  TPlayer* player = game_.PlayerAt(owner);
  if (!player) return;
  player->HasCatch = true;
  Caught = true;
  if (owner == game_.localPlayer) {
    if (game_.Match) game_.Match->FishHooked(Id);
    game_.scorePopupValue += Points;
  }
  Catcher = owner;
  Angle = std::int8_t(Species == 9 ? -game_.Random(10) : -(game_.Random(10) + 60));
}

void TFish::Render() {
  if (!Caught) {
    TImageSprite::Render();
    return;
  }
  FollowHook();
  if (TSurface* target = Engine()->TargetSurface(); target && ImageItem) {
    const int a = FromRight ? -Angle : Angle;
    const double turn = 2.0 * std::numbers::pi * a / 256.0;
    const int cx = int(std::nearbyint(std::cos(turn) + X));
    const int cy = int(std::nearbyint(std::sin(turn) + Y + Height / 2));
    ImageItem->RotatePattern(*target, cx, cy, Width, Height, FirstFrame, 0.5, 0.5, a);
  }
  if (Y < 230) Land();
}

void TFish::FollowHook() {
  const TKruk* hook = HookOf(game_, Catcher);
  // A catcher whose boat is gone leaves the fish hanging where it is until the level ends.
  if (!hook) return;
  X = hook->X;
  // Near the bottom the fish stops following the hook down. It hangs head-up, so its width is
  // its height on screen; species 9 hangs nearly level and rides higher.
  if (Species == 9) {
    if (hook->Y + Height - 10 < 550) Y = hook->Y - 30;
  } else if (hook->Y + Width - 10 < 550) {
    Y = hook->Y;
  }
}

void TFish::Land() {
  CatchLanded(game_, {.fish = true,
                      .catcher = Catcher,
                      .points = Bitten ? kBittenPoints : Points,
                      .seconds = TimeBonus,
                      .species = Species,
                      .thisLevel = Level == game_.levelNumber});
  Kill();
}

}  // namespace tw
