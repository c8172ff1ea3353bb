/*
 * Turns SDL events into calls on the form and drives its scheduler. RunOnce sleeps in
 * SDL_WaitEventTimeout no longer than the gap to the scheduler's next due time, then drains every
 * queued event through Dispatch, then polls the session transport and runs the due timers.
 * Dispatch routes by event type, and pointer buttons pass through TClickSeries, which decides
 * which releases count as clicks. Wake pushes an empty user event only to end that wait early.
 */
#include "app/SdlEventLoop.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "app/SdlMessageBox.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"
#include "engine/SdlKeys.h"

namespace tw {

namespace {

// Each modifier flag is set by either the left or the right key, since the KMOD_ masks cover both
// sides.
TKeyEvent ToKeyEvent(const SDL_KeyboardEvent& key) {
  TKeyEvent e;
  e.key = KeyToVirtualKey(key.keysym.scancode, key.keysym.sym);
  e.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  e.alt = (key.keysym.mod & KMOD_ALT) != 0;
  e.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  e.capsLock = (key.keysym.mod & KMOD_CAPS) != 0;
  return e;
}

// Side and other extra buttons give 0, which Press ignores and Release never turns into a click.
int ToButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

}  // namespace

void TClickSeries::Press(int button, int clicks, bool inside) {
  // A double-click's second press (clicks 2) clears the pending click; a third press (clicks 3)
  // arms it again.
  if (button == 1) clickPending_ = inside && clicks % 2 == 1;
  // Remembered for the next right release, which ReleaseHeard then withholds.
  if (button == 2) rightRepeat_ = clicks % 2 == 0;
}

bool TClickSeries::Release(int button, bool inside) {
  if (button != 1) return false;
  // Every left release clears the flag, so no release can click twice. A press on the display that
  // is released off it never clicks.
  return std::exchange(clickPending_, false) && inside;
}

TSdlEventLoop::TSdlEventLoop(TForm1& form, TSdlDisplay& display, TSdlInput& input,
                             TSdlMessageBox& boxes)
    : form_(form), display_(display), input_(input), boxes_(boxes) {}

void TSdlEventLoop::Wake() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

void TSdlEventLoop::Run() {
  while (!form_.Terminated()) RunOnce(250);
}

void TSdlEventLoop::RunOnce(int maxWaitMs) {
  const std::int64_t now = form_.scheduler.Now();
  const std::int64_t due = form_.scheduler.NextDue();
  // A timer due in 40 ms waits 40 ms, a late one waits 0, and one due after maxWaitMs waits
  // maxWaitMs (250 from Run).
  const std::int64_t wait = std::clamp<std::int64_t>(due - now, 0, maxWaitMs);
  SDL_Event event;
  // A timeout returns 0: nothing is dispatched, but the transport and the timers below still run.
  if (SDL_WaitEventTimeout(&event, int(wait))) {
    Dispatch(event);
    while (!form_.Terminated() && SDL_PollEvent(&event)) Dispatch(event);
  }
  // Every pass, not only when woken: a lost wake-up must never leave a message waiting.
  if (!form_.Terminated()) form_.PollTransport();
  // Checked again because polling the transport may have ended the program.
  if (!form_.Terminated()) form_.scheduler.RunDue();
  form_.LogSceneChange();
}

void TSdlEventLoop::Dispatch(const SDL_Event& event) {
  // A handler that throws ends; the error is shown and the game goes on.
  try {
    switch (event.type) {
      case SDL_QUIT:  // SIGTERM or SIGINT: closing the window does not send this
        form_.SystemQuit();
        break;
      case SDL_WINDOWEVENT:
        DispatchWindowEvent(event);
        break;
      case SDL_KEYDOWN:
        form_.FormKeyDown(ToKeyEvent(event.key));
        break;
      case SDL_KEYUP:
        form_.FormKeyUp(ToKeyEvent(event.key));
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        DispatchPointer(event);
        break;
      // Joystick hot-plug goes to the input source; every other event type is dropped.
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
        input_.HandleEvent(event);
        break;
      default:
        break;
    }
  } catch (...) {
    form_.ShowError(std::current_exception());
  }
}

void TSdlEventLoop::DispatchWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    // Closing the window only asks; the program exits only when FormCloseQuery answers yes.
    case SDL_WINDOWEVENT_CLOSE: {
      bool canClose = false;
      form_.FormCloseQuery(canClose);
      if (canClose) form_.ExitProgram();
      break;
    }
    // Focus events stamped up to 50 ms after the last message box closed are ignored. If the box
    // closed at 1000 ms, an event at 1030 is skipped and one at 1060 gets through. Before any box
    // has closed (ticks 0), every focus event gets through.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Focus moving to one of our own message boxes and back is not the application
      // going to the background.
      if (SDL_TICKS_PASSED(boxes_.LastClosedTicks() + 50, event.window.timestamp) &&
          boxes_.LastClosedTicks() != 0)
        break;
      form_.DXTimer1.SetApplicationActive(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      form_.WindowMinimised();
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      form_.WindowMaximised();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Full screen, a window manager's resize, or full screen made by hand: the picture is
      // placed anew in the real size, and the pointer follows it.
      display_.WindowResized(event.window.data1, event.window.data2);
      display_.WindowMoved();
      form_.DXDraw1.Present();
      break;
    case SDL_WINDOWEVENT_MOVED:
      display_.WindowMoved();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      form_.DXDraw1.Present();
      break;
    default:
      break;
  }
}

void TSdlEventLoop::DispatchPointer(const SDL_Event& event) {
  int x = 0, y = 0;
  if (event.type == SDL_MOUSEMOTION) {
    if (display_.ToSurface(event.motion.x, event.motion.y, x, y)) form_.DXDraw1MouseMove(x, y);
    return;
  }
  // Button events off the display are still handled; inside decides whether a press reaches the
  // form and whether a release clicks.
  const bool inside = display_.ToSurface(event.button.x, event.button.y, x, y);
  const int button = ToButton(event.button.button);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    clicks_.Press(button, event.button.clicks, inside);
    if (inside) form_.DXDraw1MouseDown(button, x, y);
    return;
  }
  const bool heard = clicks_.ReleaseHeard(button);
  // The click reaches the form before the MouseUp of the same release.
  if (clicks_.Release(button, inside)) form_.DXDraw1Click(x, y);
  if (heard) form_.DXDraw1MouseUp(button, x, y);
}

}  // namespace tw
