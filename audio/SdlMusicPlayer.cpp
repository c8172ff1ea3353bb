/*
 * Plays one extended module at a time on SDL2_mixer's music stream, with a fresh handle for each
 * successful load. A load first releases the previous module, then loads through the mixer or,
 * with no mixer open, only checks the file's signature. Play, stop and Playing act only on the
 * current handle, and touch the mixer only while it is open.
 */
#include "audio/SdlMusicPlayer.h"

#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <fstream>
#include <limits>

#include "audio/SdlSoundDevice.h"

namespace tw {

namespace {
constexpr char kModuleSignature[] = "Extended Module: ";
constexpr std::size_t kSignatureLength = sizeof kModuleSignature - 1;
}  // namespace

bool LooksLikeExtendedModule(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, kSignatureLength> head{};
  // An unreadable file, or one shorter than the signature, fails the read and is not a module.
  if (!in.read(head.data(), head.size())) return false;
  return std::memcmp(head.data(), kModuleSignature, kSignatureLength) == 0;
}

TSdlMusicPlayer::~TSdlMusicPlayer() { Release(); }

std::int32_t TSdlMusicPlayer::SongLoadFromFile(const std::filesystem::path& path) {
  // Release comes first, so a failed load leaves handle_ at 0 and the old tune silent.
  Release();
  lastError_.clear();
  if (MixerOpen()) {
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
      lastError_ = path.string() + ": " + Mix_GetError();
      return 0;
    }
  } else if (!LooksLikeExtendedModule(path)) {
    lastError_ = path.string() + ": not a readable extended module";
    return 0;
  }
  handle_ = NextHandle();
  return handle_;
}

void TSdlMusicPlayer::SongPlay(std::int32_t handle) {
  if (handle == 0 || handle != handle_) return;
  started_ = true;
  if (music_ && MixerOpen()) Mix_PlayMusic(music_, -1);
}

void TSdlMusicPlayer::SongStop(std::int32_t handle) {
  if (handle == 0 || handle != handle_) return;
  started_ = false;
  if (music_ && MixerOpen()) Mix_HaltMusic();
}

std::int32_t TSdlMusicPlayer::Playing() const {
  // started_ keeps a stopped or never-played module from being reported.
  if (!started_ || !music_ || !MixerOpen()) return 0;
  return Mix_PlayingMusic() ? handle_ : 0;
}

void TSdlMusicPlayer::Release() {
  // Freeing the module that plays halts the music stream first.
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  handle_ = 0;
  started_ = false;
}

std::int32_t TSdlMusicPlayer::NextHandle() {
  // After the int32 maximum the count wraps to 1, so 0 is never handed out.
  lastHandle_ = lastHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastHandle_ + 1;
  return lastHandle_;
}

}  // namespace tw
