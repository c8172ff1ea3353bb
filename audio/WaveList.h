#pragma once
// The game's four sound effects, played by name. The real list plays through SDL2_mixer; the
// recording one keeps what was asked of it, for tests and for machines without a sound device.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class IWaveList {
 public:
  virtual ~IWaveList() = default;
  // Starts the effect from its beginning without waiting for it ("Up", "Poimal", "Level", "Over").
  virtual void Play(std::string_view name) = 0;
  // Stops the effect and every copy of it that is playing.
  virtual void Stop(std::string_view name) = 0;
  // Stops every effect, in list order.
  virtual void StopAll() = 0;
};

class TRecordedWaves : public IWaveList {
 public:
  void Play(std::string_view name) override { calls.push_back("play " + std::string(name)); }
  void Stop(std::string_view name) override { calls.push_back("stop " + std::string(name)); }
  void StopAll() override { calls.push_back("stop all"); }
  std::vector<std::string> calls;
};

}  // namespace tw
