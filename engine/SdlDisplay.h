#pragma once
// The real display: one SDL window showing the 800 x 600 surface through one streaming
// texture, scaled to fit with its aspect kept (black bars in desktop full screen).
#include <string>

#include "engine/DisplayBackend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tw {

class TSdlDisplay : public IDisplayBackend {
 public:
  explicit TSdlDisplay(std::string caption);
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  bool Open(bool fullScreen) override;
  void Close() override;
  void Present(const TSurface& surface) override;
  void SavePlacement() override;
  void RestorePlacement() override;
  void CentreWindow() override;
  void ShowPointer(bool visible) override;

  SDL_Window* Window() const { return window_; }
  bool FullScreen() const { return fullScreen_; }
  // Window pixels to surface pixels. Full screen reports y 20 higher than the picture, which
  // the pointer handling takes back, so hover regions line up in both modes.
  bool ToSurface(int windowX, int windowY, int& x, int& y) const;

 private:
  bool CreateWindow();

  std::string caption_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool open_ = false;
  bool fullScreen_ = false;
  int savedX_ = 0, savedY_ = 0;
  bool placementSaved_ = false;
};

}  // namespace tw
