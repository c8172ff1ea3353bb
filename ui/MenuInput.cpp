#include "ui/MenuInput.h"

#include "world/Ask.h"
#include "world/MenuB.h"
#include "world/Table.h"

namespace tw {

void LightOnly(TGame& game, int slots, int lit) {
  // Slots a screen does not use are empty, never dangling (see Screens.h).
  for (int slot = 1; slot <= slots && slot <= 7; ++slot)
    if (TMenuB* button = game.screenButtons[std::size_t(slot)]) button->Highlighted = slot == lit;
}

void ClearHoverSet(TGame& game) {
  game.buttonHover.fill(false);
  game.optionHover.fill(false);
  game.yesHover = game.noHover = game.checkBoxHover = game.okHover = false;
  game.sessionRowHover = game.gameNameFieldHover = game.playerNameFieldHover = false;
}

bool HoverSetEmpty(const TGame& game) {
  for (bool on : game.buttonHover)
    if (on) return false;
  for (bool on : game.optionHover)
    if (on) return false;
  return !(game.yesHover || game.noHover || game.checkBoxHover || game.okHover || game.sessionRowHover ||
           game.gameNameFieldHover || game.playerNameFieldHover);
}

void KillQuestionBox(TGame& game) {
  if (game.questionBox) game.questionBox->Kill();
  game.questionBox = nullptr;
}

bool MatchResultsShown(const TGame& game) {
  return !game.singlePlayer && game.sceneName == Scene::Game && game.resultsBoard && game.resultsBoard->Visible;
}

void answerExitGame(TGame& game) {
  if (game.menuCursor == 1) {
    game.gameEnded = true;
    game.Timer2.SetEnabled(false);
    game.paused = false;
    KillQuestionBox(game);
    // Leaving by "Yes" still shows a match's results.
    if (!game.singlePlayer) game.leftMatch = false;
    game.endGame();
    return;
  }
  game.sceneName = Scene::Game;
  game.setCursorVisible(false);
  KillQuestionBox(game);
  // A match went on behind the question: its clock and a level banner stay as they are.
  if (!game.singlePlayer) return;
  game.paused = false;
  game.Timer1.SetEnabled(true);
  game.Timer2.SetEnabled(false);
}

}  // namespace tw
