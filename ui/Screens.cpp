#include "ui/Screens.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/Canvas.h"
#include "engine/Sprite.h"
#include "world/Ask.h"
#include "world/FonB.h"
#include "world/Hlp.h"
#include "world/MenuB.h"
#include "world/NewLogo.h"
#include "world/NewName.h"

namespace tw {

namespace {

struct TButtonPlace {
  const char* picture;
  std::uint16_t x, y;
};

// Buttons by slot 1..7 (index 0 is slot 1).
constexpr std::array<TButtonPlace, 7> kMenuButtons{{{"Start", 261, 228},
                                                    {"Opt", 261, 272},
                                                    {"HScores", 261, 322},
                                                    {"Help", 261, 370},
                                                    {"Visit", 261, 419},
                                                    {"Exit", 261, 468},
                                                    {"MP", 261, 177}}};
constexpr std::array<TButtonPlace, 7> kOptionsButtons{{{"Win", 301, 230},
                                                       {"Full", 447, 230},
                                                       {"On", 301, 278},
                                                       {"Off", 391, 278},
                                                       {"On", 301, 326},
                                                       {"Off", 391, 326},
                                                       {"OptBack", 41, 465}}};
constexpr std::array<TButtonPlace, 3> kScoresButtons{{{"Clear", 40, 465}, {"World", 372, 465}, {"HScrBack", 41, 505}}};
constexpr std::array<TButtonPlace, 3> kHelpButtons{{{"Previos", 40, 465}, {"Next", 569, 465}, {"HScrBack", 41, 505}}};
// Slots 3 and 4 stand for the two name fields, which have no button of their own: they hold a
// copy of Update and Direct that is never lit, while slots 5 and 6 are the buttons that light.
constexpr std::array<TButtonPlace, 7> kLobbyButtons{{{"BJoin", 50, 233},
                                                     {"BCreate", 50, 186},
                                                     {"BUpdate", 322, 459},
                                                     {"BDirect", 648, 457},
                                                     {"BUpdate", 322, 459},
                                                     {"BDirect", 648, 457},
                                                     {"HScrBack", 42, 505}}};
constexpr std::array<TButtonPlace, 4> kRoomButtons{
    {{"BStart", 51, 185}, {"BReady", 51, 235}, {"BRndCnt", 321, 456}, {"HScrBack", 42, 505}}};

template <std::size_t N>
void CreateButton(TGame& game, const std::array<TButtonPlace, N>& places, int slot) {
  const TButtonPlace& place = places[std::size_t(slot - 1)];
  game.screenButtons[std::size_t(slot)] = &Spawn<TMenuB>(game.Root(), place.x, place.y, place.picture);
}

template <std::size_t N>
void CreateButtons(TGame& game, const std::array<TButtonPlace, N>& places, std::initializer_list<int> order) {
  for (int slot : order) CreateButton(game, places, slot);
}

void Highlight(TGame& game, int slot) {
  if (slot >= 1 && slot <= 7 && game.screenButtons[std::size_t(slot)])
    game.screenButtons[std::size_t(slot)]->Highlighted = true;
}

template <class T>
void KillHeld(T*& sprite) {
  if (sprite) sprite->Kill();
  sprite = nullptr;
}

TFonB* CreatePanel(TGame& game, const char* picture) { return &Spawn<TFonB>(game.Root(), picture); }

// Takes down every screen sprite still held. The scenes that own a panel are exactly the ones
// that hold one, so this removes the Options, lobby, high-score and help screens as they were
// left, and also whatever a question box was put up over (the menu under "Exit?", the room
// under a close request) instead of leaving it drawn beneath the new menu.
void RemoveScreen(TGame& game) {
  KillScreenButtons(game);
  KillHeld(game.optionsPanel);
  KillHeld(game.lobbyPanel);
  KillHeld(game.scoresPanel);
  KillHeld(game.helpPanel);
  KillHeld(game.helpPage);
}

// Moves, flushes, draws and presents one frame outside the frame timer, so the screen shows
// before a blocking step. The frame counter is not advanced: this is not a timed frame.
void DrawFrameNow(TGame& game) {
  game.DXInput1.UpdateInput();
  game.DXDraw1.BackSurface().FillSurface(0);
  game.DXSpriteEngine1.MoveAll(game.frameCounter);
  game.DXSpriteEngine1.FlushDead();
  game.DXSpriteEngine1.DrawAll();
  game.DXDraw1.Present();
}

}  // namespace

void KillScreenButtons(TGame& game, int count) {
  for (int slot = 1; slot <= std::min(count, 7); ++slot) KillHeld(game.screenButtons[std::size_t(slot)]);
}

void showMainMenu(TGame& game) {
  if (game.Match && game.Match->SessionOpen()) {
    // Leaving for the menu must always work; a session that fails to close is gone anyway.
    try {
      game.Match->CloseSession();
    } catch (...) {
    }
  }
  game.editingOptionsName = game.editingGameName = game.editingPlayerName = game.editingLevelCount = false;
  game.gameNameFieldHover = game.playerNameFieldHover = false;
  game.yesHover = game.noHover = false;
  for (int row = 1; row <= 4; ++row) game.optionHover[std::size_t(row)] = false;

  RemoveScreen(game);
  CreateButtons(game, kMenuButtons, {1, 2, 3, 4, 5, 6, 7});

  game.keyCodeSum = 0;
  if (game.titleSprite) game.titleSprite->Visible = true;
  if (game.logoSprite) game.logoSprite->Visible = true;
  game.pointerClick = true;
  game.singlePlayer = true;

  game.menuCursor = game.savedMenuCursor;
  Highlight(game, game.menuCursor);
  game.sceneName = Scene::Menu;
}

void showOptions(TGame& game) {
  KillScreenButtons(game);
  game.optionsPanel = CreatePanel(game, "FonOpt");
  CreateButtons(game, kOptionsButtons, {1, 2, 3, 5, 4, 6, 7});
  Highlight(game, 7);
  game.savedMenuCursor = game.menuCursor;
  game.menuCursor = 5;
  game.sceneName = Scene::Options;
}

void showHighScores(TGame& game) {
  KillScreenButtons(game);
  game.scoresPanel = CreatePanel(game, "FonHScr");
  CreateButtons(game, kScoresButtons, {1, 2, 3});
  game.savedMenuCursor = game.menuCursor;
  game.menuCursor = 3;
  Highlight(game, 3);
  game.sceneName = Scene::HiScores;
}

void showHelp(TGame& game) {
  KillScreenButtons(game);
  game.helpPanel = CreatePanel(game, "FonHelp");
  CreateButtons(game, kHelpButtons, {1, 2, 3});
  showHelpPage(game, 1);
  game.savedMenuCursor = game.menuCursor;
  game.menuCursor = 3;
  Highlight(game, 3);
  game.sceneName = Scene::Help;
}

int HelpPageLimit(TGame& game) {
  // A configuration may promise more pages than this build carries: count the pictures.
  int pictures = 0;
  while (pictures < 255 && game.DXImageList1.Items.TryFindByName("Hlp" + std::to_string(pictures + 1)))
    ++pictures;
  return std::max(1, std::min<int>(game.config.helpPageCount, pictures));
}

void showHelpPage(TGame& game, int n) {
  game.helpPageNumber = std::uint8_t(std::clamp(n, 1, HelpPageLimit(game)));
  KillHeld(game.helpPage);
  game.helpPage = &Spawn<THlp>(game.Root());
}

void showLobby(TGame& game) {
  if (game.sceneName == Scene::MP2) {
    KillHeld(game.lobbyPanel);
    KillScreenButtons(game, 4);
  } else {
    KillScreenButtons(game);
  }
  game.lobbyPanel = CreatePanel(game, "FonMP");
  CreateButtons(game, kLobbyButtons, {1, 2, 3, 4, 5, 6, 7});
  game.savedMenuCursor = game.menuCursor;
  game.menuCursor = 2;
  Highlight(game, 2);
  game.selectedSession = 0;
  game.hoveredSession = 0;
  game.hintIndex = 1;
  game.singlePlayer = false;

  // The search blocks for a while: show the lobby first. Without a display there is nothing
  // to show and nothing to search with; the lobby's sprites stay for the next attempt.
  if (!game.DXDraw1.ReadyToDraw()) return;
  DrawFrameNow(game);
  game.searchSessions();
  game.sceneName = Scene::MP;
}

void showMatchRoom(TGame& game) {
  KillHeld(game.lobbyPanel);
  KillScreenButtons(game);
  game.lobbyPanel = CreatePanel(game, "FonMP2");
  CreateButtons(game, kRoomButtons, {1, 2, 3, 4});
  game.savedMenuCursor = game.menuCursor;
  game.menuCursor = 2;
  Highlight(game, 2);
  game.hintIndex = 1;
  // The host hands out fish ids from 1 and object ids from 2.
  game.nextFishId = 0;
  game.nextObjectId = 1;
  game.sceneName = Scene::MP2;
}

void showPleaseWait(TGame& game) {
  TCanvas& canvas = game.Canvas;
  canvas.Brush.Style = bsClear;
  canvas.Font.Name = "Comic Sans MS";
  canvas.Font.Size = 20;
  canvas.Font.Style = fsRegular;
  canvas.Font.Color = RGB(255, 0, 0);
  const char* text = "PLEASE WAIT ...";
  canvas.TextOut(400 - canvas.TextWidth(text) / 2, 110, text);
  game.DXDraw1.Present();
}

void showQuestion(TGame& game, TScene scene) {
  if (scene == Scene::Exit || scene == Scene::ExitGame || scene == Scene::EnterIP) game.menuCursor = 1;
  game.sceneName = scene;
  game.questionBox = &Spawn<TAsk>(game.Root(), "Qtns");
}

}  // namespace tw
