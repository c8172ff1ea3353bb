#include "app/Overlays.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Lobby.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "ui/Mouse.h"
#include "world/MenuB.h"
#include "world/Player.h"
#include "world/Table.h"
#include "world/ToDoFish.h"

namespace tw {

namespace {

constexpr const char* kComic = "Comic Sans MS";
constexpr const char* kArial = "Arial";
constexpr const char* kCourier = "Courier New";
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kScoreRowColour = RGB(40, 100, 230);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

void SetFont(TCanvas& canvas, const char* name, int size, TFontStyle style, TColor colour) {
  canvas.Font.Name = name;
  canvas.Font.Size = size;
  canvas.Font.Style = style;
  canvas.Font.Color = colour;
}

// The text cursor of the editors blinks with bit 4 of the frame counter: 16 frames each way.
bool CursorPhase(const TGame& game) { return (game.frameCounter & 16) != 0; }

// An edited field: the text and its cursor, cut to `cut` characters, or the bare text.
std::string Edited(std::string_view text, bool showCursor, std::size_t cut) {
  if (!showCursor) return std::string(text);
  return (std::string(text) + "|").substr(0, cut);
}

TMenuB* Button(TGame& game, int slot) { return game.screenButtons[std::size_t(slot)]; }

void PenForFrames(TCanvas& canvas, TColor colour) {
  canvas.Pen.Color = colour;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 3;
}

// ---------------------------------------------------------------------------------------------
// Lobby and room pieces

void DrawEnterAddress(TGame& game) {
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kComic, 14, fsRegular, game.highlightColour);
  canvas.TextOut(260, 260, "  PLEASE ENTER HOST-IP");
  canvas.TextOut(260, 290, "    THEN PRESS \"ENTER\"");
  canvas.Font.Size = 22;
  // Centred on the text alone, so the cursor blinking does not shake it sideways.
  const int left = 380 - canvas.TextWidth(game.hostAddressText) / 2;
  canvas.TextOut(left, 320, game.hostAddressText + (CursorPhase(game) ? "|" : ""));
}

void DrawEnterName(TGame& game) {
  TCanvas& canvas = game.Canvas;
  if (game.submittingScore) {
    SetFont(canvas, kComic, 16, fsBold, game.highlightColour);
    canvas.TextOut(300, 285, "Wait Please...");
    return;
  }
  SetFont(canvas, kArial, 14, fsRegular, clWhite);
  // Ten digits, ending where the eight of the game's own score end: clear of the bar's edge.
  if (const TPlayer* player = game.LocalPlayer()) {
    const std::string score = Format("%.10u", player->Score.Plain());
    canvas.TextOut(690 + canvas.TextWidth("00000000") - canvas.TextWidth(score), 569, score);
  }
  canvas.Font.Size = 20;
  canvas.TextOut(90, 560, Format("%3d", int(game.levelNumber)));
  SetFont(canvas, kArial, 13, fsBold, clBlack);
  const std::string heading = "Please Enter Your Name";
  canvas.TextOut(278, 255, heading);
  canvas.TextOut(278, 275, "    Then press \"Enter\"");
  const int headingCentre = 278 + canvas.TextWidth(heading) / 2;
  canvas.Font.Size = 16;
  canvas.Font.Color = game.highlightColour;
  // Centred under the heading on the name alone, so the cursor does not push it sideways.
  const std::string name = (game.highScoreName + "|").substr(0, 13);
  const std::string bare = name.back() == '|' ? name.substr(0, name.size() - 1) : name;
  canvas.TextOut(headingCentre - canvas.TextWidth(bare) / 2, 295, name);
  canvas.Font.Size = 12;
  canvas.Font.Color = clBlack;
  canvas.TextOut(270, 325, "Send the result to World's");
  canvas.TextOut(270, 345, "       Highscores page?");
}

void DrawMatchRoom(TGame& game) {
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kComic, 16, fsRegular, game.textColour);
  // One row per member, in slot order; the slot a leaver left empty takes no row.
  int row = 0;
  for (const TPlayer* boat : game.players) {
    if (!boat || boat->IsDead()) continue;
    const TPlayer& member = *boat;
    const int y = 210 + 25 * row++;
    // The host's row says so: after a host leaves, everyone sees who starts the match now.
    const bool host = member.PeerId != 0 && member.PeerId == game.hostPeerId;
    canvas.TextOut(320, y, host ? member.PlayerName + "  (host)" : member.PlayerName);
    static constexpr const char* kStates[] = {"not Ready", "  Ready", " in Game"};
    if (member.ReadyState < 3) canvas.TextOut(640, y, kStates[member.ReadyState]);
  }
  SetFont(canvas, kArial, 12, fsBold, clBlack);
  const TPlayer* local = game.LocalPlayer();
  const bool hosting = local && local->PeerId != 0 && local->PeerId == game.hostPeerId;
  switch (game.hintIndex) {
    case 1:
      // The line follows the player's own flag: once ready, what is left is to wait (or start).
      if (local && local->ReadyState == 1) {
        canvas.TextOut(45, 540, "You are READY.");
        canvas.TextOut(45, 560, hosting ? "Press START as soon as all players are ready."
                                        : "The host starts the game as soon as all players are ready.");
      } else {
        canvas.TextOut(45, 540, "Press READY.");
        canvas.TextOut(45, 560, "It is necessary to wait until all players are ready, then press START.");
      }
      break;
    case 2:
      canvas.TextOut(45, 540, "Set the number of the levels.");
      break;
    case 3:
      canvas.TextOut(45, 540, "Returne to Multiplayer menu.");
      break;
    case kRoomHintOnlyHostStarts:
      canvas.TextOut(45, 540, "Only the host can START the game.");
      break;
    case kRoomHintOnlyHostSetsLevels:
      canvas.TextOut(45, 540, "Only the host can set the number of the levels.");
      break;
    case kRoomHintNotAllReady:
      canvas.TextOut(45, 540, "Not all players are ready yet.");
      break;
    default:
      break;
  }
  // Size and colour only: the style stays as the hint line left it.
  canvas.Font.Name = kComic;
  canvas.Font.Size = 20;
  canvas.Font.Color = game.highlightColour;
  if (game.editingLevelCount)
    canvas.TextOut(550, 450, game.levelCountText + (CursorPhase(game) ? "" : "|"));
  else
    canvas.TextOut(550, 450, game.config.levelCountSetting.Str());
}

