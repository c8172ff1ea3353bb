#pragma once
// TSprite: one node of the sprite tree. Every moving or drawn thing in the game is one.
//
// Ownership. A sprite is owned by its parent; the root of the tree is a TSpriteEngine, owned by
// the TDXSpriteEngine component. Game code never deletes a sprite: it holds a plain pointer or
// reference and ends the sprite with Kill(). A killed sprite stays in the tree, fully valid, until
// the engine's FlushDead() destroys it, so a pointer taken during a frame cannot dangle before the
// flush between that frame's move and draw.
//
// Creation. Every sprite class takes its parent as the first constructor argument and attaches
// itself to it there. Create sprites with Spawn, which says in one word that the parent owns the
// result:
//     TFish& fish = Spawn<TFish>(engine.Root(), species);
// (`new TFish(engine.Root(), species)` is the same thing spelled out.) If a constructor throws,
// the half-built sprite detaches itself again and nothing leaks.
//
// Destruction order. Destroying a sprite first destroys its children, last child first. Because
// C++ runs the derived destructors before ~TSprite, a derived class's own members are already
// gone when its children die; children must not reach into their parent while being destroyed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Surface.h"

namespace tw {

class TSpriteEngine;

// Raised by ChildAt on a sprite that has no children.
class ESpriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSprite {
 public:
  // Attaches the new sprite to `parent` (which then owns it) with Z 0, in front of every sibling
  // of depth 0 in the draw order.
  explicit TSprite(TSprite& parent);
  // Destroys the children (last first), then detaches from the parent and the kill list.
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // The root this sprite belongs to; null only for the root itself.
  TSpriteEngine* Engine() const { return engine_; }
  // The owning sprite; null only for the root.
  TSprite* Parent() const { return parent_; }
  // True once Kill ran; the sprite lives on until FlushDead.
  bool IsDead() const { return isDead_; }

  // Marks the sprite dead and queues it for the next FlushDead; a second Kill does nothing.
  void Kill();

  // Depth: lower values are drawn first, further back.
  int Z() const { return z_; }
  // Changes the depth and re-sorts the sprite among its siblings; the same value changes nothing.
  void SetZ(int value);

  // Number of children.
  int ChildCount() const { return int(children_.size()); }
  // Child number `index` in creation order. Throws ESpriteError when there are no children at
  // all and std::out_of_range for a bad index otherwise.
  TSprite& ChildAt(int index) const;
  // Children sorted by ascending Z; equal depths newest first.
  const std::vector<TSprite*>& DepthList() const { return depth_; }

  // Position relative to the surface: X plus every ancestor's X.
  double AbsoluteX() const;
  double AbsoluteY() const;

  // Runs Advance on this sprite and then on its children; a sprite that cannot move holds its
  // children still too.
  void MoveAll(int moveCount);
  // Renders this sprite if its box is on the target surface, then its children in depth order;
  // an invisible sprite hides its children too.
  void DrawAll();
  // Calls HandleCollision for every sprite in the tree whose box overlaps this one's and that
  // both sides accept; returns the number of hits. A dead or non-colliding probe finds nothing.
  int CheckCollisions();

  // Called on the probing sprite for each hit; setting `done` stops the search descending into
  // the hit sprite's children (later siblings are still tested).
  virtual void HandleCollision(TSprite& other, bool& done) {}
  // Draws the sprite on Engine()->TargetSurface(), which is never null while Render runs.
  virtual void Render() {}
  // The per-frame step; `moveCount` is the game's wrapping 8-bit frame counter.
  virtual void Advance(int moveCount) {}
  // The sprite's box in surface pixels.
  virtual TRect GetBounds() const;
  // Whether this sprite agrees to collide with `other`; both sides are asked.
  virtual bool AcceptsCollision(const TSprite& other) const { return true; }

  bool CanCollide = true;
  bool CanMove = true;
  bool Visible = true;
  // Box top-left relative to the parent, and its size.
  int X = 0, Y = 0;
  int Width = 0, Height = 0;

 protected:
  // Destroys every child, last first. The root calls it before its own members go.
  void DestroyChildren();

 private:
  friend class TSpriteEngine;
  // The root: no parent, no engine.
  TSprite() = default;

  struct CollisionScan;
  void InsertByDepth(TSprite& child);
  void RemoveChild(TSprite& child);
  void VisitForCollision(CollisionScan& scan);

  TSpriteEngine* engine_ = nullptr;
  TSprite* parent_ = nullptr;
  bool isDead_ = false;
  int z_ = 0;
  // Creation order (move and collision order) and depth order. Empty vectors hold no memory,
  // and both are released when the last child leaves.
  std::vector<TSprite*> children_;
  std::vector<TSprite*> depth_;
};

// Creates a T owned by `parent` and returns it; arguments after the parent go to T's constructor.
template <class T, class... Args>
T& Spawn(TSprite& parent, Args&&... args) {
  static_assert(std::is_base_of_v<TSprite, T>, "only sprites join the sprite tree");
  return *new T(parent, std::forward<Args>(args)...);
}

}  // namespace tw
