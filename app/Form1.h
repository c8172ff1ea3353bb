#pragma once
// TForm1: the game's one window. It owns every component (display, timers, input, the
// configuration record) and all game state; the handlers below are what the platform calls.
// Two TForm1 on headless platforms can run side by side in one process.
//
// [SECTION] components    [SECTION] window life    [SECTION] the frame    [SECTION] game rules
// [SECTION] sound and music    [SECTION] sessions
#include <bitset>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/Lobby.h"
#include "app/MatchLink.h"
#include "app/Platform.h"
#include "app/PostedKeys.h"
#include "app/ResultsTable.h"
#include "engine/Canvas.h"
#include "engine/DXSpriteEngine.h"
#include "engine/DXTimer.h"
#include "engine/Display.h"
#include "engine/FontLibrary.h"
#include "engine/ImageList.h"
#include "engine/TextCache.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"
#include "engine/VirtualKeys.h"
#include "net/DXPlay.h"
#include "persist/ConfigRecord.h"
#include "persist/HttpClient.h"
#include "world/Game.h"

namespace tw {

// What the game state is built on: the platform, the clock's scheduler, the display and the
// text. A base of TForm1 so that it exists before the game's components are made.
struct TFormParts {
  TFormParts(TPlatform& platform, std::filesystem::path exeDir, std::filesystem::path configDir);
  TPlatform& platform;
  // Where the pictures, sounds and music are: beside the executable, or an installed game's
  // share folder.
  const std::filesystem::path exeDir;
  // Where Config.cfg is kept: beside the executable unless that folder cannot be written.
  const std::filesystem::path configDir;
  TScheduler scheduler;
  TDXDraw screen;  // the game knows it as DXDraw1
  TFontLibrary fonts;
  TTextCache textCache;
  TCanvas overlayCanvas;  // the game knows it as Canvas
  TNoHttpSocket noNetwork;  // the HTTP client's socket when the platform has no network
};

class TForm1 : public TFormParts, public TGame {
 public:
  static constexpr const char* kCaption = "Tarnwick";

  // configDir empty: Config.cfg lives in exeDir.
  TForm1(TPlatform& platform, std::filesystem::path exeDir, std::filesystem::path configDir = {});
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // [SECTION] window life
  // The start-up sequence: configuration, display mode, input bindings, first screen.
  void FormCreate();
  // A close request from the window frame; the window itself never closes this way.
  void FormCloseQuery(bool& canClose);
  // The window lost the focus to another window of the game (a message box).
  void FormDeactivate();
  // The application became active again / went to the background.
  void DXTimer1Activate();
  void DXTimer1Deactivate();
  // The window manager maximised the window (also its caption double-click): full screen.
  void WindowMaximised();
  // The window was minimised.
  void WindowMinimised();
  // The process was asked to end (SIGTERM, SIGINT): save and end cleanly.
  void SystemQuit();
  // Switches the display to the mode windowedMode names and saves the configuration.
  void applyDisplayMode() override;
  // Shows or hides the mouse pointer.
  void setCursorVisible(bool visible) override;
  // Leaves the program: saves the configuration (a failed save is shown, never blocks) and ends
  // the loop.
  void ExitProgram() override;
  bool Terminated() const { return terminated_; }
  // Writes a debug line when the scene has changed since the last call ("scene: Menu -> Exit?").
  // The main loop calls it after every pass; the end-to-end tests follow the game by it.
  void LogSceneChange();
  // Saves the configuration; a failed save is shown and the game goes on.
  void SaveConfigOrShow() override;

  // Input events between frames (virtual-key codes; pointer in surface pixels).
  void FormKeyDown(const TKeyEvent& key);
  void FormKeyUp(const TKeyEvent& key);
  // The match results came up: a key held down now (the fishing key after the last catch) must
  // not act on them when it is let go.
  void IgnoreKeysHeldNow() { keysHeldAtResults_ = keysDown_; }
  void DXDraw1MouseDown(int button, int x, int y);
  void DXDraw1MouseMove(int x, int y);
  void DXDraw1MouseUp(int button, int x, int y);
  void DXDraw1Click(int x, int y);

  // Shows a message box (the window loses the focus to it, as on the desktop).
  void ShowMessage(const std::string& text);
  // Asks the desktop to open target; the result is not awaited.
  void openShell(const std::string& target) override;
  // Asks the window manager to minimise the window.
  void minimiseWindow() override;
  // The frame timer's interval in ms, and a new one.
  int frameInterval() const override;
  void setFrameInterval(int ms) override;
  // Queues a key release for the keyboard handler's next turn.
  void postKeyUp(std::uint16_t key) override;
  // The general error box: an exception that escaped a handler.
  void ShowError(std::exception_ptr error);

  // [SECTION] the frame
  // One frame: input, move, flush, draw the sprites, the current scene's text, present. Skipped
  // whole while the display cannot draw.
  void DXTimer1Timer(int lagCount);
  // Delayed resume: puts the game back into play after a level banner, a pause or a question.
  void Timer2Timer();
  // Game-over steps: "GameOver" to "GameOver2", then the end of the game.
  void Timer3Timer();
  // During a match: the running results table, rebuilt every second.
  void Timer5Timer();
  // The match results as last built.
  TResultsTable resultsTable;

