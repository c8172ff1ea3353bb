#pragma once
// TGame: the game state that sprites, screens, input handlers and game rules share, and the
// components they reach. The window (TForm1) is a TGame and owns the components; sprites reach
// it through their engine (Engine()->ContextAs<TGame>()), so no state is global and two games
// can run side by side in one process.
//
// Field names are the game's own. Sprite references are plain, non-owning pointers: the engine
// owns every sprite; a reference is reassigned before it is used again after a Kill, and the
// fish and object slots are cleared by the sprites themselves when they die.
//
// [SECTION] components   [SECTION] scene and screens   [SECTION] level   [SECTION] pointer
// [SECTION] operations the layers above provide
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "audio/WaveList.h"
#include "engine/Canvas.h"
#include "engine/DXSpriteEngine.h"
#include "engine/ImageList.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"
#include "engine/SpriteEngine.h"
#include "persist/ConfigRecord.h"
#include "persist/ScoreMask.h"
#include "persist/WorldScores.h"
#include "world/Scene.h"

namespace tw {

class TFish;
class TObjcts;
class TPlayer;
class TFon;
class TMenuB;
class TFonB;
class TAsk;
class TChk;
class THlp;
class TTable;
class TNewName;
class TNewLogo;
class TToDoFish;
class TLimitTime;

// One row of the level's catch list.
struct TCatchEntry {
  std::uint8_t species = 0;  // 1..10
  std::uint16_t count = 0;   // still to catch
};

// What a match needs to hear about the world. The game holds one only while a session is open
// (Match is null otherwise); app/MatchLink.h is the game's.
class IMatchLink {
 public:
  virtual ~IMatchLink() = default;
  // True while a peer session is open.
  virtual bool SessionOpen() const = 0;
  // True when this peer hosts the open session.
  virtual bool IsHost() const = 0;
  // Name of the session member at a position of the member list (empty when none).
  virtual std::string MemberName(int index) const = 0;
  // A fish or object this copy made, and one of them hooked here; this boat's position.
  virtual void FishSpawn(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed) = 0;
  virtual void FishHooked(std::uint8_t id) = 0;
  virtual void ObjectSpawn(std::uint8_t id, std::uint8_t kind, std::int8_t speed, std::uint16_t pos) = 0;
  virtual void ObjectHooked(std::uint8_t id) = 0;
  virtual void PlayerPosition(std::int16_t x, std::int16_t hookY) = 0;
  // Closes the session; errors are the caller's to swallow.
  virtual void CloseSession() = 0;
  // Sends a 5-byte message (code, value) / a 12-byte message (code, a, b, c, d) to every other
  // member; nothing goes out while no session is open.
  virtual void SendShort(std::uint8_t code, std::uint8_t value) = 0;
  virtual void SendLong(std::uint8_t code, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint32_t d) = 0;

  // Message codes the game rules and the input handlers send.
  static constexpr std::uint8_t kScoreQuery = 3;
  static constexpr std::uint8_t kScoreReport = 22;
  static constexpr std::uint8_t kLevelCount = 24;
  static constexpr std::uint8_t kMatchStart = 36;
  static constexpr std::uint8_t kMatchEnd = 38;
  static constexpr std::uint8_t kResume = 40;
  static constexpr std::uint8_t kLevelEnd = 42;
};

// The id after `last` in the cycle 1..max that `taken` does not report, so that a message
// from a peer never names two live sprites; after max tries (every id taken) the last one tried.
template <class Taken>
std::uint8_t NextFreeId(std::uint8_t last, int max, Taken taken) {
  std::uint8_t next = last;
  for (int tries = 0; tries < max; ++tries) {
    next = next >= max ? 1 : std::uint8_t(next + 1);
    if (!taken(next)) break;
  }
  return next;
}

// The live (not killed) child of root of type T wearing a network id, or nullptr. The live
// sprites are the truth: a table slot can miss a sprite whose slot a later spawn took.
template <class T>
T* LiveChildById(const TSprite& root, std::uint8_t id) {
  for (int i = 0; i < root.ChildCount(); ++i) {
    auto* sprite = dynamic_cast<T*>(&root.ChildAt(i));
    if (sprite && !sprite->IsDead() && sprite->Id == id) return sprite;
  }
  return nullptr;
}

class TGame : public TSpriteContext {
 public:
  // The components live as long as the game; the references must outlive it.
  TGame(TScheduler& scheduler, TDXDraw& display, IInputSource& input, TCanvas& canvas);
  ~TGame() override;
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // -------------------------------------------------------------------------------------------
  // [SECTION] components
  TDXDraw& DXDraw1;
  TDXImageList DXImageList1;  // menu pictures and backgrounds
  TDXImageList GameImgs;      // game pictures
  TDXSpriteEngine DXSpriteEngine1;
  TDXInput DXInput1;
  TTimer Timer1;  // level clock, 10 ms
  TTimer Timer2;  // delayed resume, 2000 ms
  TTimer Timer3;  // game-over steps, 2000 ms
  TTimer Timer4;  // time bonus, 128 ms
  TTimer Timer5;  // match results, 1000 ms
  TCanvas& Canvas;             // the overlay canvas over the back surface
  IWaveList* Waves = nullptr;  // none: effects do nothing
  IMatchLink* Match = nullptr; // none: not in a match
  // The world high-score server: its home page, its table page, the submission.
  TScoreServer scoreServer = ConfiguredScoreServer();

