#pragma once
// A real SDL2_mixer device on SDL's dummy driver (unless the environment names another), and
// the built clips and modules in the build folder.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/SdlSoundDevice.h"

namespace tw::test {

inline std::filesystem::path BuildDir() { return TARNWICK_BUILD_DIR; }

// A fresh folder under the system's temporary directory, removed with everything in it.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-audio-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class SoundDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment still wins, so a run can be pointed at a real device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_TRUE(std::filesystem::exists(BuildDir() / "Sound" / "Up.wav")) << "build the assets target first";
    device_ = std::make_unique<TSdlSoundDevice>();
    ASSERT_TRUE(device_->IsOpen()) << device_->Error();
  }

  // Channels of the whole mixer that are playing now.
  static int PlayingChannels() { return Mix_Playing(-1); }

  std::unique_ptr<TSdlSoundDevice> device_;
};

}  // namespace tw::test
