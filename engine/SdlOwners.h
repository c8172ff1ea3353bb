#pragma once
// Owners for SDL's handles: each releases its handle with the matching SDL call when it goes,
// so no code path (an early return, an exception, a reopened window) frees one by hand or
// leaks it.
#include <SDL.h>

#include <memory>

namespace tw {

struct TSdlWindowRelease {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct TSdlRendererRelease {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TSdlTextureRelease {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct TSdlSurfaceRelease {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using TSdlWindowPtr = std::unique_ptr<SDL_Window, TSdlWindowRelease>;
using TSdlRendererPtr = std::unique_ptr<SDL_Renderer, TSdlRendererRelease>;
using TSdlTexturePtr = std::unique_ptr<SDL_Texture, TSdlTextureRelease>;
using TSdlSurfacePtr = std::unique_ptr<SDL_Surface, TSdlSurfaceRelease>;

}  // namespace tw
