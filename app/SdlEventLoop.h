#pragma once
// The real program's main loop: waits for the earliest of a window event or the next due
// timer, hands events to the form and lets the scheduler run what is due. Never spins.
#include "app/Form1.h"

union SDL_Event;

namespace tw {

class TSdlDisplay;
class TSdlInput;
class TSdlMessageBox;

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
  bool leftDown_ = false;
};

}  // namespace tw
