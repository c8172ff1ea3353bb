// The window's music: the tune for each of the game's moments and the Options switch. The
// moments themselves (start-up, a game starting or ending, activation) call PlayTune or the
// activation functions of audio/Music.h.
#include "app/Form1.h"
#include "audio/Music.h"

namespace tw {

void TForm1::ShowMusicFailure(const std::string& text) {
  // The box keeps the game's own words; the log says what the sound library said.
  if (music_) platform.log.Error("audio", "music: " + music_->LastError());
  ShowMessage(text);
}

void TForm1::PlayTune(std::string_view name) {
  if (!music_) return;
  LoadAndPlayMusic(*music_, exeDir, name, config.musicOn, songHandle,
                   [this](const std::string& text) { ShowMusicFailure(text); }, kCantLoadMusic);
}

void TForm1::setMusicOption(bool on) {
  if (!music_) {
    config.musicOn = on;
    return;
  }
  if (on)
    musicOptionOn(*music_, exeDir, config.musicOn, songHandle,
                  [this](const std::string& text) { ShowMusicFailure(text); });
  else
    musicOptionOff(*music_, config.musicOn, songHandle);
}

}  // namespace tw
