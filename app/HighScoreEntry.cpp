// The end of the name entry: the score goes to the world table when the box is ticked, then into
// the local table, the table is saved, the finished game is taken down and the high-score
// screen shows the new entry.
#include "app/Form1.h"
#include "audio/Music.h"
#include "persist/HighScores.h"
#include "persist/WorldScores.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/Chk.h"
#include "world/Player.h"

namespace tw {
namespace {

// The world table did not get the score: the player is told, and the name entry (with its box)
// is back for another Enter or for unticking the box.
bool worldScoreNotSent(TForm1& form) {
  form.ShowDismissableMessage("Can't connect to server!");
  form.submittingScore = false;
  if (form.submitCheckBox) form.submitCheckBox->Shown = true;
  return false;
}

}  // namespace

void TForm1::confirmHighScoreName() {
  // A world table that cannot be reached keeps the dialog open with nothing stored: the player
  // may try again, or clear the box and keep the score here only.
  if (config.submitWorldScore && !sendWorldScore()) return;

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

bool TForm1::sendWorldScore() {
  submittingScore = true;
  if (submitCheckBox) submitCheckBox->Shown = false;
  // The requests block the loop: "Wait Please..." must be on screen before they start.
  DXTimer1Timer(0);

  std::string reply;
  try {
    reply = IdHTTP1.Get(scoreServer.CheckAddress());
  } catch (const THttpError&) {
    reply.clear();
  }
  if (!ServerCheckPassed(reply)) return worldScoreNotSent(*this);

  const TPlayer* local = LocalPlayer();
  const std::uint32_t score = local ? local->Score.Plain() : 0;
  const std::string text = SubmissionText(WorldScoreName(highScoreName), score, SubmissionKey(), CutToken(reply),
                                          config.optionsName.Str());
  try {
    IdHTTP1.Get(scoreServer.SubmissionAddress(encodeSubmission(text)));
  } catch (const THttpError&) {
    // A score the server did not take (no answer in time, a refusal) is not sent: the player
    // hears so and keeps the name entry, as when the check fails, rather than believe it went.
    return worldScoreNotSent(*this);
  }
  return true;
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
  // Keys are swallowed while the box is up. The box closes on the release of its key (SDL's
  // boxes do), so once it has returned no stray release is left to swallow: a flag still set
  // would eat the player's next Enter.
  waitForDismissKey = true;
  ShowMessage(text);
  waitForDismissKey = false;
}

}  // namespace tw
