#pragma once
// SDL keys to the game's virtual-key codes.
//
// Letters and digits follow the keyboard layout, as virtual-key codes do on the desktop the
// game comes from: on a German keyboard the key right of T is Z. Everything else — arrows,
// Ctrl, the numeric pad, function keys, Enter, Space — is read by its position.
namespace tw {

// The virtual-key code of an SDL scancode (an SDL_Scancode value) by position alone; 0 for
// keys the game has no code for.
int ScancodeToVirtualKey(int scancode);

// The virtual-key code of a key, from its scancode and the keycode (an SDL_Keycode value) the
// current layout gives it.
int KeyToVirtualKey(int scancode, int keycode);

}  // namespace tw