constexpr const char* kLobbyHints[] = {
    nullptr,
    "Press CREATE NEW GAME.",
    "Join the game chosen in the schedule.",
    "Create a game. You get the right of the server.",
    "Name of new game.",
    "Player name.",
    "Refresh the schedule of the games.",
    "Enter the direct IP address of the server (for advanced users).",
    "Returne to main menu.",
    "Choose the game in the schedule and enter the name of a player!",
    "Enter the name of a new game and the name of a player!",
    "Games.",
    nullptr,  // 12: written with the typed address, below
    "That game is already under way. Try again when it is over!",
    "Joining the game ...",
};

void DrawLobby(TGame& game) {
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kComic, 14, fsRegular, game.textColour);
  if (game.selectedSession <= 9 && !game.sessionNames.empty()) {
    for (std::size_t index = 0; index < game.sessionNames.size() && index <= 9; ++index) {
      canvas.Font.Color = index == game.selectedSession ? kRed : game.textColour;
      const int y = 222 + 24 * int(index);
      std::string name = game.sessionNames[index];
      // A session whose name ends in ";" has started its match.
      const bool inGame = !name.empty() && name.back() == ';';
      if (inGame) name.pop_back();
      canvas.TextOut(320, y, std::to_string(index + 1) + ".  " + name);
      if (inGame) canvas.TextOut(620, y, "in Game");
    }
  }
  SetFont(canvas, kComic, 18, fsBold, game.textColour);
  const bool cursorOn = !CursorPhase(game);
  canvas.TextOut(60, 330, Edited(game.config.newGameName.View(), game.editingGameName && cursorOn, 9));
  canvas.TextOut(60, 400, Edited(game.config.lobbyPlayerName.View(), game.editingPlayerName && cursorOn, 9));

  PenForFrames(canvas, game.highlightColour);
  if (game.menuCursor == 3) canvas.Rectangle(50, 335, 280, 365);
  if (game.menuCursor == 4) canvas.Rectangle(50, 405, 280, 435);
  if (game.sessionRowHover) {
    const int row = game.hoveredSession;
    canvas.Rectangle(310, 222 + 24 * row, 780, 249 + 24 * row);
  }

  // Size and colour only: the style stays as the name fields left it.
  canvas.Font.Name = kArial;
  canvas.Font.Size = 12;
  canvas.Font.Color = clBlack;
  if (game.hintIndex == TLobby::kHintNothingAtAddress) {
    // Two lines, as the room's hints: one would run under the badge in the corner.
    canvas.TextOut(45, 540, "No game answered at " + game.hostAddressText + ".");
    canvas.TextOut(45, 560, "Refresh List looks on the local network again.");
  } else if (game.hintIndex >= 1 && game.hintIndex < std::size(kLobbyHints) && kLobbyHints[game.hintIndex]) {
    canvas.TextOut(45, 540, kLobbyHints[game.hintIndex]);
  }
}

