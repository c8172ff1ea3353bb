#include "audio/SdlSoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace tw {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// About 23 ms at 44.1 kHz: short enough that an effect starts with its event.
constexpr int kChunkSize = 1024;
}  // namespace

TSdlSoundDevice::TSdlSoundDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  audioInit_ = true;
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkSize) != 0) {
    error_ = Mix_GetError();
    return;
  }
  mixerOpen_ = true;
}

TSdlSoundDevice::~TSdlSoundDevice() {
  if (mixerOpen_) Mix_CloseAudio();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerOpen() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

}  // namespace tw
