/*
 * Applies the effects of a landed catch. CatchLanded sends a fish to LandFish and an object to
 * LandObject. Both credit the catcher's score and add time through AddLevelTime, which caps the
 * clock at the level's limit; ObjectValue prices object kinds by that limit.
 */
#include "world/CatchRules.h"

#include <algorithm>
#include <cmath>

#include "world/Game.h"
#include "world/Player.h"

namespace tw {

namespace {

void LandFish(TGame& game, const TLandedCatch& fish) {
  if (game.fishCount > 0) --game.fishCount;
  TPlayer* catcher = game.PlayerAt(fish.catcher);
  // Another member's fish only leaves the water here; that member's own copy scores it.
  if (fish.catcher != game.localPlayer || !catcher) return;
  if (catcher->Float) game.scorePopupY = std::uint16_t(catcher->Float->Y);
  if (fish.thisLevel) game.scorePopupActive = true;
  game.catchSoundPending = true;
  catcher->Score.Add(fish.points);
  AddLevelTime(game, fish.seconds);

  // One fish serves every entry of its species, but only in the level it was made for.
  const int length = std::min<int>(game.catchListLength, 10);
  // When thisLevel is false the loop never runs, so a fish from an earlier level leaves the list
  // untouched.
  for (int i = 1; i <= length && fish.thisLevel; ++i) {
    TCatchEntry& entry = game.catchList[std::size_t(i)];
    if (entry.species != fish.species || entry.count == 0) continue;
    // An entry is counted as completed only on the step that takes it to zero; entries already at
    // zero are skipped above.
    if (--entry.count == 0) ++game.completedEntries;
  }

  if (game.completedEntries >= game.catchListLength) {
    game.stopAllSounds();
    if (game.singlePlayer) {
      // The time left becomes bonus points before the next level.
      game.Timer1.SetEnabled(false);
      game.Timer2.SetEnabled(true);
      game.Timer4.SetEnabled(true);
    } else {
      game.nextLevel(5);
    }
  }
}

void LandObject(TGame& game, const TLandedCatch& object) {
  if (TPlayer* catcher = game.PlayerAt(object.catcher)) {
    if (catcher->Float) game.scorePopupY = std::uint16_t(catcher->Float->Y);
    catcher->Score.Add(object.points);
  }
  game.scorePopupActive = true;
  game.catchSoundPending = true;
  AddLevelTime(game, object.seconds);
  if (game.objectCount > 0) --game.objectCount;
  if (object.onBottom && game.bottomObjectCount > 0) --game.bottomObjectCount;
}

}  // namespace

TObjectValue ObjectValue(std::uint8_t kind, std::int32_t levelTimeLimit) {
  // Integer division: a 95-second limit gives 9, so kind 2 brings -50 points and -9 seconds.
  const std::int32_t tenth = levelTimeLimit / 10;
  switch (kind) {
    case 1: return {-50, 0};
    case 2: return {-50, -tenth};
    case 3: return {50, 0};
    case 4: return {0, tenth};
    case 5: return {100, 0};
    default: return {0, 0};
  }
}

void CatchLanded(TGame& game, const TLandedCatch& landed) {
  if (landed.fish)
    LandFish(game, landed);
  else
    LandObject(game, landed);
}

void AddLevelTime(TGame& game, double seconds) {
  // timeLeft is in hundredths: with limit 60, timeLeft 5900 and 0.5 seconds, 59.5 fits and gives
  // 5950; adding 2.0 would reach 61, so timeLeft becomes 6000.
  if (game.levelTimeLimit >= game.timeLeft / 100.0 + seconds)
    game.timeLeft += std::int32_t(std::nearbyint(seconds * 100));
  else
    game.timeLeft = game.levelTimeLimit * 100;
}

}  // namespace tw