// ---------------------------------------------------------------------------------------------
// Play pieces

void DrawScorePopup(TGame& game) {
  if (!game.singlePlayer || !game.scorePopupActive) return;
  const TPlayer* player = game.LocalPlayer();
  if (!player) return;
  if (game.scorePopupY > 130) {
    game.scorePopupY = std::uint16_t(game.scorePopupY - 3);
    game.Canvas.TextOut(player->Float->X, game.scorePopupY, Format("%-3d", int(game.scorePopupValue)));
    if (game.catchSoundPending) game.PlayWave("Poimal");
    game.catchSoundPending = false;
  } else {
    game.scorePopupY = std::uint16_t(player->Y);
    game.scorePopupValue = 0;
    game.scorePopupActive = false;
  }
}

void DrawMemberNames(TGame& game) {
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kComic, 12, fsRegular, kRed);
  if (!game.Match || !game.Match->SessionOpen()) return;
  if (!game.levelBanner && game.Timer2Running()) return;
  for (const TPlayer* player : game.players) {
    if (!player || !player->Visible) continue;
    // Over the boat, but kept whole on the screen when the boat is at an edge.
    const int width = canvas.TextWidth(player->PlayerName);
    const int x = std::clamp(player->X + player->NameOffsetX, 0, std::max(0, TDXDraw::kWidth - width));
    canvas.TextOut(x, player->Y - 20, player->PlayerName);
  }
}

void DrawHud(TGame& game) {
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kArial, 12, fsBold, game.textColour);
  for (int entry = 1; entry <= std::min<int>(game.catchListLength, 10); ++entry) {
    const TCatchEntry& row = game.catchList[std::size_t(entry)];
    if (row.species < 1 || row.species > 10) continue;
    // A count goes with its picture: the end of a match takes the pictures away.
    const TToDoFish* slot = game.catchSlots[std::size_t(row.species)];
    if (!slot || !slot->Shown) continue;
    canvas.TextOut(game.hudX[row.species] + 2, 40, std::to_string(row.count));
  }
  SetFont(canvas, kArial, 14, fsRegular, clWhite);
  if (const TPlayer* player = game.LocalPlayer()) canvas.TextOut(690, 569, Format("%.8u", player->Score.Plain()));
  canvas.Font.Size = 20;
  canvas.TextOut(80, 560, Format("%4d", int(game.levelNumber)));
}

