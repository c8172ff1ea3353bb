#include "app/Form1.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/MatchMembers.h"
#include "app/MatchMessages.h"
#include "audio/Music.h"
#include "persist/ConfigFile.h"
#include "ui/Keyboard.h"
#include "ui/MenuInput.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/Fon.h"
#include "world/NewLogo.h"
#include "world/NewName.h"
#include "world/ToDoFish.h"

namespace tw {

TFormParts::TFormParts(TPlatform& platform_, std::filesystem::path exeDir_, std::filesystem::path configDir_)
    : platform(platform_),
      exeDir(std::move(exeDir_)),
      configDir(configDir_.empty() ? exeDir : std::move(configDir_)),
      scheduler(platform_.clock),
      screen(platform_.display),
      textCache(fonts),
      overlayCanvas(screen.BackSurface(), textCache) {}

namespace {

// The session transport on the platform's network, waking the platform's loop.
std::unique_ptr<TDXPlay> MakeTransport(const TPlatform& platform) {
  const std::uint16_t port = platform.sessionPort ? platform.sessionPort : TDXPlay::kDefaultDiscoveryPort;
  if (platform.sessionNetwork)
    return std::make_unique<TDXPlay>(*platform.sessionNetwork, platform.wakeMainLoop, port);
  return std::make_unique<TDXPlay>(platform.wakeMainLoop, port);
}

}  // namespace

TForm1::TForm1(TPlatform& platform_, std::filesystem::path exeDir_, std::filesystem::path configDir_)
    : TFormParts(platform_, std::move(exeDir_), std::move(configDir_)),
      TGame(scheduler, screen, platform_.input, overlayCanvas),
      DXTimer1(scheduler),
      IdHTTP1(platform_.http ? *platform_.http : noNetwork),
      transport_(MakeTransport(platform_)),
      DXPlay1(*transport_),
      Lobby(*this),
      postedKeys_(scheduler) {
  scheduler.OnError = [this](std::exception_ptr error) { ShowError(error); };
  if (platform.audio) {
    Waves = &platform.audio->waves;
    music_ = &platform.audio->music;
  }
  postedKeys_.OnKeyUp = [this](std::uint16_t key) {
    TKeyEvent release;
    release.key = key;
    FormKeyUp(release);
  };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer4.OnTimer = [this] { Timer4Timer(); };
  DXTimer1.SetInterval(16);
  DXTimer1.OnTimer = [this](int lag) { DXTimer1Timer(lag); };
  DXTimer1.OnActivate = [this] { DXTimer1Activate(); };
  DXTimer1.OnDeactivate = [this] { DXTimer1Deactivate(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  Timer3.OnTimer = [this] { Timer3Timer(); };
  Timer5.OnTimer = [this] { Timer5Timer(); };
  DXPlay1.OnMessage = [this](TDXPlay&, const TDXPlayPlayer& from, const void* data, int size) {
    DXPlay1Message(from, data, size);
  };
  DXPlay1.OnAddPlayer = [this](TDXPlay&, const TDXPlayPlayer& player) { DXPlay1AddPlayer(player); };
  DXPlay1.OnDeletePlayer = [this](TDXPlay&, const TDXPlayPlayer& player) { DXPlay1DeletePlayer(player); };
  DXPlay1.OnSessionLost = [this](TDXPlay&) { DXPlay1SessionLost(); };
  DXPlay1.OnClose = [this](TDXPlay&) { DXPlay1Close(); };
}

TForm1::~TForm1() {
  // The transport goes first and quietly: no event may reach a game being taken apart.
  DXPlay1.OnAddPlayer = DXPlay1.OnDeletePlayer = nullptr;
  DXPlay1.OnSessionLost = DXPlay1.OnClose = nullptr;
  DXPlay1.OnMessage = nullptr;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] window life

bool TForm1::LoadConfigFile() {
  const TLog& log = platform.log;
  auto loaded = LoadConfig(configDir, [this](const std::string& text) { ShowMessage(text); });
  config = loaded.record;
  keepConfigFile_ = loaded.keepFile;
  if (loaded.readError) {
    if (loaded.keepFile)
      log.Error("config", std::string(loaded.readError->what()) + "; defaults in use, the file is left alone");
    else if (loaded.defaultsUsed)
      log.Info("config", std::string(loaded.readError->what()) + "; the defaults replace it");
    else
      log.Error("config", std::string("closing ") + ConfigFilePath(configDir).string() + ": " +
                              loaded.readError->code().message());
  } else {
    log.Info("config", "read " + ConfigFilePath(configDir).string());
  }
  if (!loaded.saveError) return true;
  // A folder we cannot write to must not keep the player out: show it and go on.
  log.Error("config", loaded.saveError->what());
  ShowMessage(loaded.saveError->what());
  return false;
}

void TForm1::LoadArchives() {
  for (auto [list, name] : {std::pair{&DXImageList1, "MenuImgs.dxg"}, std::pair{&GameImgs, "GameImgs.dxg"}}) {
    const auto file = exeDir / "Data" / name;
    const std::int64_t started = platform.clock.NowMs();
    list->Items.LoadArchive(file.string());
    platform.log.Info("archive", file.string() + ": " + std::to_string(list->Items.Count()) + " pictures in " +
                                     std::to_string(platform.clock.NowMs() - started) + " ms");
  }
}

void TForm1::FormCreate() {
  const bool configSaved = LoadConfigFile();

  if (!config.windowedMode) {
    try {
      applyDisplayMode();
    } catch (const TConfigIoError&) {
      // The same unwritable folder is told once.
      if (configSaved) ShowError(std::current_exception());
    }
  } else {
    DXDraw1.FullScreen = false;
    DXDraw1.Initialize();
  }

  if (config.musicOn) PlayTune(kMenuTune);

  // The game's random numbers start from the clock (a manual clock makes tests repeatable).
  Randomize(std::uint32_t(platform.clock.NowMs()));

  // The palette matters only to 8-bit displays; the table is built before any picture loads.
  DXImageList1.Items.BuildColorTable();
  DXDraw1.ColorTable = DXImageList1.Items.ColorTable;
  DXDraw1.DefColorTable = DXImageList1.Items.ColorTable;
  DXDraw1.ApplyPalette();

  // The hook goes down with Ctrl, the Down arrow or Space.
  DXInput1.KeyAssigns[isDown][0] = vk::Control;
  DXInput1.KeyAssigns[isDown][2] = vk::Space;

  LoadArchives();

  CreateFixedSprites();
  showMainMenu(*this);
  created_ = true;
}

void TForm1::CreateFixedSprites() {
  static constexpr std::array<std::uint16_t, 11> kHudX{0, 112, 180, 240, 296, 354, 418, 484, 541, 622, 733};
  hudX = kHudX;

  // The catch-list icons along the top bar, one per species; a level shows those it asks for.
  struct TPlace {
    int x, y;
  };
  static constexpr std::array<TPlace, 11> kSlotPlaces{{{0, 0},
                                                       {99, 5},
                                                       {169, 3},
                                                       {235, 10},
                                                       {282, 8},
                                                       {346, 10},
                                                       {396, 5},
                                                       {482, 5},
                                                       {524, 8},
                                                       {588, 3},
                                                       {706, 12}}};
  for (std::size_t species = 1; species <= 10; ++species) {
    TToDoFish& slot = Spawn<TToDoFish>(Root(), std::uint8_t(species + 20));
    slot.X = kSlotPlaces[species].x;
    slot.Y = kSlotPlaces[species].y;
    catchSlots[species] = &slot;
  }

  paused = false;
  submitCheckBox = &Spawn<TChk>(Root());
  background = &Spawn<TFon>(Root(), std::uint8_t(0));
  menuCursor = 7;
  savedMenuCursor = 7;
  highlightColour = RGB(255, 210, 0);
  textColour = RGB(40, 125, 255);
  titleSprite = &Spawn<TNewName>(Root());
  logoSprite = &Spawn<TNewLogo>(Root());
}

void TForm1::FormCloseQuery(bool& canClose) {
  // The frame's close box never closes the game; the way out is the "Exit?" question. A game
  // in progress, its game-over steps and its name entry are never cut short, and a question
  // already up is not asked twice.
  canClose = false;
  for (TScene busy : {Scene::Game, Scene::ExitGame, Scene::GameOver, Scene::GameOver2, Scene::EnterName, Scene::Exit})
    if (sceneName == busy) return;
  if (sceneName != Scene::Menu) {
    // The address prompt's box is the one screen sprite the menu builder does not hold.
    if (sceneName == Scene::EnterIP && questionBox) {
      questionBox->Kill();
      questionBox = nullptr;
    }
    showMainMenu(*this);
  }
  showQuestion(*this, Scene::Exit);
}

void TForm1::FormDeactivate() {
  // Only a single-player level waits for the player; a match or a menu under a message box
  // must not be left paused with nothing to resume it.
  if (SinglePlayerLevelRunning()) PauseLevel();
}

void TForm1::DXTimer1Activate() {
  if (music_)
    musicOnActivate(*music_, exeDir, config.musicOn, songHandle,
                    [this](const std::string& text) { ShowMusicFailure(text); });
}

void TForm1::DXTimer1Deactivate() {
  stopAllSounds();
  if (music_) musicOnDeactivate(*music_, songHandle);
  if (SinglePlayerLevelRunning()) PauseLevel();
}

void TForm1::WindowMaximised() {
  config.windowedMode = false;
  applyDisplayMode();
}

void TForm1::WindowMinimised() {
  if (SinglePlayerLevelRunning()) PauseLevel();
}

void TForm1::SystemQuit() { ExitProgram(); }

void TForm1::applyDisplayMode() {
  DXTimer1.SetEnabled(false);
  IDisplayBackend& window = platform.display;
  if (config.windowedMode) {
    if (DXDraw1.FullScreen) window.RestorePlacement();
    DXDraw1.DisplayWidth = TDXDraw::kWidth;
    DXDraw1.DisplayHeight = TDXDraw::kHeight;
    DXDraw1.DisplayBitCount = 32;
    DXDraw1.FullScreen = false;
    window.CentreWindow();
    DXDraw1.Reinitialise();
  } else {
    if (!DXDraw1.FullScreen) window.SavePlacement();
    DXDraw1.DisplayWidth = TDXDraw::kWidth;
    DXDraw1.DisplayHeight = TDXDraw::kHeight;
    DXDraw1.DisplayBitCount = 32;
    DXDraw1.FullScreen = true;
    DXDraw1.Reinitialise();
  }
  // The timer comes back even when the save fails, or the game would freeze.
  try {
    SaveConfigFile();
  } catch (...) {
    DXTimer1.SetEnabled(true);
    throw;
  }
  DXTimer1.SetEnabled(true);
}

void TForm1::setCursorVisible(bool visible) { platform.display.ShowPointer(visible); }

void TForm1::SaveConfigFile() {
  if (keepConfigFile_) {
    platform.log.Info("config", "not saved: the unreadable Config.cfg is left as it is");
    return;
  }
  try {
    SaveConfig(config, configDir);
  } catch (const TConfigIoError& e) {
    platform.log.Error("config", e.what());
    throw;
  }
}

void TForm1::SaveConfigOrShow() {
  try {
    SaveConfigFile();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TForm1::ExitProgram() {
  platform.log.Debug("scene", std::string(sceneName.Name()) + ": the program ends");
  // Leaving never depends on the save: a read-only folder must not lock the player in.
  SaveConfigOrShow();
  terminated_ = true;
}

void TForm1::LogSceneChange() {
  const std::string_view now = sceneName.Name();
  if (now == loggedScene_) return;
  if (platform.log.Enabled(TLogLevel::Debug)) {
    const std::string_view before = loggedScene_.empty() ? std::string_view("start") : loggedScene_;
    platform.log.Debug("scene", std::string(before) + " -> " + std::string(now));
  }
  loggedScene_ = now;
}

void TForm1::FormKeyDown(const TKeyEvent& key) {
  if (key.key > 0 && key.key < int(keysDown_.size())) keysDown_.set(std::size_t(key.key));
}

void TForm1::FormKeyUp(const TKeyEvent& key) {
  if (key.key > 0 && key.key < int(keysDown_.size())) {
    const auto k = std::size_t(key.key);
    const bool heldBefore = keysHeldAtResults_.test(k);
    keysDown_.reset(k);
    keysHeldAtResults_.reset(k);
    if (heldBefore && MatchResultsShown(*this)) return;
  }
  if (platform.log.Enabled(TLogLevel::Debug)) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned(key.key));
    platform.log.Debug("input", std::string("key ") + code + " released in " + std::string(sceneName.Name()) +
                                    (Lobby.Waiting() ? ", ignored while joining" : ""));
  }
  // A join waiting for its answers runs the loop: no key may start another step meanwhile.
  if (Lobby.Waiting()) return;
  HandleKeyUp(*this, key);
}

void TForm1::DXDraw1MouseDown(int button, int, int) { HandleMouseDown(*this, button); }

void TForm1::DXDraw1MouseMove(int x, int y) {
  if (!Lobby.Waiting()) HandleMouseMove(*this, x, y);
}

void TForm1::DXDraw1MouseUp(int button, int, int) {
  if (!Lobby.Waiting()) HandleMouseUp(*this, button);
}

// The click acts on the item the last move picked, wherever the button went up.
void TForm1::DXDraw1Click(int, int) {
  if (!Lobby.Waiting()) HandleClick(*this);
}

void TForm1::ShowMessage(const std::string& text) {
  platform.log.Error("box", text);
  FormDeactivate();
  platform.messages.Show(text);
}

void TForm1::openShell(const std::string& target) { platform.shell.Open(target); }

void TForm1::minimiseWindow() {
  if (platform.minimise) platform.minimise();
}

int TForm1::frameInterval() const { return int(DXTimer1.Interval()); }

void TForm1::setFrameInterval(int ms) { DXTimer1.SetInterval(std::uint32_t(std::max(ms, 1))); }

void TForm1::postKeyUp(std::uint16_t key) { postedKeys_.Post(key); }

void TForm1::ShowError(std::exception_ptr error) {
  std::string text = "Unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  ShowMessage(text);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] sessions

void TForm1::searchSessions() { Lobby.searchSessions(); }
void TForm1::searchSessionsAt(const std::string& hostAddress) { Lobby.searchSessionsAt(hostAddress); }
void TForm1::refreshSessions() { Lobby.refreshSessions(); }
void TForm1::createGame() { Lobby.createGame(); }
void TForm1::joinGame() { Lobby.joinGame(); }
void TForm1::toggleReady() { Lobby.toggleReady(); }

void TForm1::PollTransport() {
  try {
    DXPlay1.Poll();
  } catch (...) {
    ShowError(std::current_exception());
  }
  // What the session shows of us and we of it: searchers hear whether our match runs (should
  // we host), the room marks whoever hosts now.
  DXPlay1.SetMatchRunning(MatchRunning(*this));
  hostPeerId = DXPlay1.HostID();
}

void TForm1::DXPlay1Message(const TDXPlayPlayer& from, const void* data, int dataSize) {
  if (!matchLink_ || !data || dataSize <= 0) return;
  ReceiveMatchMessage(*this, *matchLink_, from.ID(),
                      std::span(static_cast<const std::uint8_t*>(data), std::size_t(dataSize)));
}

void TForm1::LogMember(const TDXPlayPlayer& player, std::string_view what) const {
  if (!platform.log.Enabled(TLogLevel::Debug)) return;
  platform.log.Debug("net", "member " + std::to_string(player.ID()) + " (" + player.Name() + ") " + std::string(what) +
                                " in " + std::string(sceneName.Name()));
}

void TForm1::DXPlay1AddPlayer(const TDXPlayPlayer& player) {
  LogMember(player, "joined");
  Lobby.MemberArrived(player);
}

void TForm1::DXPlay1DeletePlayer(const TDXPlayPlayer& player) {
  LogMember(player, "left");
  Lobby.MemberLeft(player);
}

void TForm1::DXPlay1SessionLost() { Lobby.SessionLost(); }

void TForm1::DXPlay1Close() {
  platform.log.Debug("net", "session closed in " + std::string(sceneName.Name()));
  Lobby.SessionClosed();
}

void TForm1::SessionOpened() {
  if (!matchLink_) matchLink_ = std::make_unique<TMatchLink>(DXPlay1, platform.log);
  matchLink_->lastRequest = 0;
  Match = matchLink_.get();
}

void TForm1::SessionEnded() { Match = nullptr; }

}  // namespace tw
