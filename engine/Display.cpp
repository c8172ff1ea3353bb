/*
 * Drives the display's life cycle and frame presentation. Initialize and Finalize open and close
 * the backend and notify listeners in a fixed order, and ReadyToDraw restores lost surfaces.
 * Between BeginFrame and EndFrame the back surface records its draws, so EndFrame can compare them
 * with the previous frame's list and show only the rectangles that changed.
 */
#include "engine/Display.h"

namespace tw {

TDXDraw::TDXDraw(IDisplayBackend& backend) : backend_(backend) {}

TDXDraw::~TDXDraw() {
  // Listeners hear Finalize before Destroy.
  if (initialized_) Finalize();
  Notify(TDXDrawNotifyType::Destroy);
}

int TDXDraw::RegisterListener(TDXDrawListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TDXDraw::UnregisterListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TDXDraw::Notify(TDXDrawNotifyType type) {
  // Pictures are built again or dropped: what the last frame drew is no guide any more.
  haveLastFrame_ = false;
  // A listener may unregister itself while being told; work on a copy.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) listener(type);
}

void TDXDraw::Initialize() {
  if (initialized_) Finalize();
  // While this is set, a ReadyToDraw call made by a listener during the build returns false
  // without touching the backend.
  rebuilding_ = true;
  if (!backend_.Open(FullScreen)) {
    rebuilding_ = false;
    const std::string reason = backend_.FailureReason();
    throw EDirectDrawError("The display cannot be initialized" + (reason.empty() ? "" : ": " + reason));
  }
  back_.FillSurface(0);
  Notify(TDXDrawNotifyType::Size);
  // Set after Size but before Initialize, so listeners see Initialized() true from the Initialize
  // notice on.
  initialized_ = true;
  Notify(TDXDrawNotifyType::Initialize);
  Notify(TDXDrawNotifyType::InitializeSurface);
  // Cleared before Restore, so Restore listeners can pass ReadyToDraw and draw.
  rebuilding_ = false;
  Notify(TDXDrawNotifyType::Restore);
}

void TDXDraw::Finalize() {
  if (!initialized_) return;
  Notify(TDXDrawNotifyType::Finalize);
  // Cleared only after the Finalize notice, so listeners still see an initialised display while
  // tearing down.
  initialized_ = false;
  backend_.Close();
}

void TDXDraw::Reinitialise() {
  Finalize();
  Initialize();
}

bool TDXDraw::ReadyToDraw() {
  if (!initialized_ || rebuilding_) return false;
  if (backend_.SurfacesLost()) {
    backend_.SurfacesRestored();
    Notify(TDXDrawNotifyType::Restore);
  }
  return true;
}

void TDXDraw::Present() {
  haveLastFrame_ = false;
  if (initialized_) backend_.Present(back_);
}

void TDXDraw::BeginFrame() {
  frame_.Clear();
  if (SkipUnchanged) back_.SetRecorder(&frame_);
}

void TDXDraw::AbandonFrame() {
  back_.SetRecorder(nullptr);
  haveLastFrame_ = false;
}

void TDXDraw::EndFrame() {
  if (!SkipUnchanged) {
    lastRects_.assign(1, back_.ClientRect());
    Present();
    return;
  }
  back_.SetRecorder(nullptr);
  // With no previous frame composed on the back surface the whole client rectangle is redrawn;
  // otherwise only the damage between the two lists is redrawn.
  lastRects_ = haveLastFrame_ ? TDrawList::Damage(lastFrame_, frame_) : std::vector<TRect>{back_.ClientRect()};
  if (!lastRects_.empty()) {
    frame_.Compose(back_, lastRects_);
    if (initialized_) backend_.PresentRects(back_, lastRects_);
  }
  // The swap keeps this frame as the next comparison base, and it hands frame_ the old list, which
  // BeginFrame clears.
  std::swap(lastFrame_, frame_);
  haveLastFrame_ = true;
}

}  // namespace tw
