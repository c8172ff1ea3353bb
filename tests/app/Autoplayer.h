#pragma once
// A player for long headless runs: steers the boat under the nearest fish, lowers the hook below
// it and reels in; now and then pauses, asks to leave and either goes on or quits to the menu;
// types a name when the score makes the table, and starts the next game from the menu. It acts
// once per frame, through the same keys a person would use.
#include <cstdint>
#include <random>
#include <string>

#include "FormHarness.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Player.h"

namespace tw::test {

// The free fish nearest to x across the water, or none.
inline const TFish* NearestFreeFish(const TForm1& form, int x) {
  const TFish* nearest = nullptr;
  for (const TFish* fish : form.fishTable)
    if (fish && !fish->IsDead() && !fish->Caught &&
        (!nearest || std::abs(fish->X - x) < std::abs(nearest->X - x)))
      nearest = fish;
  return nearest;
}

class TAutoplayer {
 public:
  explicit TAutoplayer(TFormHarness& h, std::uint32_t seed = 7) : h_(h), random_(seed) {}

  // What happened so far.
  int gamesStarted = 0;
  int gamesQuit = 0;
  int namesEntered = 0;
  int pauses = 0;
  int highestLevel = 0;

  // Plays one frame's worth of time (16 ms) after deciding what to press.
  void Step() {
    Decide();
    h_.Run(16);
  }

 private:
  void Release(int key) {
    TKeyEvent e;
    e.key = key;
    h_.form->FormKeyUp(e);
  }
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

  void LetGo() {
    for (int key : {vk::Down, vk::Left, vk::Right}) h_.keys.Release(key);
    lowering_ = false;
  }

  void Decide() {
    TForm1& form = *h_.form;
    const TScene scene = form.sceneName;
    if (scene != Scene::Game) LetGo();
    if (scene == Scene::Menu) {
      if (!OneIn(10)) return;  // a person takes a moment
      if (form.menuCursor != 1) {
        Release(vk::Up);
      } else {
        Release(vk::Return);
        ++gamesStarted;
      }
    } else if (scene == Scene::Game) {
      Play(form);
    } else if (scene == Scene::ExitGame) {
      if (!OneIn(20)) return;
      if (OneIn(3)) {
        Release('Y');
        ++gamesQuit;
      } else {
        Release('N');
      }
    } else if (scene == Scene::EnterName) {
      if (!OneIn(10)) return;
      if (form.highScoreName.size() < 5) {
        Release('A' + int(random_() % 26));
      } else {
        Release(vk::Return);
        ++namesEntered;
      }
    } else if (scene == Scene::GameOver || scene == Scene::GameOver2) {
      // waits for the table or the menu
    } else if (OneIn(20)) {
      Release(vk::Escape);  // the high-score table, a question: back to the menu
    }
  }

  void Play(TForm1& form) {
    highestLevel = std::max<int>(highestLevel, form.levelNumber);
    TPlayer* player = form.LocalPlayer();
    if (!player) return;
    if (form.Timer2.Enabled()) {
      LetGo();
      if (form.paused && !form.Timer4.Enabled() && OneIn(60)) Release('P');
      return;
    }
    if (OneIn(2000)) {
      LetGo();
      Release('P');
      ++pauses;
      return;
    }
    if (OneIn(4000)) {
      LetGo();
      Release(vk::Escape);
      return;
    }

    // The nearest free fish, and where the hook must go for it.
    const TFish* target = NearestFreeFish(form, player->X);
    const TKruk& hook = *player->Hook;
    h_.keys.Release(vk::Left);
    h_.keys.Release(vk::Right);
    if (!target) return;
    const int aim = target->X + target->Width / 2;
    if (!lowering_ && !player->Reeling) {
      if (aim < hook.X - 12) h_.keys.Press(vk::Left);
      else if (aim > hook.X + 12) h_.keys.Press(vk::Right);
      else {
        lowering_ = true;
        depth_ = std::min(target->Y + target->Height + 10, TPlayer::kHookBottom);
      }
    }
    if (lowering_) {
      h_.keys.Press(vk::Down);
      if (hook.Y >= depth_) {
        h_.keys.Release(vk::Down);
        lowering_ = false;
      }
    }
  }

  TFormHarness& h_;
  std::mt19937 random_;
  bool lowering_ = false;
  int depth_ = 0;
};

}  // namespace tw::test
