// The frame and the timers that move the game between its scenes.
#include "app/Form1.h"
#include "app/Overlays.h"
#include "world/Ask.h"
#include "world/Player.h"
#include "world/Spawner.h"

namespace tw {

void TForm1::DXTimer1Timer(int) {
  // A display that cannot draw skips the whole frame: nothing moves, the counter stands still.
  if (!DXDraw1.ReadyToDraw()) return;
  DXInput1.UpdateInput();
  // Everything below runs as ever; only the drawing is written down, and the frame's Present
  // draws and shows no more than what differs from the last frame.
  TDXDraw::TFrame frame(DXDraw1);
  DXDraw1.BackSurface().FillSurface(0);
  ++frameCounter;
  DXSpriteEngine1.MoveAll(frameCounter);
  // Sprites killed during the move are gone before anything is drawn.
  DXSpriteEngine1.FlushDead();
  DXSpriteEngine1.DrawAll();
  // What enters the water this frame. It draws nothing, and nothing drawn after it asks for a
  // random number, so the game's draws come in the same order as ever.
  if (SpawnerRuns(*this)) RunSpawner(*this);
  DrawOverlays();
  frame.Present();
}

void TForm1::DrawOverlays() {
  Canvas.Brush.Style = bsClear;
  DrawOptionsBlock(*this);
  DrawCreditLine(*this);
  DrawHighScoresBlock(*this);
  DrawMultiplayerBlock(*this);
  DrawGameBlock(*this, resultsTable);
  DrawGameOverBanner(*this);
  DrawExitQuestion(*this);
}

void TForm1::Timer2Timer() {
  // A match waits for its level banner; a pause waits for the player; the time bonus waits
  // for its count-down.
  if (!singlePlayer && sceneName == Scene::Game && !levelBanner) return;
  if (paused) return;
  if (Timer4.Enabled()) return;
  Timer2.SetEnabled(false);
  // In a match the level clock stays still: a level ends when its list is complete.
  if (singlePlayer) Timer1.SetEnabled(true);
  if (TPlayer* player = LocalPlayer()) player->Visible = true;
  // A match's exit question stays up over the next level until it is answered.
  if (singlePlayer || sceneName != Scene::ExitGame) sceneName = Scene::Game;
  levelBanner = false;
}

void TForm1::Timer3Timer() {
  if (sceneName == Scene::GameOver) {
    sceneName = Scene::GameOver2;
  } else if (sceneName == Scene::GameOver2) {
    Timer2.SetEnabled(false);
    if (questionBox) questionBox->Kill();
    questionBox = nullptr;
    endGame();
  }
}

void TForm1::Timer5Timer() {
  resultsTable.Rebuild(*this);
  // The others' tables follow ours: the local penalty and score, the score as held.
  if (Match)
    if (const TPlayer* me = LocalPlayer()) Match->SendLong(IMatchLink::kScoreReport, 0, 0, me->Penalty, me->Score.Raw());
}

}  // namespace tw
