#pragma once
// The module player on SDL2_mixer's music stream (Mix_LoadMUS reads extended modules by path).
//
// A load frees the module loaded before, which also silences it: the mixer has one music
// stream, so only the newest tune can be heard, and a tune whose load failed must not leave
// the old one playing under a handle of 0 that nothing could stop.
//
// Without an open mixer (no sound device) a load still checks that the file is an extended
// module and hands out a handle, so the music setting survives a silent machine; play and
// stop then do nothing. The mixer's one music stream belongs to one player at a time.
#include <cstdint>
#include <filesystem>
#include <string>

#include "audio/MusicPlayer.h"

typedef struct _Mix_Music Mix_Music;

namespace tw {

class TSdlMusicPlayer : public IMusicPlayer {
 public:
  TSdlMusicPlayer() = default;
  // Stops and frees the loaded module; call before the sound device closes.
  ~TSdlMusicPlayer() override;
  TSdlMusicPlayer(const TSdlMusicPlayer&) = delete;
  TSdlMusicPlayer& operator=(const TSdlMusicPlayer&) = delete;

  std::int32_t SongLoadFromFile(const std::filesystem::path& path) override;
  void SongPlay(std::int32_t handle) override;
  void SongStop(std::int32_t handle) override;
  std::int32_t Playing() const override;
  std::string LastError() const override { return lastError_; }

 private:
  void Release();
  std::int32_t NextHandle();

  Mix_Music* music_ = nullptr;  // null when no mixer was open at the load
  std::int32_t handle_ = 0;     // of the loaded module, 0 when none
  std::string lastError_;       // why the last load failed
  std::int32_t lastHandle_ = 0;
  bool started_ = false;        // SongPlay started the loaded module
};

// True when path names a readable file that starts like an extended module.
bool LooksLikeExtendedModule(const std::filesystem::path& path);

}  // namespace tw
