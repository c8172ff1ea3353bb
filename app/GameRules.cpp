// The rules of a game: starting one, setting up each level, the level clock, the time bonus,
// pausing and the end of a game. A match runs the same operations; its differences are kept in
// the Match* helpers at the end.
#include <algorithm>

#include "app/CatchList.h"
#include "app/Form1.h"
#include "audio/Music.h"
#include "persist/HighScores.h"
#include "ui/Screens.h"
#include "world/CatchRules.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/Fon.h"
#include "world/FonB.h"
#include "world/LimitTime.h"
#include "world/NewLogo.h"
#include "world/NewName.h"
#include "world/Player.h"
#include "world/Table.h"
#include "world/ToDoFish.h"
#include "world/Volna.h"

namespace tw {

// ---------------------------------------------------------------------------------------------
// Starting and ending

void TForm1::startGame() {
  if (!singlePlayer) {
    StartMatch();
    return;
  }
  if (background) background->KillWithWeeds();
  KillScreenButtons(*this);
  CreatePlayfield(std::uint8_t(1 + Random(3)));

  localPlayer = 0;
  nextPlayerNumber = 0;
  players[0] = &Spawn<TPlayer>(Root());

  levelNumber = 0;
  paused = false;
  gameEnded = false;
  setCursorVisible(false);
  savedMenuCursor = 7;
  players[0]->Score = TMaskedScore();

  if (config.musicOn) PlayTune(kGameTune);
  sceneName = Scene::Game;
  nextLevel(0);
}

void TForm1::CreatePlayfield(std::uint8_t backgroundPicture) {
  background = &Spawn<TFon>(Root(), backgroundPicture);
  timeFrame = &Spawn<TLimitTime>(Root());
  Spawn<TVolna>(Root());
}

void TForm1::RemovePlayfield() {
  // The wave band is the only one of its kind, but nothing holds it: find it.
  for (int i = 0; i < Root().ChildCount(); ++i)
    if (auto* band = dynamic_cast<TVolna*>(&Root().ChildAt(i))) band->Kill();
  if (timeFrame) timeFrame->Remove();
  timeFrame = nullptr;
  if (background) background->KillWithWeeds();
  background = &Spawn<TFon>(Root(), std::uint8_t(0));
}

void TForm1::endGame() {
  if (!gameEnded && !singlePlayer) {
    // The others play on while this player makes up its mind: the water, the clock and a
    // level banner carry on behind the question; only the local boat waits for the answer.
    setCursorVisible(true);
    showQuestion(*this, Scene::ExitGame);
    return;
  }
  if (config.soundOn) stopAllSounds();
  setCursorVisible(true);
  paused = true;
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(true);
  Timer3.SetEnabled(false);

  if (!gameEnded) {
    // Escape during play: ask first; "Yes" sets gameEnded and comes back here.
    showQuestion(*this, Scene::ExitGame);
    return;
  }

  for (std::size_t species = 1; species <= 10; ++species)
    if (catchSlots[species]) catchSlots[species]->Shown = false;
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);

  TPlayer* local = LocalPlayer();
  if (singlePlayer && local && qualifiesForTable(config.highScores, local->Score)) {
    submittingScore = false;
    paused = true;
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(true);
    if (submitCheckBox) submitCheckBox->Shown = true;
    // The name entry removes the game once the name is confirmed.
    showQuestion(*this, Scene::EnterName);
    return;
  }
  if (!singlePlayer && !leftMatch) {
    ShowMatchResults();
    return;
  }

  if (singlePlayer) {
    if (local) local->KillWithTackle();
  } else {
    for (TPlayer* player : players)
      if (player) player->KillWithTackle();
    if (resultsBoard) resultsBoard->Kill();
    resultsBoard = nullptr;
  }
  RemovePlayfield();
  if (config.musicOn) PlayTune(kMenuTune);
  showMainMenu(*this);
}

// ---------------------------------------------------------------------------------------------
// Levels

void TForm1::nextLevel(int reason) {
  if (titleSprite) titleSprite->Visible = false;
  if (logoSprite) logoSprite->Visible = false;
  Timer1.SetEnabled(false);
  if (!singlePlayer && (reason == 1 || reason == 5) && !MatchLevelEnded(reason)) return;

  stopAllSounds();
  ++levelNumber;
  for (std::size_t species = 1; species <= 10; ++species)
    if (catchSlots[species]) catchSlots[species]->Shown = false;

  const TCatchListPlan plan = CatchListForLevel(levelNumber, [this](int n) { return Random(n); });
  catchListLength = plan.length;
  for (std::size_t i = 1; i <= 10; ++i) catchList[i] = plan.entries[i];
  completedEntries = 0;
  levelTimeLimit = 10;
  for (std::size_t i = 1; i <= catchListLength; ++i) {
    if (TToDoFish* slot = catchSlots[catchList[i].species]) slot->Shown = true;
    levelTimeLimit += catchList[i].count;
  }

  if (levelNumber > 1) PlayWave("Level");
  timeLeft = levelTimeLimit * 100;
  // Fish and objects of the last level leave by themselves: their level is not this one.
  fishCount = 0;
  objectCount = 0;
  bottomObjectCount = 0;

  TPlayer* local = LocalPlayer();
  if (local && local->Float) scorePopupY = std::uint16_t(local->Float->Y);
  scorePopupValue = 0;
  scorePopupActive = false;
  for (TPlayer* player : players)
    if (player) player->Visible = true;

  if (!singlePlayer) {
    MatchLevelBonus(reason);
    levelBanner = true;
  }
  Timer2.SetEnabled(true);
}

