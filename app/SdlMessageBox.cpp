#include "app/SdlMessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace tw {

void TSdlMessageBox::Show(const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tarnwick", text.c_str(), parent_) != 0)
    std::fprintf(stderr, "Tarnwick: %s\n", text.c_str());  // no desktop to show it on
  lastClosed_ = SDL_GetTicks();
}

}  // namespace tw
