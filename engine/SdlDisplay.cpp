/*
 * Shows an 800 x 600 surface in one SDL window, letterboxed. CreateWindow picks the output once:
 * an accelerated renderer with a streaming texture, or the window's own surface when there is no
 * renderer or it draws on the CPU. Open makes the window on first use and switches modes. Each
 * present compares the real window size with the letterbox, and any change calls WindowResized,
 * which makes the next present repaint bars and picture instead of only the changed rectangles.
 */
#include "engine/SdlDisplay.h"
#include "engine/X11Desktop.h"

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
  // A renderer whose details can't be read is treated as emulated, so the framebuffer path is
  // taken.
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string_view name = info.name ? info.name : "";
  // Only OpenGL renderers are examined further; any other accelerated renderer counts as a real
  // GPU.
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
  // An emulated GPU drops the renderer, and with it the texture path; the window then presents
  // through its own surface.
  if (renderer_ && UsesEmulatedGpu()) renderer_.reset();
  if (renderer_) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kW, kH));
    return texture_ != nullptr;
  }
  // Framebuffer path: keep SDL from putting an emulated GPU behind the window surface too.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_GetWindowSurface(window_.get()) != nullptr;
}

void TSdlDisplay::WindowResized(int width, int height) {
  // The letterbox is rebuilt for the new size, keeping the full-screen flag, and the next present
  // repaints everything because the old bar and picture positions no longer hold.
  fit_ = TLetterbox(width, height, fullScreen_);
  wholeWindow_ = true;
}

void TSdlDisplay::PresentToWindowSurface(const TSurface& surface, const std::vector<TRect>& rects) {
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (!target) return;
  // The window's own image is what shows: its size is the window's real size.
  if (target->w != fit_.WindowWidth() || target->h != fit_.WindowHeight()) WindowResized(target->w, target->h);
  // A window image made anew holds nothing yet.
  if (target != lastTarget_) wholeWindow_ = true;
  lastTarget_ = target;
  // Only 32-bit pixels with red, green and blue at the same bit positions as the surface's XRGB
  // layout can be written by the scaler directly; any other layout goes through SDL's conversion.
  const bool sameFormat = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xFF0000 &&
                          target->format->Gmask == 0xFF00 && target->format->Bmask == 0xFF;
  if (!sameFormat) {
    // A window image of another layout: let SDL convert, whole.
    if (!source_)
      source_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(surface.Pixels()), kW,
                                                       kH, 32, surface.Pitch(), SDL_PIXELFORMAT_XRGB8888));
    if (!source_) return;
    // Set again on every call, so the wrapper points at the pixels of the surface passed now, not
    // the one it was made from.
    source_->pixels = const_cast<std::uint32_t*>(surface.Pixels());
    const TRect p = fit_.Picture();
    SDL_Rect fit{p.Left, p.Top, p.Width(), p.Height()};
    SDL_FillRect(target, nullptr, 0);
    SDL_BlitScaled(source_.get(), nullptr, target, &fit);
    SDL_UpdateWindowSurface(window_.get());
    return;
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  std::vector<SDL_Rect> shown;
  if (wholeWindow_) {
    SDL_FillRect(target, nullptr, 0);
    scaler_.Copy(surface, fit_, fit_.Picture(), pixels, target->pitch);
  } else {
    for (const TRect& r : rects) {
      // Changed rects are in surface pixels; each becomes window pixels, and those falling outside
      // the picture are skipped.
      const TRect w = fit_.ToWindow(r);
      if (RectEmpty(w)) continue;
      scaler_.Copy(surface, fit_, w, pixels, target->pitch);
      shown.push_back({w.Left, w.Top, w.Width(), w.Height()});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  // The whole window is pushed after a full repaint; otherwise only the rectangles actually
  // written, and nothing when none were.
  if (wholeWindow_) {
    SDL_UpdateWindowSurface(window_.get());
    wholeWindow_ = false;
  } else if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_.get(), shown.data(), int(shown.size()));
  }
}

