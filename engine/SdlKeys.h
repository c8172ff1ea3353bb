#pragma once
// SDL scancodes to the game's virtual-key codes.
namespace tw {

// The virtual-key code of an SDL scancode (an SDL_Scancode value); 0 for keys the game has
// no code for.
int ScancodeToVirtualKey(int scancode);

}  // namespace tw
