/*
 * Starts, stops and resumes the background tune for the music option and for window activation.
 * The caller owns musicOn and songHandle, and a handle of 0 means no song is loaded. A failed load
 * shows the given text and turns musicOn off, so later activations do not retry. Stopping keeps
 * the handle, so switching music back on replays the loaded song rather than loading the menu tune
 * again.
 */
#include "audio/Music.h"

namespace tw {

void LoadAndPlayMusic(IMusicPlayer& player, const std::filesystem::path& exeDir, std::string_view name,
                      bool& musicOn, std::int32_t& songHandle, const TShowMusicMessage& showMessage,
                      std::string_view failureText) {
  // A handle of 0 is the only failure the player reports.
  songHandle = player.SongLoadFromFile(exeDir / name);
  if (songHandle == 0) {
    // The message is optional; an empty callback fails silently.
    if (showMessage) showMessage(std::string(failureText));
    musicOn = false;
    return;
  }
  player.SongPlay(songHandle);
}

namespace {

// Plays the tune already loaded, or loads the menu tune when there is none.
void resumeOrStartMenuTune(IMusicPlayer& player, const std::filesystem::path& exeDir, bool& musicOn,
                           std::int32_t& songHandle, const TShowMusicMessage& showMessage) {
  // Whatever tune was loaded last is replayed, not necessarily the menu tune.
  if (songHandle != 0)
    player.SongPlay(songHandle);
  else
    LoadAndPlayMusic(player, exeDir, kMenuTune, musicOn, songHandle, showMessage, kCantLoadMusicRussian);
}

}  // namespace

void musicOptionOn(IMusicPlayer& player, const std::filesystem::path& exeDir, bool& musicOn,
                   std::int32_t& songHandle, const TShowMusicMessage& showMessage) {
  musicOn = true;
  resumeOrStartMenuTune(player, exeDir, musicOn, songHandle, showMessage);
}

void musicOptionOff(IMusicPlayer& player, bool& musicOn, std::int32_t songHandle) {
  musicOn = false;
  player.SongStop(songHandle);
}

// musicOn is left as it is, so musicOnActivate can resume the tune later.
void musicOnDeactivate(IMusicPlayer& player, std::int32_t songHandle) { player.SongStop(songHandle); }

void musicOnActivate(IMusicPlayer& player, const std::filesystem::path& exeDir, bool& musicOn,
                     std::int32_t& songHandle, const TShowMusicMessage& showMessage) {
  if (!musicOn) return;
  resumeOrStartMenuTune(player, exeDir, musicOn, songHandle, showMessage);
}

}  // namespace tw
