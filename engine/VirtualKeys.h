#pragma once
// Key codes as the game speaks them: Windows virtual-key codes.
namespace tw::vk {

constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
              End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
              Insert = 0x2D, Delete = 0x2E;
constexpr int Key0 = 0x30;  // '0'..'9' are 0x30..0x39
constexpr int KeyA = 0x41;  // 'A'..'Z' are 0x41..0x5A
constexpr int Numpad0 = 0x60;  // numeric pad 0..9 are 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int F2 = 0x71, F5 = 0x74, F11 = 0x7A, F12 = 0x7B;
constexpr int Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE,
              Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;

}  // namespace tw::vk

namespace tw {

// A key released or pressed, with the modifier state at that moment.
struct TKeyEvent {
  int key = 0;  // virtual-key code
  bool shift = false, alt = false, ctrl = false;
  bool capsLock = false;  // Caps Lock toggled on
};

}  // namespace tw
