#pragma once
// Message boxes through SDL, over the game's window.
#include <cstdint>

#include "app/Platform.h"

struct SDL_Window;

namespace tw {

class TSdlMessageBox : public IMessageBox {
 public:
  // The window may be null before the display exists.
  void SetParent(SDL_Window* parent) { parent_ = parent; }
  void Show(const std::string& text) override;
  // SDL ticks when the last box closed: focus changes up to then were the box's own.
  std::uint32_t LastClosedTicks() const { return lastClosed_; }

 private:
  SDL_Window* parent_ = nullptr;
  std::uint32_t lastClosed_ = 0;
};

}  // namespace tw
