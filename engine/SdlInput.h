#pragma once
// Keyboard and joystick read through SDL for the input states.
#include <bitset>

#include "engine/Input.h"

struct SDL_Window;
struct _SDL_Joystick;
union SDL_Event;

namespace tw {

class TSdlInput : public IInputSource {
 public:
  explicit TSdlInput(SDL_Window* window);
  ~TSdlInput() override;
  TSdlInput(const TSdlInput&) = delete;
  TSdlInput& operator=(const TSdlInput&) = delete;

  void Refresh() override;
  bool HasFocus() const override;
  bool KeyDown(int virtualKey) const override;
  TJoystickReading Joystick() const override;

  // Follows joysticks being plugged in and out.
  void HandleEvent(const SDL_Event& event);
  // The window whose focus counts (may be set after construction).
  void SetWindow(SDL_Window* window) { window_ = window; }

 private:
  void OpenFirstJoystick();

  SDL_Window* window_;
  _SDL_Joystick* joystick_ = nullptr;
  std::bitset<256> down_;
};

}  // namespace tw
