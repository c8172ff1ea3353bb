#pragma once
// TSpriteEngine: the root of the sprite tree. It owns every sprite below it, keeps the list of
// killed sprites until FlushDead, and knows the surface the tree draws on.
//
// The engine knows nothing of the game. Sprites that need the game (scene, score, random
// numbers) reach it through Context(), which the game sets to itself; the game's interface derives
// from TSpriteContext, so sprites get at it with ContextAs<TheInterface>() and no globals are
// involved — two games can run side by side, each with its own engine.
#include <stdexcept>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Surface.h"

namespace tw {

// Base of whatever the game hands its sprites through their engine.
class TSpriteContext {
 public:
  virtual ~TSpriteContext() = default;
};

class TSpriteEngine : public TSprite {
 public:
  TSpriteEngine() = default;
  // Destroys every sprite in the tree, then the kill list.
  ~TSpriteEngine() override;

  // Destroys the killed sprites, newest kill first; a killed sprite's children go with it.
  void FlushDead();
  // Draws the tree on the target surface and counts the sprites rendered; with no target
  // nothing is drawn.
  void DrawAll();
  // Sets the surface sprites draw on (null while the display is down); a surface also gives
  // SurfaceBounds and the root's size.
  void SetTarget(TSurface* surface);

  // Where sprites draw; null while there is no display.
  TSurface* TargetSurface() const { return target_; }
  // The target's client rectangle, kept from the last non-null target.
  const TRect& SurfaceBounds() const { return surfaceBounds_; }
  // Sprites attached below this root and not yet destroyed.
  int SpriteCount() const { return spriteCount_; }
  // Sprites whose Render ran in the last DrawAll.
  int DrawnCount() const { return drawnCount_; }
  // Killed sprites not yet destroyed, in kill order.
  const std::vector<TSprite*>& KillList() const { return killList_; }

  // The game's handle for its sprites; null until the game sets it.
  TSpriteContext* Context() const { return context_; }
  void SetContext(TSpriteContext* context) { context_ = context; }
  // The context as the interface a sprite expects; throws std::logic_error when it is unset or
  // of another type, which is a wiring mistake, not a game situation.
  template <class T>
  T& ContextAs() const {
    T* typed = dynamic_cast<T*>(context_);
    if (!typed) throw std::logic_error("sprite engine has no context of the expected type");
    return *typed;
  }

 private:
  friend class TSprite;

  TSurface* target_ = nullptr;
  TRect surfaceBounds_{};
  int spriteCount_ = 0;
  int drawnCount_ = 0;
  std::vector<TSprite*> killList_;
  TSpriteContext* context_ = nullptr;
};

}  // namespace tw
