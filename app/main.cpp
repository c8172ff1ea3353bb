// Tarnwick: the program entry. Builds the real platform (SDL window, keyboard, joystick,
// clock, message boxes, the desktop's opener, the network, the sound device with the effects
// and the music), creates the game window, runs the loop, then the link step.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Form1.h"
#include "app/GameFolders.h"
#include "app/LinkStep.h"
#include "app/SdlEventLoop.h"
#include "app/SdlMessageBox.h"
#include "app/XdgShell.h"
#include "audio/SdlMusicPlayer.h"
#include "audio/SdlSoundDevice.h"
#include "audio/SdlWaveList.h"
#include "engine/Log.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"
#include "persist/PosixHttpSocket.h"

#ifndef TARNWICK_DATA_FROM_BIN
#define TARNWICK_DATA_FROM_BIN "../share/tarnwick"
#endif

namespace {

std::filesystem::path ExecutableFolder() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
  }
  return std::filesystem::current_path();
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What the machine gave us, for a player's report of a problem.
void LogStartUpFacts(const tw::TLog& log, tw::TForm1& form, SDL_Window* window) {
  if (!log.Enabled(tw::TLogLevel::Info)) return;
  const char* video = SDL_GetCurrentVideoDriver();
  log.Info("display", std::string("video driver ") + (video ? video : "none"));
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
    log.Info("display", "desktop " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h) + " at " +
                            std::to_string(desktop.refresh_rate) + " Hz");
  if (window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const double scale = std::min(w / 800.0, h / 600.0);
    std::string how = "the window's framebuffer";
    SDL_RendererInfo info{};
    if (SDL_Renderer* renderer = SDL_GetRenderer(window); renderer && SDL_GetRendererInfo(renderer, &info) == 0)
      how = std::string("renderer ") + info.name;
    log.Info("display", std::string(form.config.windowedMode ? "window " : "full screen ") + std::to_string(w) +
                            "x" + std::to_string(h) + ", scale " + std::to_string(scale).substr(0, 4) +
                            ", drawn through " + how);
  }
  for (const char* family : {"Comic Sans MS", "Arial", "Courier New"}) {
    const tw::TFontFace& face = form.fonts.Resolve(family, false);
    log.Info("fonts", std::string(family) + ": " + (face.file.empty() ? "none found" : face.file + " (" + face.family + ")"));
  }
}

}  // namespace

int main(int, char**) {
  const tw::TLog log = tw::TLog::ToStderr(std::getenv("TARNWICK_LOG"));
  // Closing the window is a question to the game, never a quit; SIGTERM and SIGINT still
  // arrive as SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0) {
    log.Error("start", std::string("cannot start SDL: ") + SDL_GetError());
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
    const std::filesystem::path dataDir = tw::FindDataFolder(exeDir, TARNWICK_DATA_FROM_BIN);
    const std::filesystem::path configDir = tw::ChooseConfigFolder(exeDir, Env("XDG_DATA_HOME"), Env("HOME"));
    log.Info("start", "executable in " + exeDir.string() + ", data in " + dataDir.string() + ", Config.cfg in " +
                          configDir.string());
    // No sound device is no reason to stop: effects and music then play silently.
    tw::TSdlSoundDevice sound;
    if (sound.IsOpen()) {
      const char* audio = SDL_GetCurrentAudioDriver();
      log.Info("audio", std::string("audio driver ") + (audio ? audio : "none"));
    } else {
      log.Error("audio", "no sound device, playing silently: " + sound.Error());
    }
    tw::TSdlWaveList waves(dataDir);
    tw::TSdlMusicPlayer music;
    tw::TAudio audio{waves, music};
    tw::TPosixHttpSocket network;
    tw::TPlatform platform{display, input, clock, boxes, shell, &audio, {}, log, &network};
    platform.wakeMainLoop = &tw::TSdlEventLoop::Wake;
    // Test runs on one machine keep their sessions among themselves.
    if (const std::string port = Env("TARNWICK_SESSION_PORT"); !port.empty())
      platform.sessionPort = std::uint16_t(std::strtoul(port.c_str(), nullptr, 10));
    platform.minimise = [&display] {
      if (SDL_Window* window = display.Window()) SDL_MinimizeWindow(window);
    };
    tw::TForm1 form(platform, dataDir, configDir);
    tw::TSdlEventLoop loop(form, display, input, boxes);
    // A step that waits (a join waiting for its answer) keeps the window and the game going.
    platform.processMessages = [&loop] { loop.RunOnce(10); };
    try {
      form.FormCreate();
      input.SetWindow(display.Window());
      boxes.SetParent(display.Window());
      LogStartUpFacts(log, form, display.Window());
      loop.Run();
    } catch (const std::exception& e) {
      // Start-up failures (a missing archive, no display) end the program.
      log.Error("box", e.what());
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
