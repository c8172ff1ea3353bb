#pragma once
// TDXSpriteEngine: the window's sprite-engine component. It owns the root of the sprite tree and
// follows a display: while the display is up, the tree draws on its back surface.
#include "engine/Display.h"
#include "engine/SpriteEngine.h"

namespace tw {

class TDXSpriteEngine {
 public:
  // With a display, binds to it at once (see SetDXDraw).
  explicit TDXSpriteEngine(TDXDraw* dxDraw = nullptr);
  // Leaves the display, then destroys the whole sprite tree.
  ~TDXSpriteEngine();
  TDXSpriteEngine(const TDXSpriteEngine&) = delete;
  TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

  // The root every game sprite is created under.
  TSpriteEngine& Root() { return root_; }
  const TSpriteEngine& Root() const { return root_; }

  // The display followed; null when unbound.
  TDXDraw* DXDraw() const { return dxDraw_; }
  // Follows another display (or none). A display that is already up is taken as the target at
  // once, as if it had just been initialised.
  void SetDXDraw(TDXDraw* dxDraw);

  // Moves the whole tree one frame.
  void MoveAll(int moveCount) { root_.MoveAll(moveCount); }
  // Destroys the sprites killed since the last flush.
  void FlushDead() { root_.FlushDead(); }
  // Draws the tree, only while the display is initialised.
  void DrawAll();

 private:
  void OnDisplay(TDXDrawNotifyType type);
  void Unbind();

  // Declared first so that it outlives the binding: the tree goes last.
  TSpriteEngine root_;
  TDXDraw* dxDraw_ = nullptr;
  int listenerId_ = 0;
};

}  // namespace tw
