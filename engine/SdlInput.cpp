/*
 * Reads keyboard and joystick state through SDL for the input interface. Refresh snapshots the
 * held keys into a 256-bit set of virtual-key codes that KeyDown answers from, while HandleEvent
 * keeps at most one joystick open, the first one found, across plug and unplug events.
 */
#include "engine/SdlInput.h"

#include <SDL.h>

#include "engine/SdlKeys.h"

namespace tw {

TSdlInput::TSdlInput(SDL_Window* window) : window_(window) { OpenFirstJoystick(); }

TSdlInput::~TSdlInput() {
  if (joystick_) SDL_JoystickClose(joystick_);
}

void TSdlInput::OpenFirstJoystick() {
  if (joystick_ || SDL_NumJoysticks() < 1) return;
  joystick_ = SDL_JoystickOpen(0);
}

void TSdlInput::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_JOYDEVICEADDED) {
    OpenFirstJoystick();
  } else if (event.type == SDL_JOYDEVICEREMOVED) {
    // Only the removal of the open joystick matters; another one is then opened if any remains.
    if (joystick_ && SDL_JoystickInstanceID(joystick_) == event.jdevice.which) {
      SDL_JoystickClose(joystick_);
      joystick_ = nullptr;
      OpenFirstJoystick();
    }
  }
}

void TSdlInput::Refresh() {
  down_.reset();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int sc = 0; sc < count; ++sc)
    if (keys[sc]) {
      // Held keys get the same codes as released ones: letters by layout, the rest by position.
      const int key = KeyToVirtualKey(sc, SDL_GetKeyFromScancode(SDL_Scancode(sc)));
      // Codes outside 1 to 255, including 0 for unmapped keys, are dropped.
      if (key > 0 && key < 256) down_.set(std::size_t(key));
    }
}

bool TSdlInput::HasFocus() const { return window_ && SDL_GetKeyboardFocus() == window_; }

bool TSdlInput::KeyDown(int virtualKey) const {
  return virtualKey > 0 && virtualKey < 256 && down_[std::size_t(virtualKey)];
}

TJoystickReading TSdlInput::Joystick() const {
  TJoystickReading r;
  if (!joystick_) return r;
  r.present = true;
  r.x = SDL_JoystickGetAxis(joystick_, 0);
  r.y = SDL_JoystickGetAxis(joystick_, 1);
  r.z = SDL_JoystickNumAxes(joystick_) > 2 ? SDL_JoystickGetAxis(joystick_, 2) : 0;
  // Button states go into a 32-bit mask, so buttons past the 32nd are ignored.
  const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(joystick_, b)) r.buttons |= 1u << b;
  return r;
}

}  // namespace tw
