/*
 * Binds one picture collection to a display and keeps it in step: a listener registered on the
 * bound display attaches the collection on initialise, rebuilds all patterns on restore, detaches
 * it on finalise and unbinds on destroy.
 */
#include "engine/ImageList.h"

namespace tw {

TDXImageList::TDXImageList(TDXDraw& display) { SetDXDraw(&display); }

TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

void TDXImageList::SetDXDraw(TDXDraw* display) {
  if (display == display_) return;
  if (display_) {
    display_->UnregisterListener(listenerId_);
    Items.DetachDisplay();
  }
  display_ = display;
  listenerId_ = 0;
  if (!display_) return;
  // The listener captures this, so the old listener must be unregistered before rebinding and in
  // the destructor, which unbinds through here.
  listenerId_ = display_->RegisterListener([this](TDXDrawNotifyType what) { OnDisplay(what); });
  if (display_->Initialized()) {
    Items.AttachDisplay(*display_);
    Items.BuildAllPatterns();
  }
}

void TDXImageList::OnDisplay(TDXDrawNotifyType what) {
  switch (what) {
    case TDXDrawNotifyType::Initialize:
      Items.AttachDisplay(*display_);
      break;
    case TDXDrawNotifyType::Restore:
      // Sent at the end of every initialisation and after lost surfaces came back.
      Items.BuildAllPatterns();
      break;
    case TDXDrawNotifyType::Finalize:
      Items.DetachDisplay();
      break;
    case TDXDrawNotifyType::Destroy:
      SetDXDraw(nullptr);
      break;
    default:
      break;
  }
}

}  // namespace tw
