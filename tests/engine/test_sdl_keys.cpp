// SDL keys to virtual-key codes: letters and digits by layout, the rest by position.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/SdlKeys.h"
#include "engine/VirtualKeys.h"

namespace tw {
namespace {

// Each row gives a physical scancode together with the keycode the current layout puts on it.
TEST(SdlKeys, LettersAndDigitsFollowTheLayoutOtherKeysThePosition) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int expected;
  };
  // Letter keycodes decide the letter, wherever the key sits. Keys on the digit row give their
  // digit whatever symbol the layout prints there. A non-Latin keycode on a letter position falls
  // back to the letter of that position, and other keys go by scancode. A key with no mapping
  // gives 0.
  const Case cases[] = {
      {"US Y", SDL_SCANCODE_Y, SDLK_y, 'Y'},
      {"German: Z right of T", SDL_SCANCODE_Y, SDLK_z, 'Z'},
      {"German: Y bottom left", SDL_SCANCODE_Z, SDLK_y, 'Y'},
      {"French: A where US has Q", SDL_SCANCODE_Q, SDLK_a, 'A'},
      {"French: M right of L", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
      {"French: comma where US has M", SDL_SCANCODE_M, SDLK_COMMA, vk::OemComma},
      {"French: digit row gives digits", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {"French: digit row, accented", SDL_SCANCODE_2, 0xE9, '2'},
      {"Russian: Cyrillic keeps the position's letter", SDL_SCANCODE_F, 0x0430, 'F'},
      {"US digit", SDL_SCANCODE_0, SDLK_0, '0'},
      {"Up arrow", SDL_SCANCODE_UP, SDLK_UP, vk::Up},
      {"Left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, vk::Control},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, vk::Space},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, vk::Return},
      {"numeric pad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, vk::Numpad0 + 5},
      {"numeric pad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, vk::Add},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, vk::F11},
      {"full stop", SDL_SCANCODE_PERIOD, SDLK_PERIOD, vk::OemPeriod},
      {"unknown key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
  };
  // Streaming the row name identifies which layout case failed.
  for (const Case& c : cases) EXPECT_EQ(KeyToVirtualKey(c.scancode, c.keycode), c.expected) << c.name;
}

}  // namespace
}  // namespace tw
