/*
 * Maps polled device readings to the 36 input states: each UpdateInput refreshes the source,
 * merges keyboard and joystick states when reading is allowed, and changes States only on rising
 * and falling edges against the previous poll.
 */
#include "engine/Input.h"

#include <cstdlib>

#include "engine/VirtualKeys.h"

namespace tw {

TDXInput::TDXInput(IInputSource& source) : source_(source) {
  KeyAssigns[isUp] = {0x4B, vk::Up, 0x68};
  KeyAssigns[isDown] = {0x4A, vk::Down, 0x62};
  KeyAssigns[isLeft] = {0x48, vk::Left, 0x64};
  KeyAssigns[isRight] = {0x4C, vk::Right, 0x66};
  KeyAssigns[ButtonState(1)] = {0x5A, vk::Space, 0};
  KeyAssigns[ButtonState(2)] = {0x58, vk::Return, 0};
  KeyAssigns[ButtonState(9)] = {vk::F2, 0, 0};
}

TDXInputStates TDXInput::ReadKeyboard() const {
  TDXInputStates on;
  for (int state = 0; state < kInputStateCount; ++state)
    for (std::uint8_t key : KeyAssigns[std::size_t(state)])
      if (key != 0 && source_.KeyDown(key)) on.set(std::size_t(state));
  return on;
}

int TDXInput::ScaleAxis(int raw) const {
  // With Range 1000, a raw 16384 scales to 500, while a raw 1600 gives 48, which is under DeadZone
  // 50 and so reads 0.
  const long scaled = long(raw) * Range / 32768;
  return std::labs(scaled) < DeadZone ? 0 : int(scaled);
}

TDXInputStates TDXInput::ReadJoystick() const {
  TDXInputStates on;
  const TJoystickReading j = source_.Joystick();
  if (!j.present) return on;
  const int x = ScaleAxis(j.x), y = ScaleAxis(j.y);
  if (x < 0) on.set(isLeft);
  if (x > 0) on.set(isRight);
  if (y < 0) on.set(isUp);
  if (y > 0) on.set(isDown);
  for (int b = 0; b < 32; ++b)
    if (j.buttons & (1u << b)) on.set(std::size_t(ButtonState(b + 1)));
  return on;
}

void TDXInput::UpdateInput() {
  source_.Refresh();
  const bool readable = !ActiveOnly || source_.HasFocus();
  TDXInputStates now;
  if (readable && KeyboardEnabled) now |= ReadKeyboard();
  if (readable && JoystickEnabled) now |= ReadJoystick();
  // Only edges change the set, so a state a reader removed stays off until pressed again.
  States |= now & ~previous_;
  // A state held across polls is left as States has it; a state released this poll is cleared
  // whether or not a reader already removed it.
  States &= ~(previous_ & ~now);
  previous_ = now;
}

}  // namespace tw