// The running table of a match, in the top-left corner on a card of its own. The card starts
// below the line where the names over the boats are written, so a boat in the corner keeps its
// name readable, and it is blended in, so the boat still shows through.
void DrawRunningTable(TGame& game, const TResultsTable& results) {
  if (results.rows.empty()) return;
  TCanvas& canvas = game.Canvas;
  const int rows = int(std::min<std::size_t>(results.rows.size(), kRunningTableMaxRows));
  if (TPictureCollectionItem* card = game.GameImgs.Items.TryFindByName("ScoreCard"))
    card->BlendPattern(canvas.Surface(), RunningTableCard(rows), 0, kRunningTableCardAlpha);
  SetFont(canvas, kComic, 8, fsRegular, clBlack);
  for (int row = 0; row < rows; ++row) {
    const TResultRow& r = results.rows[std::size_t(row)];
    const int y = kRunningTableTop + kRunningTableRow * row;
    canvas.TextOut(10, y, std::to_string(row + 1));
    canvas.TextOut(20, y, Format("%.8s", r.name.c_str()));
    canvas.TextOut(70, y, Format("%8u", r.score));
  }
}

}  // namespace

TRect RunningTableCard(int rows) {
  return {4, kRunningTableTop - 4, 126, kRunningTableTop + kRunningTableRow * rows + 4};
}

// -----------------------------------------------------------------------------------------------

void DrawOptionsBlock(TGame& game) {
  if (game.sceneName != Scene::Options) return;
  const bool shown[3] = {game.config.windowedMode, game.config.musicOn, game.config.soundOn};
  for (int pair = 0; pair < 3; ++pair) {
    TMenuB* first = Button(game, 2 * pair + 1);
    TMenuB* second = Button(game, 2 * pair + 2);
    if (first) first->Highlighted = shown[pair];
    if (second) second->Highlighted = !shown[pair];
  }
  TCanvas& canvas = game.Canvas;
  PenForFrames(canvas, game.highlightColour);
  if (game.menuCursor >= 1 && game.menuCursor <= 3) {
    const TMenuB* first = Button(game, 2 * game.menuCursor - 1);
    const TMenuB* second = Button(game, 2 * game.menuCursor);
    if (first && second)
      canvas.Rectangle(first->X - 10, first->Y - 10, second->X + second->Width + 10, first->Y + first->Height + 10);
  } else if (game.menuCursor == 4) {
    canvas.Rectangle(287, 357, 602, 410);
  }
  SetFont(canvas, kComic, 25, fsBold, game.textColour);
  canvas.TextOut(310, 357, Edited(game.config.optionsName.View(), game.editingOptionsName && !CursorPhase(game), 11));
}

void DrawCreditLine(TGame& game) {
  if (game.keyCodeSum != kCreditKeySum) return;
  TCanvas& canvas = game.Canvas;
  // Top left, in the sky: clear of every screen's buttons and of the game's bars.
  SetFont(canvas, kArial, 10, fsBold, RGB(20, 40, 90));
  canvas.TextOut(8, 110, "Tarnwick, made by the Tarnwick team");
}

void DrawHighScoresBlock(TGame& game) {
  if (game.sceneName != Scene::HiScores) return;
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kCourier, 16, fsBold, kRed);
  for (int rank = 1; rank <= 10; ++rank) {
    const THighScoreEntry& entry = game.config.highScores[std::size_t(rank - 1)];
    if (rank == 2) canvas.Font.Color = kScoreRowColour;
    const int y = 197 + 23 * rank;
    const std::string name(entry.Name.View());
    canvas.TextOut(82, y, Format("%2d    %.11s", rank, name.c_str()));
    // Plain for the moment of drawing only; the table itself stays masked.
    canvas.TextOut(410, y, Format("%10u", entry.Score.Plain()));
  }
}

void DrawMultiplayerBlock(TGame& game) {
  const TScene scene = game.sceneName;
  if (scene == Scene::EnterIP)
    DrawEnterAddress(game);
  else if (scene == Scene::EnterName)
    DrawEnterName(game);
  else if (scene == Scene::MP2)
    DrawMatchRoom(game);
  else if (scene == Scene::MP)
    DrawLobby(game);
}