  // [SECTION] game rules
  // A single-player game from the main menu, or on the host a match from the room.
  void startGame() override;
  // Sets up the next level (reason 0 first level, 1 time out in a match, 5 list completed).
  void nextLevel(int reason) override;
  // While the game runs, asks "ExitGame?"; once it is over, leads to name entry, the match
  // results or the main menu.
  void endGame() override;
  // A member's start of the match the host began, on the host's background picture (1..3).
  void StartJoinedMatch(std::uint8_t backgroundPicture);
  // The level clock (10 ms): one hundredth off the time left; at none left, game over (a match
  // moves on to its next level).
  void Timer1Timer();
  // The time bonus (128 ms): a second of the time left becomes 5 points; then the next level.
  void Timer4Timer();
  // Stores the finished game's score under the typed name, saves, removes the game and opens
  // the high-score table.
  void confirmHighScoreName() override;
  // Sends the finished game's score to the world table: the server check, then the submission,
  // each with 10 s in all. False (after "Can't connect to server!") when either failed.
  bool sendWorldScore();
  // Shows a message box with waitForDismissKey set while it is up, so that no key acts in the
  // game meanwhile.
  void ShowDismissableMessage(const std::string& text);

  // [SECTION] sound and music
  // Music switched on or off in the Options screen.
  void setMusicOption(bool on) override;
  // Handle of the loaded module, 0 when none is loaded or the last load failed.
  std::int32_t songHandle = 0;

  // [SECTION] sessions
  // The lobby's steps, carried out by Lobby.
  void searchSessions() override;
  void searchSessionsAt(const std::string& hostAddress) override;
  void refreshSessions() override;
  void createGame() override;
  void joinGame() override;
  void toggleReady() override;
  // Fires what the session transport has for us; an error it raises goes to the error box.
  // The main loop calls it on every pass.
  void PollTransport();
  // The transport's events.
  void DXPlay1Message(const TDXPlayPlayer& from, const void* data, int dataSize);
  void DXPlay1AddPlayer(const TDXPlayPlayer& player);
  void DXPlay1DeletePlayer(const TDXPlayPlayer& player);
  void DXPlay1SessionLost();
  void DXPlay1Close();
  // A session was created or joined: the match hears about the world from now on, through
  // the link that Match points to.
  void SessionOpened();
  // The link of the session (or of the last one); nullptr before the first session.
  TMatchLink* MatchLinkOf() { return matchLink_.get(); }
  // The session is over and no match plays on: nothing is sent any more.
  void SessionEnded();

  // [SECTION] components the game state does not hold
  TDXTimer DXTimer1;
  TIdHTTP IdHTTP1;

 private:
  std::unique_ptr<TDXPlay> transport_;
  // Made with the first session and kept: a match that lost its session still points to it.
  std::unique_ptr<TMatchLink> matchLink_;

 public:
  TDXPlay& DXPlay1;
  TLobby Lobby;

 private:
  // Start-up's sprites that live for the whole run: catch-list icons, check box, menu
  // background, title and logo (and the HUD places and colours they go with).
  void CreateFixedSprites();
  // The scene's text over the sprites, block by block.
  void DrawOverlays();

  // Game rules' helpers: the game background, time bar and wave band, put up and taken down
  // (the menu background takes the game background's place).
  void CreatePlayfield(std::uint8_t backgroundPicture);
  void RemovePlayfield();
  // True while a single-player level is on screen (running, paused or between levels).
  bool SinglePlayerLevelRunning() const;
  // Stops the level clock and holds the level until the player resumes it.
  void PauseLevel();
  // A match's differences: the host's start, the end of one of its levels (false when that
  // ended the match), the winner's level bonus, and the results at its end.
  void StartMatch();
  void EnterMatch(std::uint8_t backgroundPicture, std::uint8_t savedCursor);
  bool MatchLevelEnded(int reason);
  void MatchLevelBonus(int reason);
  void ShowMatchResults();
  // Loads and plays a tune of the Sound folder; a failure shows "Can't load music." and
  // switches music off.
  void PlayTune(std::string_view name);
  // A music failure: its cause to the log, the game's text in a box.
  void ShowMusicFailure(const std::string& text);
  // Removes the finished game after the name entry and brings back the menu background.
  void RemoveFinishedGame();
  // Writes Config.cfg unless start-up found it unreadable and it must be left as it is.
  // Throws TConfigIoError when the write fails.
  void SaveConfigFile();
  // Reads Config.cfg at start-up; false when writing the defaults failed (already shown).
  bool LoadConfigFile();
  // Loads the two picture archives, timing each for the log.
  void LoadArchives();
  // The debug log's line for a member that joined or left ("member 3 (BOB) left in MP2").
  void LogMember(const TDXPlayPlayer& player, std::string_view what) const;

  IMusicPlayer* music_ = nullptr;  // none: the platform has no audio
  TPostedKeys postedKeys_;

  bool terminated_ = false;
  bool created_ = false;
  std::string_view loggedScene_;  // the scene LogSceneChange last wrote; empty before the first
  bool keepConfigFile_ = false;  // Config.cfg is there but unreadable: never write over it
  std::bitset<256> keysDown_;           // virtual keys pressed and not yet released
  std::bitset<256> keysHeldAtResults_;  // of those, the ones already down when the results came up
  bool matchFinished_ = false;   // the running match's last level has ended (not left by "Yes")
};

}  // namespace tw
