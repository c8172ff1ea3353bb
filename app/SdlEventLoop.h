#pragma once
// The real program's main loop: waits for the earliest of a window event or the next due
// timer, hands events to the form and lets the scheduler run what is due. Never spins.
#include "app/Form1.h"

union SDL_Event;

namespace tw {

class TSdlDisplay;
class TSdlInput;
class TSdlMessageBox;

// Which pointer releases are clicks. A click is a left press and release on the display, and
// only the odd-numbered presses of a click series count: the second press of a double-click
// must not act again on the screen the first click opened.
class TClickSeries {
 public:
  // A press of button (1 left, 2 right, 3 middle), the clicks SDL counted in its series, and
  // whether it landed on the display.
  void Press(int button, int clicks, bool inside);
  // A release of button; true when it completes a click.
  bool Release(int button, bool inside);
  // Whether the game hears of a release of button at all. A right release acts as a click in
  // the menus, so the release of a right double-click's second press is not passed on either.
  bool ReleaseHeard(int button) const { return button != 2 || !rightRepeat_; }

 private:
  bool clickPending_ = false;
  bool rightRepeat_ = false;  // the last right press was an even-numbered one of its series
};

class TSdlEventLoop {
 public:
  TSdlEventLoop(TForm1& form, TSdlDisplay& display, TSdlInput& input, TSdlMessageBox& boxes);
  // Runs until the form is terminated.
  void Run();
  // One pass: waits at most maxWaitMs for something to do, then does it.
  void RunOnce(int maxWaitMs);
  // An event from another thread wakes the loop (thread-safe).
  static void Wake();

 private:
  void Dispatch(const SDL_Event& event);
  void DispatchWindowEvent(const SDL_Event& event);
  void DispatchPointer(const SDL_Event& event);

  TForm1& form_;
  TSdlDisplay& display_;
  TSdlInput& input_;
  TSdlMessageBox& boxes_;
  TClickSeries clicks_;
};

}  // namespace tw
