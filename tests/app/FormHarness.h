#pragma once
// A whole game on the headless platform: a TForm1 with a manual clock, held keys, recorded
// message boxes, shell requests, sound effects and music, in its own temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"

namespace tw::test {

class TFormHarness {
 public:
  TFormHarness() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-app-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    // The game's pictures and sounds, as the build placed them beside the executable.
    for (const char* data : {"Data", "Sound"}) {
      const auto built = std::filesystem::path(TARNWICK_BUILD_DIR) / data;
      if (std::filesystem::exists(built)) std::filesystem::create_directory_symlink(built, folder / data);
    }
  }
  ~TFormHarness() {
    form.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  TFormHarness(const TFormHarness&) = delete;
  TFormHarness& operator=(const TFormHarness&) = delete;

  // Creates the form and runs its start-up. Unless told otherwise its sessions live on a port
  // of this harness's own, so that neither another test nor a game on this machine is ever
  // listed, and a search takes a fraction of the game's second.
  TForm1& Start() {
    if (platform.sessionPort == 0)
      platform.sessionPort = std::uint16_t(20000 + std::hash<std::string>{}(folder.string()) % 5000);
    form = std::make_unique<TForm1>(platform, folder);
    form->DXPlay1.SearchTime = 250;
    form->FormCreate();
    return *form;
  }
  // Lets time pass, running every timer and frame due on the way.
  void Run(std::int64_t ms) { form->scheduler.AdvanceTo(clock, clock.NowMs() + ms); }

  std::vector<unsigned char> ConfigBytes() const {
    std::ifstream in(folder / "Config.cfg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteConfig(const std::vector<unsigned char>& bytes) const {
    std::ofstream out(folder / "Config.cfg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path folder;
  THeadlessDisplay display;
  THeldInput keys;
  TManualClock clock;
  TRecordedMessages messages;
  TRecordedShell shell;
  TRecordedWaves waves;
  TRecordedMusic music;
  TAudio audio{waves, music};
  TPlatform platform{display, keys, clock, messages, shell, &audio, {}};
  // The window manager minimises at once and tells the game.
  int minimiseRequests = 0;
  bool minimiseHooked = [this] {
    platform.minimise = [this] {
      ++minimiseRequests;
      if (form) form->WindowMinimised();
    };
    return true;
  }();
  std::unique_ptr<TForm1> form;
};

// A key released on the window, with Shift held or not.
inline void Release(TForm1& form, int key, bool shift = false) {
  TKeyEvent e;
  e.key = key;
  e.shift = shift;
  form.FormKeyUp(e);
}

// From the main menu, Enter on its first item starts a single-player game.
inline void StartFromMenu(TFormHarness& h) {
  h.form->menuCursor = 1;
  Release(*h.form, vk::Return);
}

// Starts a single-player game from the menu and lets the first level's clock start.
inline void StartPlaying(TFormHarness& h) {
  StartFromMenu(h);
  for (int ms = 0; ms < 2100 && !h.form->Timer1.Enabled(); ++ms) h.Run(1);
  ASSERT_TRUE(h.form->Timer1.Enabled());
}

}  // namespace tw::test
