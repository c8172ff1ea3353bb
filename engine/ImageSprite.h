#pragma once
// TImageSprite: a sprite that draws one pattern of a named picture. Game sprites derive from it,
// look their picture up once in the constructor and copy its cell size into Width and Height.
#include "engine/PictureCollection.h"
#include "engine/Sprite.h"

namespace tw {

class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSprite& parent) : TSprite(parent) {}

  // Draws pattern GetFrameIndex() of ImageItem at the top-left of GetImageRect().
  void Render() override;
  // Steps FramePos by moveCount x FrameSpeed (rounded half to even); a looped animation wraps,
  // an unlooped one stops on its last frame (or frame 0) and loses its speed.
  void Advance(int moveCount) override;
  // With PixelExact and another image sprite: true only if some screen pixel is opaque in both
  // current patterns. Otherwise true.
  bool AcceptsCollision(const TSprite& other) const override;

  // The pattern shown now.
  int GetFrameIndex() const { return FirstFrame + FramePos; }
  // The box shifted so that a pattern smaller (or larger) than the box sits centred in it.
  TRect GetImageRect() const;

  int FrameCount = 0;
  bool FrameLooped = false;
  int FramePos = 0;
  double FrameSpeed = 0.0;
  int FirstFrame = 0;
  // The picture drawn; owned by an image list, which keeps it for the program's life.
  TPictureCollectionItem* ImageItem = nullptr;
  bool PixelExact = false;
};

}  // namespace tw
