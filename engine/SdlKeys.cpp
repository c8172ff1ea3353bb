/*
 * Maps SDL keys to virtual-key codes. KeyToVirtualKey takes the layout's keycode for letters and
 * digits, so a key reports the letter printed on it. It keeps the digit row and non-Latin letter
 * positions on their physical codes and maps punctuation a layout puts on letter positions.
 * Everything else, and every fallback, goes through ScancodeToVirtualKey's fixed table of physical
 * positions, where 0 means no code.
 */
#include "engine/SdlKeys.h"

#include <SDL.h>

#include "engine/VirtualKeys.h"

namespace tw {

namespace {

bool IsLetterPosition(SDL_Scancode sc) { return sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z; }
// SDL numbers the digit row 1 through 9 and then 0, so this range covers all ten digit keys.
bool IsDigitPosition(SDL_Scancode sc) { return sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0; }

// The punctuation a layout may put where US keyboards have a letter (AZERTY's comma on M).
int PunctuationVirtualKey(int keycode) {
  switch (keycode) {
    case ',': return vk::OemComma;
    case '.': return vk::OemPeriod;
    case '-': return vk::OemMinus;
    case '=': return vk::OemPlus;
    case ';': return vk::Oem1;
    case '/': return vk::Oem2;
    case '`': return vk::Oem3;
    case '[': return vk::Oem4;
    case '\\': return vk::Oem5;
    case ']': return vk::Oem6;
    case '\'': return vk::Oem7;
    default: return 0;
  }
}

}  // namespace

int KeyToVirtualKey(int scancode, int keycode) {
  const auto sc = SDL_Scancode(scancode);
  // Letters come from the layout: a key whose keycode is 'q' maps to KeyQ wherever it sits.
  if (keycode >= 'a' && keycode <= 'z') return vk::KeyA + (keycode - 'a');
  if (keycode >= '0' && keycode <= '9') return vk::Key0 + (keycode - '0');
  // The digit row stays digits where the layout puts symbols there unshifted (AZERTY).
  if (IsDigitPosition(sc)) return ScancodeToVirtualKey(scancode);
  if (IsLetterPosition(sc)) {
    if (const int punctuation = PunctuationVirtualKey(keycode)) return punctuation;
    // A layout without Latin letters (Cyrillic, Greek) keeps the letter of the position.
    return ScancodeToVirtualKey(scancode);
  }
  // Positions that are neither letters nor digits always map by physical position.
  return ScancodeToVirtualKey(scancode);
}

int ScancodeToVirtualKey(int scancode) {
  const auto sc = SDL_Scancode(scancode);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::KeyA + (sc - SDL_SCANCODE_A);
  // Offset from Key0 plus one: scancode 1 gives Key0 + 1 and 9 gives Key0 + 9; 0 sits after 9 and
  // is handled on its own.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::Key0 + 1 + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return vk::Key0;
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return vk::Numpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    // Keypad Enter and main Enter share one code, so they can't be told apart here.
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_DOWN: return vk::Down;
    // Left and right modifiers fold into one code each; the Alt keys report Menu.
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return vk::Menu;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEUP: return vk::Prior;
    case SDL_SCANCODE_PAGEDOWN: return vk::Next;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_SEMICOLON: return vk::Oem1;
    case SDL_SCANCODE_SLASH: return vk::Oem2;
    case SDL_SCANCODE_GRAVE: return vk::Oem3;
    case SDL_SCANCODE_LEFTBRACKET: return vk::Oem4;
    case SDL_SCANCODE_BACKSLASH: return vk::Oem5;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::Oem6;
    case SDL_SCANCODE_APOSTROPHE: return vk::Oem7;
    // Unlisted keys give 0, which Refresh treats as no key.
    default: return 0;
  }
}

}  // namespace tw
