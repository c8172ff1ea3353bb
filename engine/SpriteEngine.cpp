#include "engine/SpriteEngine.h"

namespace tw {

TSpriteEngine::~TSpriteEngine() {
  // The sprites unhook themselves from this engine's count and kill list as they go, so they
  // must all be gone before those members are.
  DestroyChildren();
  killList_.clear();
}

void TSpriteEngine::FlushDead() {
  // Each destruction takes its sprite (and any killed descendants) off the list.
  while (!killList_.empty()) delete killList_.back();
}

void TSpriteEngine::DrawAll() {
  drawnCount_ = 0;
  if (!target_) return;
  TSprite::DrawAll();
}

void TSpriteEngine::SetTarget(TSurface* surface) {
  target_ = surface;
  if (!surface) return;
  surfaceBounds_ = surface->ClientRect();
  Width = surface->Width();
  Height = surface->Height();
}

}  // namespace tw
