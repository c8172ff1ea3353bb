#pragma once
// TDXDraw: owns the 800 x 600 back surface, shows it through a backend, and tells listeners
// (image lists, sprite engine) when it is built, restored and torn down.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/DisplayBackend.h"
#include "engine/DrawList.h"
#include "engine/Surface.h"

namespace tw {

enum class TDXDrawNotifyType { Size, Initialize, InitializeSurface, Restore, Finalize, Destroy };
using TDXDrawListener = std::function<void(TDXDrawNotifyType)>;

class EDirectDrawError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDXDraw {
 public:
  static constexpr int kWidth = 800, kHeight = 600;

  explicit TDXDraw(IDisplayBackend& backend);
  ~TDXDraw();
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  // Listener registration; the id removes it again.
  int RegisterListener(TDXDrawListener listener);
  void UnregisterListener(int id);

  // Builds the display; listeners get Size, Initialize, InitializeSurface, Restore.
  // Throws EDirectDrawError when the backend cannot open.
  void Initialize();
  // Tears the display down; listeners get Finalize.
  void Finalize();
  // Finalize then Initialize with the current options.
  void Reinitialise();

  bool Initialized() const { return initialized_; }
  // True when the display can be drawn on; restores lost surfaces first (listeners get Restore).
  bool ReadyToDraw();
  TSurface& BackSurface() { return back_; }
  // Shows the whole back surface as it is now; nothing while not initialised. For drawing done
  // outside a frame: the next frame is composed whole.
  void Present();

  // One frame's drawing. While it lasts, draws on the back surface are written down; Present
  // then compares them with the last frame's, draws only what changed and shows only that.
  // A frame left without Present draws nothing, and the next one is composed whole.
  class TFrame {
   public:
    explicit TFrame(TDXDraw& display) : display_(display) { display.BeginFrame(); }
    ~TFrame() {
      if (!presented_) display_.AbandonFrame();
    }
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;
    void Present() {
      presented_ = true;
      display_.EndFrame();
    }

   private:
    TDXDraw& display_;
    bool presented_ = false;
  };

  // Off: every frame is drawn straight onto the back surface and shown whole, as a check of
  // the savings.
  bool SkipUnchanged = true;
  // The rectangles the last frame drew and showed (the whole surface for a frame composed
  // whole; none for a frame that changed nothing).
  const std::vector<TRect>& LastFrameRects() const { return lastRects_; }

  // The full-screen option (doFullScreen); takes effect at the next Initialize.
  bool FullScreen = false;
  int DisplayWidth = kWidth, DisplayHeight = kHeight, DisplayBitCount = 32;

  // Palettes (blue, green, red, reserved); only 8-bit modes would use them.
  std::array<std::uint32_t, 256> ColorTable{};
  std::array<std::uint32_t, 256> DefColorTable{};
  void ApplyPalette() {}  // 32-bit display: nothing to load

  IDisplayBackend& Backend() { return backend_; }

 private:
  void Notify(TDXDrawNotifyType type);
  void BeginFrame();
  void EndFrame();
  void AbandonFrame();

  IDisplayBackend& backend_;
  TSurface back_{kWidth, kHeight};
  TDrawList lastFrame_{kWidth, kHeight}, frame_{kWidth, kHeight};
  bool haveLastFrame_ = false;  // the back surface holds lastFrame_ composed
  std::vector<TRect> lastRects_;
  bool initialized_ = false;
  bool rebuilding_ = false;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, TDXDrawListener>> listeners_;
};

}  // namespace tw
