#pragma once
// TDXImageList: the component holding one picture collection and keeping its patterns in step
// with the display it is bound to.
#include "engine/Display.h"
#include "engine/PictureCollection.h"

namespace tw {

class TDXImageList {
 public:
  TDXImageList() = default;
  explicit TDXImageList(TDXDraw& display);
  ~TDXImageList();
  TDXImageList(const TDXImageList&) = delete;
  TDXImageList& operator=(const TDXImageList&) = delete;

  // Binds to a display (nullptr unbinds); binding to an initialised display attaches the
  // collection and builds the patterns at once.
  void SetDXDraw(TDXDraw* display);
  TDXDraw* DXDraw() const { return display_; }

  TPictureCollection Items;

 private:
  void OnDisplay(TDXDrawNotifyType what);

  TDXDraw* display_ = nullptr;
  int listenerId_ = 0;
};

}  // namespace tw