void TSdlDisplay::PresentToTexture(const TSurface& surface, const std::vector<TRect>& rects) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  if (w != fit_.WindowWidth() || h != fit_.WindowHeight()) WindowResized(w, h);
  if (wholeWindow_) {
    SDL_UpdateTexture(texture_.get(), nullptr, surface.Pixels(), surface.Pitch());
    wholeWindow_ = false;
  } else {
    for (const TRect& r : rects) {
      // Changed rects are clipped to the surface, then each is uploaded from its own top-left
      // pixel with the surface's pitch.
      const TRect c = IntersectRect(r, surface.ClientRect());
      if (RectEmpty(c)) continue;
      const SDL_Rect area{c.Left, c.Top, c.Width(), c.Height()};
      SDL_UpdateTexture(texture_.get(), &area, surface.Row(c.Top) + c.Left, surface.Pitch());
    }
  }
  const TRect p = fit_.Picture();
  const SDL_Rect to{p.Left, p.Top, p.Width(), p.Height()};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  // Every present clears to black and draws the whole texture into the picture rectangle, so bars
  // are redrawn each frame and partial presents only save upload work.
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &to);
  SDL_RenderPresent(renderer_.get());
}

void TSdlDisplay::CoverDisplay() {
  if (WindowManagerPresent(window_.get())) {
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // On a bare X display nobody acts on a full-screen request and the window would keep its
  // size: size it to the display ourselves.
  SDL_Rect bounds{0, 0, kW, kH};
  const int index = SDL_GetWindowDisplayIndex(window_.get());
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) bounds = {0, 0, kW, kH};
  SDL_SetWindowBordered(window_.get(), SDL_FALSE);
  SDL_SetWindowPosition(window_.get(), bounds.x, bounds.y);
  SDL_SetWindowSize(window_.get(), bounds.w, bounds.h);
  // Remembered so that leaving full screen restores the border removed here.
  coveredByHand_ = true;
}

bool TSdlDisplay::Open(bool fullScreen) {
  // The window is created only once; later calls only change the mode. A failure keeps SDL's error
  // for FailureReason.
  if (!window_ && !CreateWindow()) {
    failure_ = SDL_GetError();
    return false;
  }
  const bool leavingFullScreen = fullScreen_ && !fullScreen;
  fullScreen_ = fullScreen;
  if (fullScreen) {
    CoverDisplay();
  } else {
    SDL_SetWindowFullscreen(window_.get(), 0);
    // Only a hand-made full screen removed the border, so only then is it put back.
    if (coveredByHand_) SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    coveredByHand_ = false;
    SDL_SetWindowSize(window_.get(), kW, kH);
    if (leavingFullScreen) {
      // Centred now, and again should the window manager move it while it settles.
      SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      // Starts the settle watch that WindowMoved consults before centring again.
      settle_.Arm(std::int64_t(SDL_GetTicks64()));
    }
  }
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  int w = kW, h = kH;
  SDL_GetWindowSize(window_.get(), &w, &h);
  // The size read back may differ from the request, e.g. after CoverDisplay, so the letterbox
  // follows the window's real size.
  WindowResized(w, h);
  open_ = true;
  return true;
}

void TSdlDisplay::Close() { open_ = false; }

void TSdlDisplay::Present(const TSurface& surface) {
  wholeWindow_ = true;
  PresentRects(surface, {});
}

void TSdlDisplay::PresentRects(const TSurface& surface, const std::vector<TRect>& rects) {
  if (!open_) return;
  if (renderer_)
    PresentToTexture(surface, rects);
  else
    PresentToWindowSurface(surface, rects);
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

void TSdlDisplay::WindowMoved() {
  // Moves only matter while the settle watch is armed after leaving full screen.
  if (!window_ || !settle_.Watching()) return;
  int x = 0, y = 0, w = kW, h = kH;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  SDL_GetWindowSize(window_.get(), &w, &h);
  SDL_Rect bounds{0, 0, w, h};
  const int index = SDL_GetWindowDisplayIndex(window_.get());
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
  // Where SDL itself puts a centred window.
  const int wantedX = bounds.x + (bounds.w - w) / 2;
  const int wantedY = bounds.y + (bounds.h - h) / 2;
  // The settle watch decides from the time and the actual versus centred position whether to
  // centre again.
  if (settle_.ShouldPlaceAgain(std::int64_t(SDL_GetTicks64()), x, y, wantedX, wantedY))
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void TSdlDisplay::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace tw
