#pragma once
// The module player behind the game's music: one loaded tune at a time, known by a handle.
// The real player plays through SDL2_mixer; the recording one keeps what was asked of it, for
// tests and for games that must not touch the machine's one music stream.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tw {

class IMusicPlayer {
 public:
  virtual ~IMusicPlayer() = default;
  // Loads the module at path in place of the one loaded before (which falls silent, even when
  // this load fails). Returns its handle, never 0; 0 when the module cannot be loaded.
  virtual std::int32_t SongLoadFromFile(const std::filesystem::path& path) = 0;
  // Starts the loaded module from its beginning, looping; a handle not loaded is ignored.
  virtual void SongPlay(std::int32_t handle) = 0;
  // Stops the module if handle is the one playing; 0 and stale handles are ignored.
  virtual void SongStop(std::int32_t handle) = 0;
  // The handle whose tune is heard now, 0 for silence.
  virtual std::int32_t Playing() const = 0;
  // Why the last load failed, in the sound library's words (empty when it did not say).
  virtual std::string LastError() const { return {}; }
};

// Loads any regular file, hands out handles 1, 2, ... and records every call as
// "load <path> -> <handle>", "play <handle>" and "stop <handle>".
class TRecordedMusic : public IMusicPlayer {
 public:
  std::int32_t SongLoadFromFile(const std::filesystem::path& path) override {
    std::error_code ignored;
    playing_ = 0;
    loaded_ = std::filesystem::is_regular_file(path, ignored) ? ++lastHandle_ : 0;
    calls.push_back("load " + path.string() + " -> " + std::to_string(loaded_));
    return loaded_;
  }
  void SongPlay(std::int32_t handle) override {
    calls.push_back("play " + std::to_string(handle));
    if (handle != 0 && handle == loaded_) playing_ = handle;
  }
  void SongStop(std::int32_t handle) override {
    calls.push_back("stop " + std::to_string(handle));
    if (handle != 0 && handle == playing_) playing_ = 0;
  }
  std::int32_t Playing() const override { return playing_; }

  std::vector<std::string> calls;

 private:
  std::int32_t lastHandle_ = 0;
  std::int32_t loaded_ = 0;
  std::int32_t playing_ = 0;
};

}  // namespace tw
