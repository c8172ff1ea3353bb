#include "engine/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>

namespace tw {

namespace {
constexpr int kW = 800, kH = 600;
}

TSdlDisplay::TSdlDisplay(std::string caption) : caption_(std::move(caption)) {}

TSdlDisplay::~TSdlDisplay() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool TSdlDisplay::CreateWindow() {
  window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW,
                             kH, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  // No vsync: presenting must never hold the loop for a whole frame.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  // The logical size letterboxes the picture and maps pointer events back to its pixels.
  SDL_RenderSetLogicalSize(renderer_, kW, kH);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kW, kH);
  return texture_ != nullptr;
}

bool TSdlDisplay::Open(bool fullScreen) {
  if (!window_ && !CreateWindow()) return false;
  fullScreen_ = fullScreen;
  if (fullScreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, kW, kH);
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  open_ = true;
  return true;
}

void TSdlDisplay::Close() { open_ = false; }

void TSdlDisplay::Present(const TSurface& surface) {
  if (!open_ || !texture_) return;
  SDL_UpdateTexture(texture_, nullptr, surface.Pixels(), surface.Pitch());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void TSdlDisplay::SavePlacement() {
  if (!window_) return;
  SDL_GetWindowPosition(window_, &savedX_, &savedY_);
  placementSaved_ = true;
}

void TSdlDisplay::RestorePlacement() {
  if (window_ && placementSaved_) SDL_SetWindowPosition(window_, savedX_, savedY_);
}

void TSdlDisplay::CentreWindow() {
  if (window_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void TSdlDisplay::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool TSdlDisplay::ToSurface(int windowX, int windowY, int& x, int& y) const {
  // SDL has already mapped mouse events to logical (surface) pixels.
  x = windowX;
  y = fullScreen_ ? windowY - 20 : windowY;
  return x >= 0 && x < kW && windowY >= 0 && windowY < kH;
}

}  // namespace tw