void TForm1::Timer1Timer() {
  // The tick after the one that reached zero ends the level, whatever the frame rate.
  if (timeLeft > 0) {
    --timeLeft;
    return;
  }
  if (!singlePlayer) {
    nextLevel(1);
    return;
  }
  stopAllSounds();
  PlayWave("Over");
  showQuestion(*this, Scene::GameOver);
  gameEnded = true;
  paused = true;
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(true);
  Timer3.SetEnabled(true);
}

void TForm1::Timer4Timer() {
  // Each whole second left is worth 5 points; a remainder below a second is dropped.
  if (timeLeft < 100) {
    Timer4.SetEnabled(false);
    nextLevel(5);
    return;
  }
  timeLeft -= 100;
  if (TPlayer* local = LocalPlayer()) local->Score.Add(5);
}

// ---------------------------------------------------------------------------------------------
// Pausing

bool TForm1::SinglePlayerLevelRunning() const { return sceneName == Scene::Game && singlePlayer; }

void TForm1::PauseLevel() {
  paused = true;
  Timer2.SetEnabled(true);
  Timer1.SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Match differences

void TForm1::StartMatch() {
  resultsDirty = true;
  // Only the host starts, and only once every member has declared itself ready.
  if (!Match || !Match->IsHost()) return;
  for (TPlayer* player : players)
    if (player && player->ReadyState != 1) return;
  EnterMatch(std::uint8_t(1 + Random(3)), 7);
  Match->SendShort(IMatchLink::kMatchStart, 0);
}

// Both starts of a match, the host's and a member's: the room gives way to the playfield on
// the given picture and the first level begins; only the cursor the results leave differs.
void TForm1::EnterMatch(std::uint8_t backgroundPicture, std::uint8_t savedCursor) {
  resultsDirty = true;
  leftMatch = false;
  matchFinished_ = false;
  for (TPlayer* player : players)
    if (player) player->ReadyState = 2;
  KillScreenButtons(*this, 4);
  if (background) background->KillWithWeeds();
  CreatePlayfield(backgroundPicture);
  levelNumber = 0;
  paused = false;
  gameEnded = false;
  setCursorVisible(false);
  if (config.musicOn) PlayTune(kGameTune);
  if (lobbyPanel) lobbyPanel->Kill();
  lobbyPanel = nullptr;
  resultsBoard = &Spawn<TTable>(Root());
  savedMenuCursor = savedCursor;
  levelsLeft = levelsToPlay;
  if (TPlayer* local = LocalPlayer()) {
    local->LevelsWon = 0;
    local->Penalty = 0;
  }
  sceneName = Scene::Game;
  Timer5.SetEnabled(true);
  nextLevel(0);
}

bool TForm1::MatchLevelEnded(int reason) {
  TPlayer* local = LocalPlayer();
  if (levelsLeft > 1) {
    // Out of time: the unfinished list is charged. The last level's is charged by the results.
    if (reason == 1 && local) local->Penalty = std::uint16_t(local->Penalty + RemainingListValue(*this));
    --levelsLeft;
    return true;
  }
  // That was the last level. Its bonus goes to the one who completed the list, exactly as the
  // other copies credit it on hearing the end, so that every copy shows the same table.
  matchFinished_ = true;
  leftMatch = false;
  gameEnded = true;
  levelBanner = false;
  if (local && reason == 5) {
    local->Score.Add(std::int32_t(levelNumber) * 50);
    ++local->LevelsWon;
  }
  if (Match) Match->SendShort(IMatchLink::kMatchEnd, std::uint8_t(reason));
  endGame();
  return false;
}

void TForm1::MatchLevelBonus(int reason) {
  TPlayer* local = LocalPlayer();
  if (reason == 5 && local) {
    local->Score.Add((std::int32_t(levelNumber) - 1) * 50);
    ++local->LevelsWon;
  }
  if ((reason == 1 || reason == 5) && Match) Match->SendShort(IMatchLink::kLevelEnd, std::uint8_t(reason));
}

void TForm1::ShowMatchResults() {
  for (TPlayer* player : players)
    if (player) player->Visible = false;
  TPlayer* local = LocalPlayer();
  // The list left unfinished when the match ended, however it ended, is charged here once.
  if (local) {
    local->Penalty = std::uint16_t(local->Penalty + RemainingListValue(*this));
    if (Match) {
      Match->SendLong(IMatchLink::kScoreReport, 0, 0, local->Penalty, local->Score.Raw());
      Match->SendShort(IMatchLink::kScoreQuery, 0);
    }
  }
  // A player who leaves a match still being played ("Yes" to the exit question) leaves its
  // session with it: the others see its boat go, and when it was the one inventing the world
  // the next member takes that over. Its board keeps the standings as they were when it left.
  if (!matchFinished_ && Match && Match->SessionOpen()) {
    try {
      Match->CloseSession();
    } catch (...) {
    }
  }
  sceneName = Scene::Game;
  // Whatever was under way (a level banner) ends with the match: the board is left by Escape,
  // Enter or its OK, never by waiting.
  levelBanner = false;
  paused = true;
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(true);
  if (resultsBoard) resultsBoard->Visible = true;
  IgnoreKeysHeldNow();
  Timer5.SetEnabled(false);
  platform.log.Debug("match", "results shown");
}

void TForm1::StartJoinedMatch(std::uint8_t backgroundPicture) { EnterMatch(backgroundPicture, 1); }

}  // namespace tw
