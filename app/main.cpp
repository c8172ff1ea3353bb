// Tarnwick: the program entry. Builds the real platform (SDL window, keyboard, joystick,
// clock, message boxes, the desktop's opener, the network, the sound device with the effects
// and the music), creates the game window, runs the loop, then the link step.
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "app/Form1.h"
#include "app/LinkStep.h"
#include "app/SdlEventLoop.h"
#include "app/SdlMessageBox.h"
#include "app/XdgShell.h"
#include "audio/SdlMusicPlayer.h"
#include "audio/SdlSoundDevice.h"
#include "audio/SdlWaveList.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"
#include "persist/PosixHttpSocket.h"

namespace {

std::filesystem::path ExecutableFolder() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
  }
  return std::filesystem::current_path();
}

}  // namespace

int main(int, char**) {
  // Closing the window is a question to the game, never a quit; SIGTERM and SIGINT still
  // arrive as SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Tarnwick: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    tw::TSdlDisplay display(tw::TForm1::kCaption);
    tw::TSdlInput input(nullptr);
    tw::TSteadyClock clock;
    tw::TSdlMessageBox boxes;
    tw::TXdgShell shell;
    const std::filesystem::path exeDir = ExecutableFolder();
    // No sound device is no reason to stop: effects and music then play silently.
    tw::TSdlSoundDevice sound;
    tw::TSdlWaveList waves(exeDir);
    tw::TSdlMusicPlayer music;
    tw::TAudio audio{waves, music};
    tw::TPosixHttpSocket network;
    tw::TPlatform platform{display, input, clock, boxes, shell, &audio, {}, &network};
    platform.minimise = [&display] {
      if (SDL_Window* window = display.Window()) SDL_MinimizeWindow(window);
    };
    tw::TForm1 form(platform, exeDir);
    tw::TSdlEventLoop loop(form, display, input, boxes);
    try {
      form.FormCreate();
      input.SetWindow(display.Window());
      boxes.SetParent(display.Window());
      loop.Run();
    } catch (const std::exception& e) {
      // Start-up failures (a missing archive, no display) end the program.
      boxes.Show(e.what());
      status = 1;
    }
  }
  if (status == 0) {
    tw::TXdgShell shell;
    tw::RunLinkStep(std::filesystem::current_path(), shell);
  }
  SDL_Quit();
  return status;
}
