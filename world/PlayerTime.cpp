#include "world/PlayerTime.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TPlayerTime::TPlayerTime(TSprite& parent) : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.GameImgs.Items.FindByName("Time2");
  Height = ImageItem->CellHeight();
  // The box is a 1-pixel stub that only keeps the bar from being culled; Render stretches it.
  Width = 1;
  FrameCount = ImageItem->PatternTotal();
  FrameLooped = false;
  FrameSpeed = 0;
  X = kLeft;
  Y = kTop;
  SetZ(-1);
}

void TPlayerTime::Render() {
  // At least one hundredth is drawn so the bar never vanishes; the clock itself is left alone,
  // or frames faster than its ticks would keep the level from ever timing out.
  const std::int32_t shown = std::max<std::int32_t>(game_.timeLeft, 1);
  if (game_.frameCounter % 32 == 0) BlinkPhase = false;
  if (game_.frameCounter % 32 == 16) BlinkPhase = true;

  // Without a time limit there is no share of it to show.
  if (game_.levelTimeLimit <= 0) return;
  const double f = double(shown) / double(game_.levelTimeLimit) / 100.0;
  const int pattern = (f * 100 > 30) ? 0 : (BlinkPhase ? 1 : 0);
  // More time than the limit draws a longer bar; only keep the edge within the int range.
  const double length = std::min(f * kFullWidth, 1.0e6);
  const int right = kLeft + int(std::nearbyint(length));  // halves to even
  ImageItem->StretchPattern(*Engine()->TargetSurface(), TRect{kLeft, kTop, right, kTop + Height}, pattern);
}

}  // namespace tw