void DrawGameBlock(TGame& game, TResultsTable& results) {
  if (game.sceneName != Scene::Game) return;
  TCanvas& canvas = game.Canvas;
  if (!game.Timer2Running()) {
    SetFont(canvas, kComic, 16, fsRegular, game.highlightColour);
    DrawScorePopup(game);
  }
  if (!game.singlePlayer) DrawMemberNames(game);
  DrawHud(game);
  if (game.Timer4.Enabled() && game.singlePlayer && game.timeLeft > 0) {
    SetFont(canvas, kComic, 20, fsRegular, game.highlightColour);
    canvas.TextOut(330, 300, "Done");
  }
  if (!game.singlePlayer) DrawResults(game, results);
  if (game.Timer2Running() && !game.Timer4.Enabled()) {
    SetFont(canvas, kComic, 25, fsBold, clWhite);
    if (game.paused && game.singlePlayer) {
      canvas.TextOut(360, 285, "Pause");
    } else if (game.levelBanner) {
      SetFont(canvas, kComic, 20, fsRegular, game.highlightColour);
      canvas.TextOut(330, 300, "Level " + std::to_string(game.levelNumber));
    }
  }
}

void DrawResults(TGame& game, TResultsTable& results) {
  TCanvas& canvas = game.Canvas;
  if (game.resultsBoard && game.resultsBoard->Visible) {
    if (game.resultsDirty) {
      results.Rebuild(game);
      game.resultsDirty = false;
    }
    SetFont(canvas, kComic, 22, fsRegular, game.okHover ? game.highlightColour : clBlack);
    canvas.TextOut(380, 400, "OK");
    SetFont(canvas, kComic, 16, fsRegular, clWhite);
    for (std::size_t row = 0; row < results.rows.size(); ++row) {
      const TResultRow& r = results.rows[row];
      const int y = 140 + 30 * int(row);
      canvas.TextOut(70, y, std::to_string(row + 1));
      canvas.TextOut(120, y, Format("%.8s", r.name.c_str()));
      canvas.TextOut(320, y, Format("%3d", int(r.levelsWon)));
      canvas.TextOut(390, y, Format("%8u", r.score));
      canvas.TextOut(520, y, Format("%-5d", -int(r.penalty)));
      canvas.TextOut(620, y, Format("%8lld", static_cast<long long>(r.ShownFinal())));
    }
  } else {
    DrawRunningTable(game, results);
  }
}

void DrawGameOverBanner(TGame& game) {
  if (game.sceneName != Scene::GameOver && game.sceneName != Scene::GameOver2) return;
  SetFont(game.Canvas, kComic, 25, fsBold, game.highlightColour);
  game.Canvas.TextOut(270, 280, "GAME OVER");
}

void DrawExitQuestion(TGame& game) {
  if (game.sceneName != Scene::Exit && game.sceneName != Scene::ExitGame) return;
  TCanvas& canvas = game.Canvas;
  SetFont(canvas, kComic, 25, fsBold, clBlack);
  canvas.TextOut(300, 200, "EXIT GAME?");
  canvas.TextOut(320, 243, "YES / NO");
  // The lit answer is written over its own place in "YES / NO", measured in the font in use.
  if (game.menuCursor == 1) {
    canvas.Font.Color = game.highlightColour;
    canvas.TextOut(320, 243, "YES");
    canvas.Font.Color = clBlack;
    canvas.TextOut(320 + canvas.TextWidth("YES "), 243, "/ NO");
  } else if (game.menuCursor == 2) {
    canvas.Font.Color = game.highlightColour;
    canvas.TextOut(320 + canvas.TextWidth("YES / "), 243, "NO");
    canvas.Font.Color = clBlack;
    canvas.TextOut(320, 243, "YES / ");
  }
}

}  // namespace tw
