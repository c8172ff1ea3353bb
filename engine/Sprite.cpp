#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/SpriteEngine.h"

namespace tw {

namespace {

// Boxes far off the surface must not overflow when their corners are computed.
int SaturateToInt(double value) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (std::isnan(value)) return 0;
  return int(std::clamp(std::trunc(value), lo, hi));
}

int SaturatingAdd(int a, int b) {
  const std::int64_t sum = std::int64_t(a) + b;
  return int(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void EraseOne(std::vector<TSprite*>& list, TSprite* sprite) {
  auto it = std::find(list.begin(), list.end(), sprite);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// The running collision test. Held on the stack rather than in the engine so that a
// HandleCollision that starts a test of its own does not disturb the one it runs inside.
struct TSprite::CollisionScan {
  TSprite* probe = nullptr;
  TRect rect{};
  int count = 0;
  bool done = false;
};

TSprite::TSprite(TSprite& parent) : engine_(parent.engine_), parent_(&parent) {
  // Only the root has no engine of its own, so a parent without one is the root itself.
  if (!engine_) engine_ = static_cast<TSpriteEngine*>(&parent);
  parent.children_.push_back(this);
  parent.InsertByDepth(*this);
  ++engine_->spriteCount_;
}

TSprite::~TSprite() {
  DestroyChildren();
  if (parent_) {
    --engine_->spriteCount_;
    parent_->RemoveChild(*this);
    if (isDead_) {
      // FlushDead destroys from the back of the list, so look there first.
      auto& kills = engine_->killList_;
      auto it = std::find(kills.rbegin(), kills.rend(), this);
      if (it != kills.rend()) kills.erase(std::next(it).base());
    }
  }
}

void TSprite::DestroyChildren() {
  while (!children_.empty()) delete children_.back();
}

void TSprite::Kill() {
  if (!engine_ || isDead_) return;
  isDead_ = true;
  engine_->killList_.push_back(this);
}

void TSprite::SetZ(int value) {
  if (value == z_) return;
  // Leave the depth list under the old depth before taking the new one.
  if (parent_) EraseOne(parent_->depth_, this);
  z_ = value;
  if (parent_) parent_->InsertByDepth(*this);
}

void TSprite::InsertByDepth(TSprite& child) {
  // Binary search that lands in front of every sibling of equal depth, so among equal depths
  // the sprite placed last is drawn first, underneath the others.
  int low = 0, high = int(depth_.size()) - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (depth_[mid]->z_ < child.z_)
      low = mid + 1;
    else
      high = mid - 1;
  }
  depth_.insert(depth_.begin() + low, &child);
}

void TSprite::RemoveChild(TSprite& child) {
  EraseOne(children_, &child);
  EraseOne(depth_, &child);
  if (children_.empty()) {
    std::vector<TSprite*>().swap(children_);
    std::vector<TSprite*>().swap(depth_);
  }
}

TSprite& TSprite::ChildAt(int index) const {
  if (children_.empty())
    throw ESpriteError("Index of the list exceeds the range. (" + std::to_string(index) + ")");
  if (index < 0 || index >= int(children_.size()))
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *children_[std::size_t(index)];
}

double TSprite::AbsoluteX() const { return parent_ ? double(X) + parent_->AbsoluteX() : double(X); }

double TSprite::AbsoluteY() const { return parent_ ? double(Y) + parent_->AbsoluteY() : double(Y); }

TRect TSprite::GetBounds() const {
  const int left = SaturateToInt(AbsoluteX()), top = SaturateToInt(AbsoluteY());
  return {left, top, SaturatingAdd(left, Width), SaturatingAdd(top, Height)};
}

void TSprite::MoveAll(int moveCount) {
  if (!CanMove) return;
  Advance(moveCount);
  // Sprites born during the loop wait for the next frame. Indexing (not iterators) because an
  // Advance may add sprites and move the vector.
  const std::size_t n = children_.size();
  for (std::size_t i = 0; i < n && i < children_.size(); ++i) children_[i]->MoveAll(moveCount);
}

void TSprite::DrawAll() {
  if (!Visible) return;
  if (engine_ && OverlapRect(GetBounds(), engine_->surfaceBounds_)) {
    Render();
    ++engine_->drawnCount_;
  }
  for (std::size_t i = 0; i < depth_.size(); ++i) depth_[i]->DrawAll();
}

int TSprite::CheckCollisions() {
  if (!engine_ || isDead_ || !CanCollide) return 0;
  CollisionScan scan;
  scan.probe = this;
  scan.rect = GetBounds();
  auto& top = engine_->children_;
  const std::size_t n = top.size();
  for (std::size_t i = 0; i < n && i < top.size(); ++i) top[i]->VisitForCollision(scan);
  return scan.count;
}

void TSprite::VisitForCollision(CollisionScan& scan) {
  if (!CanCollide) return;
  TSprite& probe = *scan.probe;
  if (this != &probe && OverlapRect(GetBounds(), scan.rect) && probe.AcceptsCollision(*this) &&
      AcceptsCollision(probe)) {
    ++scan.count;
    probe.HandleCollision(*this, scan.done);
    if (!probe.CanCollide || probe.isDead_) scan.done = true;
  }
  // `done` only keeps the search out of this sprite's children; later siblings are still tested.
  if (scan.done) return;
  const std::size_t n = children_.size();
  for (std::size_t i = 0; i < n && i < children_.size(); ++i) children_[i]->VisitForCollision(scan);
}

}  // namespace tw
