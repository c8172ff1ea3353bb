#pragma once
// A single-player level in full swing, put together directly (the game rules that normally
// start a level come later): a game background with its seaweed, the wave band, the time bar,
// the boat with its tackle, a catch list with its icons, and fish, objects and bubbles spread
// over the water instead of waiting for them to swim in.
#include <cstdint>

#include "app/Form1.h"
#include "ui/Screens.h"
#include "world/Fish.h"
#include "world/Fon.h"
#include "world/LimitTime.h"
#include "world/NewLogo.h"
#include "world/NewName.h"
#include "world/Objcts.h"
#include "world/Player.h"
#include "world/Puzir.h"
#include "world/ToDoFish.h"
#include "world/Volna.h"

namespace tw::test {

struct TBusyLevel {
  int fish = 10;
  int objects = 10;
  int bubbles = 12;
  std::uint8_t backgroundKind = 1;
  std::uint32_t score = 1230;
};

inline void StartBusyLevel(TForm1& form, const TBusyLevel& level = {}) {
  KillScreenButtons(form);
  if (form.background) form.background->Kill();
  form.background = &Spawn<TFon>(form.Root(), level.backgroundKind);
  form.timeFrame = &Spawn<TLimitTime>(form.Root());
  Spawn<TVolna>(form.Root());
  if (form.titleSprite) form.titleSprite->Visible = false;
  if (form.logoSprite) form.logoSprite->Visible = false;

  form.singlePlayer = true;
  form.paused = false;
  form.localPlayer = 0;
  form.nextPlayerNumber = 0;
  TPlayer& player = Spawn<TPlayer>(form.Root());
  form.players[0] = &player;
  player.Score.Add(std::int32_t(level.score));

  // Level 5: four entries, species 1..4, counts 4, 3, 2, 1.
  form.levelNumber = 5;
  form.catchListLength = 4;
  form.levelTimeLimit = 10;
  for (std::uint8_t entry = 1; entry <= 4; ++entry) {
    form.catchList[entry] = {entry, std::uint16_t(5 - entry)};
    form.catchSlots[entry]->Shown = true;
    form.levelTimeLimit += 5 - entry;
  }
  form.timeLeft = form.levelTimeLimit * 75;
  form.sceneName = Scene::Game;

  TSprite& root = form.Root();
  for (int i = 0; i < level.fish; ++i) {
    TFish& fish = Spawn<TFish>(root, 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
    fish.X = 40 + form.Random(680);
    form.fishTable[std::size_t(i + 1)] = &fish;
  }
  form.fishCount = std::uint8_t(level.fish);
  for (int i = 0; i < level.objects; ++i) {
    TObjcts& object = Spawn<TObjcts>(root, 0, std::uint16_t(0), std::uint8_t(0), std::uint8_t(0));
    if (object.Kind != 5) object.X = 40 + form.Random(680);
    form.objectTable[std::size_t(i + 1)] = &object;
  }
  form.objectCount = std::uint8_t(level.objects);
  for (int i = 0; i < level.bubbles; ++i) Spawn<TPuzir>(root).Y = 260 + form.Random(230);
}

}  // namespace tw::test