  // The root every sprite is created under.
  TSprite& Root();
  bool Timer2Running() const { return Timer2.Enabled(); }

  // The configuration record, held for the whole run (settings and the high-score table).
  TConfigRecord config;

  // Uniform integer below n (0 when n <= 0): "with probability 1/n" means Random(n) == 0.
  int Random(int n);
  // Reseeds the generator (the clock in the real game, a fixed seed in tests).
  void Randomize(std::uint32_t seed) { random_.seed(seed); }

  // Plays / stops an effect when sound is on.
  void PlayWave(std::string_view name);
  void StopWave(std::string_view name);
  // Stops every effect.
  void stopAllSounds();

  // -------------------------------------------------------------------------------------------
  // [SECTION] scene and screens
  TScene sceneName = Scene::Menu;
  std::uint8_t frameCounter = 0;
  std::uint8_t menuCursor = 7;
  std::uint8_t savedMenuCursor = 7;
  std::uint8_t hintIndex = 0;
  std::int32_t keyCodeSum = 0;
  TColor highlightColour = RGB(255, 210, 0);
  TColor textColour = RGB(40, 125, 255);

  std::array<TMenuB*, 8> screenButtons{};  // slots 1..7
  TFonB* optionsPanel = nullptr;
  TFonB* scoresPanel = nullptr;
  TFonB* helpPanel = nullptr;
  TFonB* lobbyPanel = nullptr;
  THlp* helpPage = nullptr;
  std::uint8_t helpPageNumber = 1;
  TAsk* questionBox = nullptr;
  TChk* submitCheckBox = nullptr;
  TNewName* titleSprite = nullptr;
  TNewLogo* logoSprite = nullptr;
  TTable* resultsBoard = nullptr;
  TFon* background = nullptr;  // the menu background or the game background in use
  std::array<TToDoFish*, 11> catchSlots{};  // species 1..10

  bool editingOptionsName = false;
  bool editingGameName = false;
  bool editingPlayerName = false;
  bool editingLevelCount = false;
  std::string highScoreName;  // at most 12 characters
  std::string levelCountText;
  std::string hostAddressText;
  std::uint8_t hostDots = 0;         // dots typed into hostAddressText
  std::uint8_t hostOctetDigits = 0;  // digits typed into its current part
  bool submittingScore = false;
  bool waitForDismissKey = false;

  // -------------------------------------------------------------------------------------------
  // [SECTION] level
  bool paused = false;
  bool singlePlayer = true;
  bool levelBanner = false;
  bool gameEnded = false;
  bool leftMatch = false;
  std::uint16_t levelNumber = 0;
  std::int32_t timeLeft = 0;        // hundredths of a second
  std::int32_t levelTimeLimit = 0;  // seconds
  std::array<TCatchEntry, 11> catchList{};  // entries 1..10
  std::uint8_t catchListLength = 0;
  std::uint8_t completedEntries = 0;
  std::array<std::uint16_t, 11> hudX{};  // x of the remaining count of species 1..10

  std::uint8_t fishCount = 0;
  std::uint8_t objectCount = 0;
  std::uint8_t bottomObjectCount = 0;
  std::uint8_t nextFishId = 0;
  std::uint8_t nextObjectId = 0;
  std::uint8_t backgroundKind = 0;
  std::array<TFish*, 11> fishTable{};      // slots 1..10; cleared by a fish when it dies
  std::array<TObjcts*, 11> objectTable{};  // slots 1..10; cleared by an object when it dies

  std::uint16_t scorePopupY = 0;
  std::int32_t scorePopupValue = 0;
  bool scorePopupActive = false;
  bool catchSoundPending = false;

  std::array<TPlayer*, 6> players{};
  std::uint8_t localPlayer = 0;
  std::uint8_t nextPlayerNumber = 0;  // the Number the next TPlayer takes
  TLimitTime* timeFrame = nullptr;
  bool resultsDirty = false;
  std::uint8_t levelsLeft = 0;
  std::uint8_t levelsToPlay = 0;

