#include "engine/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tw {

namespace {
constexpr int kW = 800, kH = 600;
}

TSdlDisplay::TSdlDisplay(std::string caption) : caption_(std::move(caption)) {}

// The owners release the handles, surface first and window last.
TSdlDisplay::~TSdlDisplay() = default;

bool TSdlDisplay::UsesEmulatedGpu() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string_view name = info.name ? info.name : "";
  if (name.substr(0, 6) != "opengl") return false;
  // The renderer's context is current: ask OpenGL who draws.
  using GetString = const unsigned char* (*)(unsigned int);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!glGetString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* text = glGetString(kGlRenderer);
  const std::string_view who = text ? reinterpret_cast<const char*>(text) : "";
  return who.find("llvmpipe") != who.npos || who.find("softpipe") != who.npos ||
         who.find("Software") != who.npos || who.find("swrast") != who.npos;
}

bool TSdlDisplay::CreateWindow() {
  window_.reset(SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW,
                                 kH, SDL_WINDOW_HIDDEN));
  if (!window_) return false;
  // No vsync: presenting must never hold the loop for a whole frame.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (renderer_ && UsesEmulatedGpu()) renderer_.reset();
  if (renderer_) {
    // The logical size letterboxes the picture and maps pointer events back to its pixels.
    SDL_RenderSetLogicalSize(renderer_.get(), kW, kH);
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kW, kH));
    return texture_ != nullptr;
  }
  // Framebuffer path: keep SDL from putting an emulated GPU behind the window surface too.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_GetWindowSurface(window_.get()) != nullptr;
}

void TSdlDisplay::FitRect(int& x, int& y, int& w, int& h) const {
  int ww = kW, wh = kH;
  if (window_) SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (ww * kH <= wh * kW) {
    w = ww;
    h = ww * kH / kW;
  } else {
    h = wh;
    w = wh * kW / kH;
  }
  x = (ww - w) / 2;
  y = (wh - h) / 2;
}

void TSdlDisplay::PresentToWindowSurface(const TSurface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (!target) return;
  const bool sameFormat = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xFF0000 &&
                          target->format->Gmask == 0xFF00 && target->format->Bmask == 0xFF;
  if (sameFormat && target->w == kW && target->h == kH) {
    // The usual windowed case: one straight copy.
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* dst = static_cast<unsigned char*>(target->pixels);
    for (int y = 0; y < kH; ++y)
      std::memcpy(dst + std::size_t(y) * std::size_t(target->pitch), surface.Row(y), kW * 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    if (!source_)
      source_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(surface.Pixels()), kW,
                                                       kH, 32, surface.Pitch(), SDL_PIXELFORMAT_XRGB8888));
    if (!source_) return;
    source_->pixels = const_cast<std::uint32_t*>(surface.Pixels());
    SDL_Rect fit;
    FitRect(fit.x, fit.y, fit.w, fit.h);
    SDL_FillRect(target, nullptr, 0);
    SDL_BlitScaled(source_.get(), nullptr, target, &fit);
  }
  SDL_UpdateWindowSurface(window_.get());
}

bool TSdlDisplay::Open(bool fullScreen) {
  if (!window_ && !CreateWindow()) {
    failure_ = SDL_GetError();
    return false;
  }
  fullScreen_ = fullScreen;
  if (fullScreen) {
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_SetWindowSize(window_.get(), kW, kH);
  }
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  open_ = true;
  return true;
}

void TSdlDisplay::Close() { open_ = false; }

void TSdlDisplay::Present(const TSurface& surface) {
  if (!open_) return;
  if (!renderer_) {
    PresentToWindowSurface(surface);
    return;
  }
  SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels(), surface.Pitch());
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void TSdlDisplay::SavePlacement() {
  if (!window_) return;
  SDL_GetWindowPosition(window_.get(), &savedX_, &savedY_);
  placementSaved_ = true;
}

void TSdlDisplay::RestorePlacement() {
  if (window_ && placementSaved_) SDL_SetWindowPosition(window_.get(), savedX_, savedY_);
}

void TSdlDisplay::CentreWindow() {
  if (window_) SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void TSdlDisplay::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool TSdlDisplay::ToSurface(int windowX, int windowY, int& x, int& y) const {
  int px = windowX, py = windowY;
  if (!renderer_) {
    // The texture path gets this from SDL's logical size; the framebuffer path maps itself.
    int fx, fy, fw, fh;
    FitRect(fx, fy, fw, fh);
    if (fw <= 0 || fh <= 0) return false;
    px = (windowX - fx) * kW / fw;
    py = (windowY - fy) * kH / fh;
  }
  x = px;
  y = fullScreen_ ? py - 20 : py;
  return px >= 0 && px < kW && py >= 0 && py < kH;
}

}  // namespace tw
