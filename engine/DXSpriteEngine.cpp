/*
 * Keeps the sprite tree's draw target in step with one display. Binding registers a listener, and
 * the display's Initialize, Finalize and Destroy notices set, clear or drop the target, so DrawAll
 * only reaches the back surface while the display is up.
 */
#include "engine/DXSpriteEngine.h"

namespace tw {

TDXSpriteEngine::TDXSpriteEngine(TDXDraw* dxDraw) { SetDXDraw(dxDraw); }

TDXSpriteEngine::~TDXSpriteEngine() { Unbind(); }

void TDXSpriteEngine::SetDXDraw(TDXDraw* dxDraw) {
  // Rebinding the display already followed returns here, so its listener is never registered
  // twice.
  if (dxDraw == dxDraw_) return;
  Unbind();
  if (!dxDraw) return;
  dxDraw_ = dxDraw;
  listenerId_ = dxDraw->RegisterListener([this](TDXDrawNotifyType type) { OnDisplay(type); });
  if (dxDraw->Initialized()) root_.SetTarget(&dxDraw->BackSurface());
}

void TDXSpriteEngine::Unbind() {
  if (!dxDraw_) return;
  dxDraw_->UnregisterListener(listenerId_);
  dxDraw_ = nullptr;
  listenerId_ = 0;
  // The back surface belongs to the display; never keep drawing on it after leaving.
  root_.SetTarget(nullptr);
}

void TDXSpriteEngine::OnDisplay(TDXDrawNotifyType type) {
  switch (type) {
    case TDXDrawNotifyType::Initialize:
      root_.SetTarget(&dxDraw_->BackSurface());
      break;
    case TDXDrawNotifyType::Finalize:
      root_.SetTarget(nullptr);
      break;
    case TDXDrawNotifyType::Destroy:
      Unbind();
      break;
    default:
      break;
  }
}

void TDXSpriteEngine::DrawAll() {
  if (dxDraw_ && dxDraw_->Initialized()) root_.DrawAll();
}

}  // namespace tw
