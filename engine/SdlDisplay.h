#pragma once
// The real display: one SDL window showing the 800 x 600 surface, scaled to fit with its
// aspect kept (black bars in desktop full screen).
//
// With a real graphics card the surface goes through one streaming texture. Where the only
// OpenGL is an emulated one (llvmpipe and the like, as under Xvfb or on a machine without
// drivers), drawing a textured quad on the CPU costs several times a plain copy, so the
// surface is copied (or scaled) straight into the window's own framebuffer instead.
#include <string>

#include "engine/DisplayBackend.h"
#include "engine/Letterbox.h"
#include "engine/ScaledCopy.h"
#include "engine/SdlOwners.h"
#include "engine/WindowSettle.h"

namespace tw {

class TSdlDisplay : public IDisplayBackend {
 public:
  explicit TSdlDisplay(std::string caption);
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  bool Open(bool fullScreen) override;
  std::string FailureReason() const override { return failure_; }
  void Close() override;
  void Present(const TSurface& surface) override;
  void PresentRects(const TSurface& surface, const std::vector<TRect>& rects) override;
  void SavePlacement() override;
  void RestorePlacement() override;
  void CentreWindow() override;
  void ShowPointer(bool visible) override;

  SDL_Window* Window() const { return window_.get(); }
  bool FullScreen() const { return fullScreen_; }
  // The way frames reach the window: "texture" or "framebuffer".
  const char* PresentPath() const { return renderer_ ? "texture" : "framebuffer"; }
  // Window pixels to surface pixels. Full screen reports y 20 higher than the picture, which
  // the pointer handling takes back, so hover regions line up in both modes.
  bool ToSurface(int windowX, int windowY, int& x, int& y) const { return fit_.ToSurface(windowX, windowY, x, y); }
  // The window's size changed (the window manager's doing, or full screen): the picture is
  // placed again and the next present shows the whole window.
  void WindowResized(int width, int height);
  // The window moved or changed size: shortly after full screen ends, a window manager that
  // moved it away from the centre is answered by centring it again.
  void WindowMoved();
  // Where the picture lies in the window now.
  const TLetterbox& Fit() const { return fit_; }

 private:
  bool CreateWindow();
  bool UsesEmulatedGpu() const;
  void PresentToWindowSurface(const TSurface& surface, const std::vector<TRect>& rects);
  void PresentToTexture(const TSurface& surface, const std::vector<TRect>& rects);
  // Makes the window cover its display: desktop full screen through the window manager, or,
  // with none to honour that, a borderless window the size of the display.
  void CoverDisplay();

  std::string caption_;
  // Released in reverse order: the surface and texture before the renderer, the renderer
  // before its window.
  TSdlWindowPtr window_;
  TSdlRendererPtr renderer_;
  TSdlTexturePtr texture_;
  TSdlSurfacePtr source_;  // our pixels seen as an SDL surface, for scaled copies
  bool open_ = false;
  std::string failure_;  // SDL's words for the last failed Open
  bool fullScreen_ = false;
  bool coveredByHand_ = false;  // full screen made without a window manager
  TLetterbox fit_;
  TScaledCopy scaler_;
  bool wholeWindow_ = true;  // the next present paints bars and picture, not just changes
  const SDL_Surface* lastTarget_ = nullptr;  // the window image last written
  int savedX_ = 0, savedY_ = 0;
  bool placementSaved_ = false;
  TWindowSettle settle_;  // the centring kept while the window manager settles
};

}  // namespace tw