  // The live fish / object with a network id, or nullptr (a slot never holds a dead sprite).
  // Defined with the fish and the objects.
  TFish* FishById(std::uint8_t id) const;
  TObjcts* ObjectById(std::uint8_t id) const;
  // True when this copy of the game invents the world (fish, objects, ids): alone, as the host
  // of a match, or in a match whose session was lost (nobody else would fill its water).
  bool InventsWorld() const { return singlePlayer || (Match && (!Match->SessionOpen() || Match->IsHost())); }
  // The player in a slot of players, or nullptr for an empty slot or an index out of range.
  TPlayer* PlayerAt(int index) const {
    return index >= 0 && index < int(players.size()) ? players[std::size_t(index)] : nullptr;
  }
  // The local player's sprite, or nullptr outside a game.
  TPlayer* LocalPlayer() const { return localPlayer < players.size() ? players[localPlayer] : nullptr; }
  // The slot of players whose sprite belongs to the session member with this id, or -1 when no
  // slot does (a member that left, or one never seen). Slots are found by member id, never by the
  // member's position in the transport's list, which differs between copies and closes up.
  int SlotOfPeer(std::uint32_t peerId) const;

  // -------------------------------------------------------------------------------------------
  // [SECTION] pointer (written by the mouse handlers, read by the player's step)
  std::int32_t lastPointerX = 0;
  bool pointerMovedRight = false;
  bool pointerMovedLeft = false;
  bool leftButtonDown = false;
  bool pointerClick = true;
  std::array<bool, 8> buttonHover{};  // 1..7
  std::array<bool, 9> optionHover{};  // 1..8
  bool yesHover = false, noHover = false, checkBoxHover = false, okHover = false;
  bool sessionRowHover = false, gameNameFieldHover = false, playerNameFieldHover = false;
  std::uint8_t hoveredSession = 0;
  std::uint8_t selectedSession = 0;
  std::vector<std::string> sessionNames;
  // The member id of the open session's host, whose row the room marks; 0 while none is open.
  std::uint32_t hostPeerId = 0;

  // -------------------------------------------------------------------------------------------
  // [SECTION] operations the layers above provide (game rules, screens)
  // Sets up the next level (reason 0 first level, 1 time out in a match, 5 list completed).
  virtual void nextLevel(int reason) {}
  // Starts a single-player game from the main menu, or a match on the host.
  virtual void startGame() {}
  // While the game runs, asks "ExitGame?"; once it is over, closes it.
  virtual void endGame() {}
  // The lobby (the window provides it). The first search: shows the wait notice, then lists
  // the sessions of this machine and the local network in sessionNames (selectedSession 255
  // when none is found).
  virtual void searchSessions() = 0;
  // connectDirect's search: the same for the sessions open at hostAddress.
  virtual void searchSessionsAt(const std::string& hostAddress) = 0;
  // Lists the sessions again where the last search looked.
  virtual void refreshSessions() = 0;
  // Opens a new session named config.newGameName and enters the match room as its host.
  virtual void createGame() = 0;
  // Joins the session of row selectedSession and enters the match room.
  virtual void joinGame() = 0;
  // Flips the local player's ready state and tells the other members (the room's cursor is
  // the caller's).
  virtual void toggleReady() = 0;

  // The window's side, provided by the window (TForm1); a bare TGame does nothing.
  // Switches the display to the mode config.windowedMode names and saves the configuration.
  virtual void applyDisplayMode() {}
  // Shows or hides the mouse pointer.
  virtual void setCursorVisible(bool visible) {}
  // Saves the configuration and leaves the program (the "Yes" of "Exit?").
  virtual void ExitProgram() {}
  // Saves the configuration; a failed save is shown in a message box and the game goes on.
  virtual void SaveConfigOrShow() {}
  // Asks the desktop to open a web address, without waiting; failures are ignored.
  virtual void openShell(const std::string& target) {}
  // Minimises the window (the pause of a running level follows from the window manager).
  virtual void minimiseWindow() {}
  // The frame timer's interval in ms, and a new one.
  virtual int frameInterval() const { return 16; }
  virtual void setFrameInterval(int ms) {}
  // Delivers a key release to the keyboard handler later, as if the player had released the
  // key: after the running handler, never within it.
  virtual void postKeyUp(std::uint16_t key) {}
  // Music switched on / off in the Options screen.
  virtual void setMusicOption(bool on) {}
  // The name typed in "EnterName" is confirmed: stores the score and shows the table.
  virtual void confirmHighScoreName() {}

 private:
  std::mt19937 random_{1};  // the window seeds it from the clock at start-up
};

}  // namespace tw
