#pragma once
// The machine as the game sees it. Each facility is a small interface with a real
// implementation (SDL, the desktop's opener) and a headless one that records for tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/MusicPlayer.h"
#include "audio/WaveList.h"
#include "engine/Clock.h"
#include "engine/DisplayBackend.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "net/SessionNetwork.h"
#include "persist/HttpSocket.h"

namespace tw {

// Modal message boxes; Show returns when the player dismissed the box.
class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Shows text (UTF-8) with the game's caption.
  virtual void Show(const std::string& text) = 0;
};

// The desktop's "open" verb: a web address or a file, in the player's default program.
class IShell {
 public:
  virtual ~IShell() = default;
  // Asks the desktop to open target; returns at once, the result is not awaited.
  virtual void Open(const std::string& target) = 0;
};

// The sound device's two sides: the four effects and the module player. Real ones play through
// SDL2_mixer (silently when the machine has no sound device); recording ones serve tests.
struct TAudio {
  IWaveList& waves;
  IMusicPlayer& music;
};

// Everything a TForm1 needs from outside; the references must outlive the form.
struct TPlatform {
  IDisplayBackend& display;
  IInputSource& input;
  IClock& clock;
  IMessageBox& messages;
  IShell& shell;
  TAudio* audio = nullptr;  // none: no effects and no music
  // Asks the window manager to minimise the window; the game hears back through its minimised
  // event. Empty: the window cannot be minimised.
  std::function<void()> minimise = nullptr;
  // Diagnostics; writes nothing unless the program set it up.
  TLog log{};
  // The network for the world high scores; none: every request fails as if offline.
  IHttpSocket* http = nullptr;
  // Wakes the main loop from another thread (the session transport has news); thread-safe.
  std::function<void()> wakeMainLoop = nullptr;
  // The port sessions are searched and announced on; 0: the game's own. Tests take their own.
  std::uint16_t sessionPort = 0;
  // The network sessions run on; none: the real one (UDP and ENet). Tests may give an
  // in-memory one, where a member can vanish without a word.
  ISessionNetwork* sessionNetwork = nullptr;
  // Runs one pass of the main loop from inside a step that waits (window events, due timers,
  // the session transport). Empty: such a step only polls the transport.
  std::function<void()> processMessages = nullptr;
};

class TRecordedMessages : public IMessageBox {
 public:
  void Show(const std::string& text) override {
    shown.push_back(text);
    if (onShow) onShow(text);
  }
  std::vector<std::string> shown;
  std::function<void(const std::string&)> onShow;
};

class TRecordedShell : public IShell {
 public:
  void Open(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

}  // namespace tw
