#pragma once
// A member's player for long matches: steers its boat under the nearest free fish, lowers the
// hook below it and reels in; now and then asks for the scores (F5) or opens the exit question
// and answers No a moment later. It leaves the results, the room and the lobby to the test.
#include <cstdint>
#include <random>

#include "Autoplayer.h"
#include "FormHarness.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Player.h"
#include "world/Table.h"

namespace tw::test {

class TMatchSoakPlayer {
 public:
  TMatchSoakPlayer(TFormHarness& h, std::uint32_t seed) : h_(&h), random_(seed) {}

  int f5s = 0;
  int questions = 0;
  int hooksLowered = 0;

  // Decides what to press for this frame (the test advances the clocks).
  void Step() {
    TForm1& form = *h_->form;
    if (form.sceneName == Scene::ExitGame) {
      LetGo();
      if (--questionFrames_ <= 0) {
        Release(form, 'N');
        ++questions;
      }
      return;
    }
    if (form.sceneName != Scene::Game) return LetGo();
    if (form.resultsBoard && form.resultsBoard->Visible) return LetGo();
    if (form.Timer2Running()) return LetGo();
    if (OneIn(1500)) {
      Release(form, vk::F5);
      ++f5s;
    }
    if (OneIn(2500)) {
      LetGo();
      Release(form, vk::Escape);
      questionFrames_ = std::uniform_int_distribution<int>(5, 400)(random_);
      return;
    }
    Fish(form);
  }

 private:
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

  void LetGo() {
    for (int key : {vk::Down, vk::Left, vk::Right}) h_->keys.Release(key);
    lowering_ = false;
  }

  void Fish(TForm1& form) {
    TPlayer* player = form.LocalPlayer();
    if (!player || !player->Hook) return;
    const TFish* target = NearestFreeFish(form, player->X);
    const TKruk& hook = *player->Hook;
    h_->keys.Release(vk::Left);
    h_->keys.Release(vk::Right);
    if (!target) return;
    const int aim = target->X + target->Width / 2;
    if (!lowering_ && !player->Reeling) {
      if (aim < hook.X - 12) h_->keys.Press(vk::Left);
      else if (aim > hook.X + 12) h_->keys.Press(vk::Right);
      else {
        lowering_ = true;
        ++hooksLowered;
        depth_ = std::min(target->Y + target->Height + 10, TPlayer::kHookBottom);
      }
    }
    if (lowering_) {
      h_->keys.Press(vk::Down);
      if (hook.Y >= depth_) {
        h_->keys.Release(vk::Down);
        lowering_ = false;
      }
    }
  }

  TFormHarness* h_;
  std::mt19937 random_;
  bool lowering_ = false;
  int depth_ = 0;
  int questionFrames_ = 0;
};

}  // namespace tw::test
