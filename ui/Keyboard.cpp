#include "ui/Keyboard.h"

#include "ui/MenuInput.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "ui/TextEntry.h"
#include "world/MenuB.h"

namespace tw {

namespace {

bool IsQuestion(TScene scene) { return scene == Scene::Exit || scene == Scene::ExitGame; }

// ---------------------------------------------------------------------------------------------
// Up and Down (Left and Right stand for them)

// The cursor's next item up or down on each screen; the main menu and the lobby list their
// items on screen in another order than their numbers, and every list wraps at its ends.
std::uint8_t MenuStep(std::uint8_t cursor, bool up) {
  if (up) return cursor == 7 ? 6 : cursor == 1 ? 7 : cursor - 1;
  return cursor == 6 ? 7 : cursor == 7 ? 1 : cursor + 1;
}
std::uint8_t LobbyStep(std::uint8_t cursor, bool up) {
  if (up) return cursor == 1 ? 2 : cursor == 2 ? 7 : cursor == 3 ? 1 : cursor - 1;
  return cursor == 2 ? 1 : cursor == 7 ? 2 : cursor == 1 ? 3 : cursor + 1;
}
std::uint8_t WrapStep(std::uint8_t cursor, bool up, std::uint8_t last) {
  if (up) return cursor == 1 ? last : cursor - 1;
  return cursor == last ? 1 : cursor + 1;
}

void MoveCursorByKey(TGame& game, bool up) {
  // Down keeps the Options name open (Up ends it); both end every other entry.
  if (up) game.editingOptionsName = false;
  game.editingGameName = game.editingPlayerName = game.editingLevelCount = false;
  // The pointer no longer picks the item; the results' OK and the check box stay as they are.
  const bool ok = game.okHover, checkBox = game.checkBoxHover;
  ClearHoverSet(game);
  game.okHover = ok;
  game.checkBoxHover = checkBox;

  const TScene scene = game.sceneName;
  std::uint8_t& cursor = game.menuCursor;
  if (scene == Scene::Menu) {
    game.PlayWave("Poimal");
    cursor = MenuStep(cursor, up);
    LightOnly(game, 7, cursor);
  } else if (scene == Scene::MP) {
    game.PlayWave("Poimal");
    cursor = LobbyStep(cursor, up);
    // Items 3 and 4 are the two name fields, which have no button to light.
    LightOnly(game, 7, cursor == 3 || cursor == 4 ? 0 : cursor);
    game.hintIndex = cursor + 1;
  } else if (scene == Scene::MP2) {
    game.PlayWave("Poimal");
    cursor = WrapStep(cursor, up, 4);
    LightOnly(game, 4, cursor);
    game.hintIndex = cursor < 3 ? 1 : cursor - 1;
  } else if (scene == Scene::Options) {
    game.PlayWave("Poimal");
    cursor = WrapStep(cursor, up, 5);
    // Slots 1..6 show the settings; only Back lights with the cursor.
    if (TMenuB* back = game.screenButtons[7]) back->Highlighted = cursor == 5;
  } else if (scene == Scene::HiScores || scene == Scene::Help) {
    game.PlayWave("Poimal");
    cursor = WrapStep(cursor, up, 3);
    LightOnly(game, 3, cursor);
  }
}

// ---------------------------------------------------------------------------------------------
// Escape

void LeaveExitQuestion(TGame& game, std::uint8_t cursor) {
  KillQuestionBox(game);
  game.menuCursor = cursor;
  LightOnly(game, 7, cursor);
  game.sceneName = Scene::Menu;
}

// The Escape action of the scene; true when the key's handling ends here.
bool EscapeByScene(TGame& game) {
  const TScene scene = game.sceneName;
  if (scene == Scene::Exit) {
    LeaveExitQuestion(game, 7);
  } else if (scene == Scene::ExitGame) {
    // Back to play at once, as "No" does; the match hears that this player plays on.
    game.sceneName = Scene::Game;
    game.setCursorVisible(false);
    KillQuestionBox(game);
    if (game.Match) game.Match->SendShort(IMatchLink::kResume, 0);
    if (!game.singlePlayer) return true;  // a match went on behind the question
    game.paused = false;
    game.Timer2.SetEnabled(false);
    if (game.singlePlayer) game.Timer1.SetEnabled(true);
    return true;
  } else if (scene == Scene::EnterIP) {
    game.menuCursor = 2;
    // The lit button shows what Enter will do, not the Direct item that opened the box.
    LightOnly(game, 7, 2);
    game.hintIndex = 1;
    game.sceneName = Scene::MP;
    KillQuestionBox(game);
  } else if (scene == Scene::Menu) {
    showQuestion(game, Scene::Exit);
  } else if (MatchResultsShown(game)) {
    game.leftMatch = true;
    game.gameEnded = true;
    game.endGame();
  } else if (scene == Scene::Game && !game.Timer2Running()) {
    game.endGame();  // asks "ExitGame?"
  } else if (scene == Scene::Game && game.paused && game.singlePlayer) {
    game.paused = false;
    game.Timer2.SetEnabled(false);
    game.Timer1.SetEnabled(true);
  } else if (scene == Scene::MP2) {
    if (game.editingLevelCount) game.editingLevelCount = false;
    else showLobby(game);
  } else if (scene == Scene::MP || scene == Scene::Options || scene == Scene::HiScores || scene == Scene::Help) {
    showMainMenu(game);  // Options are left without saving
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Enter and Space

void EnterOnOptions(TGame& game) {
  if (game.menuCursor == 4) game.editingOptionsName = !game.editingOptionsName;
  else if (game.menuCursor == 5) showMainMenu(game);
}

void EnterByScene(TGame& game) {
  const TScene scene = game.sceneName;
  const std::uint8_t cursor = game.menuCursor;
  if (MatchResultsShown(game)) {
    game.leftMatch = true;
    game.gameEnded = true;
    game.endGame();
  } else if (scene == Scene::EnterIP && game.hostAddressText.size() >= 7) {
    connectDirect(game);
  } else if (scene == Scene::MP2 && cursor == 3) {
    editLevelCount(game);
  } else if (scene == Scene::MP && cursor == 3) {
    game.editingGameName = !game.editingGameName;
    game.editingPlayerName = false;
  } else if (scene == Scene::MP && cursor == 4) {
    game.editingPlayerName = !game.editingPlayerName;
    game.editingGameName = false;
  } else if (scene == Scene::Options) {
    EnterOnOptions(game);
  } else if (scene == Scene::EnterName) {
    game.confirmHighScoreName();
  } else if (scene == Scene::ExitGame) {
    answerExitGame(game);
  } else if (scene == Scene::Exit) {
    if (cursor == 1) game.ExitProgram();
    else LeaveExitQuestion(game, 1);
  } else {
    // Everything else is what a click on the selected item does.
    game.pointerClick = false;
    HandleClick(game);
  }
}

// ---------------------------------------------------------------------------------------------
// The other single keys

void TogglePause(TGame& game) {
  game.paused = !game.paused;
  game.Timer2.SetEnabled(game.paused);
  game.Timer1.SetEnabled(!game.paused);
}

void TuneFrameRate(TGame& game, int key) {
  // 4 ms is as fast as the frame may go.
  const int interval = game.frameInterval();
  if (key == vk::Subtract) game.setFrameInterval(interval + 1);
  else if (key == vk::Add && interval > 4) game.setFrameInterval(interval - 1);
}

}  // namespace

void connectDirect(TGame& game) {
  KillQuestionBox(game);
  game.sceneName = Scene::MP;
  // The box opened on item 1 (Join), which is what the player wants next: light it.
  LightOnly(game, 7, game.menuCursor);
  game.selectedSession = 0;
  game.searchSessionsAt(game.hostAddressText);
  game.hostOctetDigits = 0;
  game.hostDots = 0;
}

void HandleKeyUp(TGame& game, TKeyEvent event) {
  int key = event.key;

  // The release of the key that closed a message box belongs to the box, not to the game.
  if (game.waitForDismissKey) {
    if (key == vk::Return || key == vk::Escape || key == vk::Space) game.waitForDismissKey = false;
    return;
  }
  // Nothing interrupts the time bonus as it is counted.
  if (game.Timer4.Enabled()) return;
  // Any key ends the game-over display.
  if (game.sceneName == Scene::GameOver2) {
    game.Timer3.SetEnabled(false);
    KillQuestionBox(game);
    game.endGame();
    return;
  }

  if (key == vk::Left) key = vk::Up;
  if (key == vk::Right) key = vk::Down;
  if (key == vk::Up || key == vk::Down) MoveCursorByKey(game, key == vk::Up);

  // The credit line shows when these add up to the right number. The sum wraps rather than
  // overflows, however long nobody clicks.
  game.keyCodeSum = std::int32_t(std::uint32_t(game.keyCodeSum) + std::uint32_t(key));

  if (IsQuestion(game.sceneName)) {
    // "Y" takes the answer under the cursor; "N" is always No.
    if (key == 'Y') key = vk::Return;
    else if (key == 'N') key = vk::Escape;
  }

  if (key == vk::Escape && EscapeByScene(game)) return;

  if (event.alt && key == vk::Return) {
    game.config.windowedMode = !game.config.windowedMode;
    game.applyDisplayMode();
  }
  if (key == 'P' && game.sceneName == Scene::Game && game.singlePlayer) TogglePause(game);
  if (key == vk::F11) game.minimiseWindow();
  // Scores belong to a match: in the lobby and the room a score query would only stand in the
  // way of the request the room waits on (the answers to a hello or the start's background).
  if (key == vk::F5 && game.sceneName != Scene::MP && game.sceneName != Scene::MP2) {
    if (game.Match) game.Match->SendShort(IMatchLink::kScoreQuery, 0);
    game.resultsDirty = true;
  }
  TuneFrameRate(game, key);

  event.key = key;
  if (const char c = TypedCharacter(event)) TypeCharacter(game, c);
  TypeLevelCountDigit(game, key);
  if (key == vk::Back) EraseCharacter(game);
  if (game.sceneName == Scene::EnterIP) TypeHostAddress(game, key);

  if ((key == vk::Return || key == vk::Space) && !event.alt) EnterByScene(game);
}

}  // namespace tw
