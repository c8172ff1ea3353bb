// The end of the name entry: the new score goes into the local table, the table is saved, the
// finished game is taken down and the high-score screen shows the new entry.
#include "app/Form1.h"
#include "audio/Music.h"
#include "persist/HighScores.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/Player.h"

namespace tw {

void TForm1::confirmHighScoreName() {
  // Sending to the world table comes first; until that client exists the score stays local.

  TPlayer* local = LocalPlayer();
  if (local) placeHighScore(config.highScores, highScoreName, local->Score);
  // The entry is in the table now: a failed save is shown and the game goes on, or a second
  // Enter would enter the same score twice. The table reaches the file with the next save.
  SaveConfigOrShow();

  RemoveFinishedGame();
  if (config.musicOn) PlayTune(kMenuTune);

  savedMenuCursor = 3;
  showMainMenu(*this);
  // The highlighted item, the high-score table, opens as if chosen with a key.
  pointerClick = false;
  HandleClick(*this);
}

void TForm1::RemoveFinishedGame() {
  if (questionBox) questionBox->Kill();
  questionBox = nullptr;
  if (TPlayer* local = LocalPlayer()) local->KillWithTackle();
  if (submitCheckBox) submitCheckBox->Shown = false;
  submittingScore = false;
  RemovePlayfield();
  // The menus must not run with the pause timer on: nothing else would ever stop it.
  Timer2.SetEnabled(false);
  paused = false;
}

void TForm1::ShowDismissableMessage(const std::string& text) {
  // The key that closes the box may still arrive here as a release; it must not act again.
  // The keyboard handler clears the flag when it swallows that release.
  waitForDismissKey = true;
  ShowMessage(text);
}

}  // namespace tw
