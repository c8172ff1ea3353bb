#pragma once
// A game for the input handlers: the world fixture's platform and pictures, with a game whose
// window operations and match link record what the handlers asked of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "audio/WaveList.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Display.h"
#include "engine/FontLibrary.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"
#include "engine/TextCache.h"
#include "engine/VirtualKeys.h"
#include "ui/Keyboard.h"
#include "ui/MenuInput.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "tests/world/HeadlessWorld.h"
#include "world/Game.h"
#include "world/MenuB.h"
#include "world/NewLogo.h"
#include "world/NewName.h"
#include "tests/world/QuietMatchLink.h"

namespace tw::test {

// Records every call the handlers make to the window and the lobby, in order.
class TRecordingGame : public TGame {
 public:
  using TGame::TGame;
  std::vector<std::string> calls;
  int interval = 16;

  void startGame() override { calls.push_back("start game"); }
  void endGame() override { calls.push_back("end game"); }
  void applyDisplayMode() override { calls.push_back(config.windowedMode ? "window" : "full screen"); }
  void setCursorVisible(bool visible) override { calls.push_back(visible ? "show pointer" : "hide pointer"); }
  void ExitProgram() override { calls.push_back("exit"); }
  void SaveConfigOrShow() override { calls.push_back("save"); }
  void openShell(const std::string& target) override { calls.push_back("open " + target); }
  void minimiseWindow() override { calls.push_back("minimise"); }
  int frameInterval() const override { return interval; }
  void setFrameInterval(int ms) override { interval = ms; }
  void postKeyUp(std::uint16_t key) override { calls.push_back("post key " + std::to_string(key)); }
  void setMusicOption(bool on) override { calls.push_back(on ? "music on" : "music off"); }
  void confirmHighScoreName() override { calls.push_back("confirm name"); }
  // The lobby's first search comes with every way into the lobby: counted, not recorded.
  void searchSessions() override { ++searches; }
  int searches = 0;
  void searchSessionsAt(const std::string& host) override { calls.push_back("search at " + host); }
  void refreshSessions() override { calls.push_back("refresh"); }
  void createGame() override { calls.push_back("create"); }
  void joinGame() override { calls.push_back("join"); }
  void toggleReady() override { calls.push_back("ready"); }
};

// A session link that records the short messages sent.
class TRecordingMatch : public TQuietMatchLink {
 public:
  bool SessionOpen() const override { return true; }
  bool IsHost() const override { return host; }
  void SendShort(std::uint8_t code, std::uint8_t value) override { sent.emplace_back(code, value); }
  bool host = true;
  std::vector<std::pair<int, int>> sent;
};

class TInputFixture : public ::testing::Test, protected THeadlessWorld<TRecordingGame> {
 protected:
  TInputFixture() {
    game.config.windowedMode = true;
    game.config.helpPageCount = 7;
    game.titleSprite = &Spawn<TNewName>(game.Root());
    game.logoSprite = &Spawn<TNewLogo>(game.Root());
    showMainMenu(game);
  }

  // Releases a key (with the modifiers given).
  void Key(int code, bool shift = false, bool capsLock = false, bool alt = false) {
    TKeyEvent e;
    e.key = code;
    e.shift = shift;
    e.capsLock = capsLock;
    e.alt = alt;
    HandleKeyUp(game, e);
  }
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) Key(code);
  }
  // Moves the pointer to (x, y) and clicks there.
  void ClickAt(int x, int y) {
    HandleMouseMove(game, x, y);
    HandleClick(game);
  }
  // The lit buttons among slots 1..7.
  std::vector<int> LitSlots() const {
    std::vector<int> lit;
    for (int slot = 1; slot <= 7; ++slot)
      if (const TMenuB* b = game.screenButtons[std::size_t(slot)]; b && b->Highlighted) lit.push_back(slot);
    return lit;
  }
  // How many times the menus' click sound was asked for, then forgets the calls.
  int TakeClicks() {
    int n = 0;
    for (const std::string& call : waves.calls) n += call == "play Poimal";
    waves.calls.clear();
    return n;
  }
  // A running single-player level, as the rules leave it after the level banner.
  void PlayingALevel() {
    game.sceneName = Scene::Game;
    game.singlePlayer = true;
    game.Timer1.SetEnabled(true);
  }

};

}  // namespace tw::test
