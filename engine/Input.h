#pragma once
// TDXInput: keyboard and joystick polled once per frame into 36 input states
// (up, down, left, right, buttons 1..32).
#include <array>
#include <bitset>
#include <cstdint>

namespace tw {

enum TDXInputState : int { isUp = 0, isDown = 1, isLeft = 2, isRight = 3, isButton1 = 4 };
constexpr int kInputStateCount = 36;
using TDXInputStates = std::bitset<kInputStateCount>;
constexpr int ButtonState(int button) { return isButton1 + button - 1; }  // button 1..32

// The joystick as read from the device: axes in -32768..32767, buttons 0-based.
struct TJoystickReading {
  bool present = false;
  int x = 0, y = 0, z = 0;
  std::uint32_t buttons = 0;
};

// Where input states come from: SDL in the game, scripted in tests.
class IInputSource {
 public:
  virtual ~IInputSource() = default;
  // Takes a fresh reading of the devices; called once at the start of every poll.
  virtual void Refresh() {}
  // True while the game's window has the keyboard focus.
  virtual bool HasFocus() const = 0;
  // True while the key with this virtual-key code is held.
  virtual bool KeyDown(int virtualKey) const = 0;
  virtual TJoystickReading Joystick() const = 0;
};

// Held keys and a joystick set by hand (tests, headless runs).
class THeldInput : public IInputSource {
 public:
  bool HasFocus() const override { return focus; }
  bool KeyDown(int virtualKey) const override {
    return virtualKey >= 0 && virtualKey < 256 && held[std::size_t(virtualKey)];
  }
  TJoystickReading Joystick() const override { return joystick; }
  void Press(int virtualKey) { held[std::size_t(virtualKey & 0xFF)] = true; }
  void Release(int virtualKey) { held[std::size_t(virtualKey & 0xFF)] = false; }

  bool focus = true;
  std::bitset<256> held;
  TJoystickReading joystick;
};

class TDXInput {
 public:
  explicit TDXInput(IInputSource& source);

  // Reads the devices and adds states newly on, removes states newly off.
  void UpdateInput();
  TDXInputStates States;

  // Up to three virtual keys per state; 0 = none.
  std::array<std::array<std::uint8_t, 3>, kInputStateCount> KeyAssigns{};
  bool ActiveOnly = true;
  bool KeyboardEnabled = true;
  bool JoystickEnabled = true;
  // Joystick axis scaling: positions map to -Range..Range, |position| below DeadZone is 0.
  int Range = 1000;
  int DeadZone = 50;

 private:
  TDXInputStates ReadKeyboard() const;
  TDXInputStates ReadJoystick() const;
  int ScaleAxis(int raw) const;

  IInputSource& source_;
  TDXInputStates previous_;
};

}  // namespace tw
