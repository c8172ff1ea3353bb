#pragma once
// The sound device: SDL's audio subsystem with SDL2_mixer opened on it, for as long as this
// object lives. Effects and music check that the mixer is open before every call, so a machine
// without a sound device runs the game silent instead of failing.
//
// Both SDL's audio subsystem and the mixer count their openings, so two devices in one process
// (two games side by side in a test) share the one real device; the last to go closes it.
// Effect lists and music players must be destroyed before the device they play on.
#include <string>

namespace tw {

class TSdlSoundDevice {
 public:
  // Opens the default audio device at 44.1 kHz, 16-bit stereo; failure leaves it closed.
  TSdlSoundDevice();
  ~TSdlSoundDevice();
  TSdlSoundDevice(const TSdlSoundDevice&) = delete;
  TSdlSoundDevice& operator=(const TSdlSoundDevice&) = delete;

  // True when the mixer opened.
  bool IsOpen() const { return mixerOpen_; }
  // Why the device did not open (empty when it did).
  const std::string& Error() const { return error_; }

 private:
  bool audioInit_ = false;
  bool mixerOpen_ = false;
  std::string error_;
};

// True while SDL2_mixer is open in this process (by any device).
bool MixerOpen();

}  // namespace tw
