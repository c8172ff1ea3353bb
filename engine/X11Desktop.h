#pragma once
// What the desktop under a window offers, asked of the X server directly where SDL does not say.
struct SDL_Window;

namespace tw {

// True when a window manager runs on the window's X display (one that sets
// _NET_SUPPORTING_WM_CHECK on the root window, as every EWMH window manager does), and on
// any other kind of desktop, which always has one. False on a bare X session (a kiosk).
bool WindowManagerPresent(SDL_Window* window);

}  // namespace tw
