/*
 * Turns pointer movement and button releases into menu actions. HandleMouseMove clears the hover
 * set on every move, then tests the current scene's hit boxes in screen coordinates and sets hover
 * flags, menuCursor, hintIndex and the lit buttons. HandleClick later reads that hover set and
 * cursor to choose the action, so what a click does depends on the last move before it. A
 * right-button release outside play acts as a click, while the left button only tracks whether it
 * is held. Keyboard Enter also reaches HandleClick, with pointerClick cleared so it passes the
 * empty-hover check.
 */
#include "ui/Mouse.h"

#include <charconv>
#include <string>

#include "engine/VirtualKeys.h"
#include "persist/HighScores.h"
#include "ui/MenuInput.h"
#include "ui/Screens.h"
#include "world/MenuB.h"

namespace tw {

namespace {

// ---------------------------------------------------------------------------------------------
// Regions

// Strictly inside the box (left, top)-(right, bottom).
bool Inside(int x, int y, int left, int top, int right, int bottom) {
  // The edges count as outside. With left 10 and right 20, only x from 11 to 19 is in.
  return left < x && x < right && top < y && y < bottom;
}
// Inside the box, its edges included.
bool Within(int x, int y, int left, int top, int right, int bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

// The button of a slot, grown by margin on every side.
bool OverButton(const TGame& game, int slot, int x, int y, int margin) {
  const TMenuB* b = game.screenButtons[std::size_t(slot)];
  // An empty slot is never hit. A 100×30 button at (50, 50) with margin 20 accepts x from 31 to
  // 169 and y from 31 to 109.
  return b && Inside(x, y, b->X - margin, b->Y - margin, b->X + b->Width + margin, b->Y + b->Height + margin);
}

// Setting the hover flag makes HoverSetEmpty false, so the next click is honoured. Lighting the
// button is left to the caller's LightOnly.
void Pick(TGame& game, int cursor) {
  game.menuCursor = std::uint8_t(cursor);
  game.buttonHover[std::size_t(cursor)] = true;
}

// The cursor moved to another item: the short click of the menus.
void SoundIfMoved(TGame& game, std::uint8_t previous) {
  // Moving within the same item stays silent.
  if (game.menuCursor != previous) game.PlayWave("Poimal");
}

// ---------------------------------------------------------------------------------------------
// Move, scene by scene (later regions win)

void MoveOverMenu(TGame& game, int x, int y) {
  // Top to bottom on screen.
  for (int slot : {7, 1, 2, 3, 4, 5, 6}) {
    const TMenuB* b = game.screenButtons[std::size_t(slot)];
    // Every item's hit box starts at x 261, not at the button's own X. When boxes overlap, the
    // later slot in the list wins.
    if (b && 261 < x && x < 261 + b->Width && b->Y < y && y < b->Y + b->Height) Pick(game, slot);
  }
  // Over nothing, the cursor keeps its previous item, so the last item stays lit.
  LightOnly(game, 7, game.menuCursor);
}

void MoveOverLobby(TGame& game, int x, int y) {
  struct TItem {
    int slot, hint;
  };
  // Each slot comes with the hint it shows. Slots 3 and 4 are the name fields, tested below with
  // their own boxes.
  for (TItem item : {TItem{1, 2}, TItem{2, 3}, TItem{5, 6}, TItem{6, 7}, TItem{7, 8}}) {
    if (OverButton(game, item.slot, x, y, 20)) {
      Pick(game, item.slot);
      game.hintIndex = std::uint8_t(item.hint);
    }
  }
  if (56 <= x && x <= 329 && 316 <= y && y <= 369) {
    game.menuCursor = 3;
    game.hintIndex = 4;
    game.gameNameFieldHover = true;
  }
  if (56 <= x && x <= 329 && 386 <= y && y <= 439) {
    game.menuCursor = 4;
    game.hintIndex = 5;
    game.playerNameFieldHover = true;
  }
  // A full list of ten cannot be pointed at.
  const std::size_t sessions = game.sessionNames.size();
  // Rows are 24 pixels tall from y 222. Row 2, for example, takes y strictly between 270 and 294.
  // Pointing at a row sets a hint and hoveredSession but leaves the cursor where it was.
  if (sessions >= 1 && sessions <= 9) {
    for (std::size_t row = 0; row < sessions; ++row) {
      const int top = 24 * int(row) + 222;
      if (315 < x && x < 705 && top < y && y < top + 24) {
        game.hintIndex = 11;
        game.sessionRowHover = true;
        game.hoveredSession = std::uint8_t(row);
      }
    }
  }
  // The name fields have no button, so with the cursor on one of them nothing is lit.
  const int lit = game.menuCursor == 3 || game.menuCursor == 4 ? 0 : game.menuCursor;
  LightOnly(game, 7, lit);
}

void MoveOverMatchRoom(TGame& game, int x, int y) {
  // Start and Ready keep the hint; the levels and back items show their own.
  if (OverButton(game, 1, x, y, 20)) Pick(game, 1);
  if (OverButton(game, 2, x, y, 20)) Pick(game, 2);
  if (OverButton(game, 3, x, y, 20)) {
    Pick(game, 3);
    game.hintIndex = 2;
  }
  if (OverButton(game, 4, x, y, 20)) {
    Pick(game, 4);
    game.hintIndex = 3;
  }
  // The match room uses only four slots.
  LightOnly(game, 4, game.menuCursor);
}

void MoveOverOptions(TGame& game, int x, int y) {
  // Rows of the panel, in its own coordinates: flag 1..8 = Win, Full, music On, music Off,
  // sound On, sound Off, name field, back.
  struct TRow {
    int left, top, right, bottom, cursor;
  };
  // Entry 0 is empty so that a flag indexes the table directly. Each setting's two choices share
  // one cursor value.
  static constexpr TRow kRows[9] = {{},
                                    {270, 101, 357, 120, 1},
                                    {415, 101, 557, 120, 1},
                                    {270, 149, 302, 168, 2},
                                    {360, 149, 401, 168, 2},
                                    {270, 197, 302, 216, 3},
                                    {360, 197, 401, 216, 3},
                                    {268, 238, 557, 269, 4},
                                    {9, 336, 112, 360, 5}};
  // Shifts into panel coordinates. Screen point (320, 240) becomes (287, 112), which lies inside
  // row 1, so flag 1 is hovered and the cursor becomes 1.
  const int px = x - 33, py = y - 128;
  for (int flag = 1; flag <= 8; ++flag) {
    const TRow& r = kRows[flag];
    if (Inside(px, py, r.left, r.top, r.right, r.bottom)) {
      game.optionHover[std::size_t(flag)] = true;
      game.menuCursor = std::uint8_t(r.cursor);
    }
  }
  // Only Back lights; the setting rows show their state another way.
  if (TMenuB* back = game.screenButtons[7]) back->Highlighted = game.menuCursor == 5;
}

void MoveOverScoresOrHelp(TGame& game, int x, int y) {
  const bool scores = game.sceneName == Scene::HiScores;
  // The row's bottom edge is 484 on the scores screen and 482 on help, and y 466 itself counts as
  // inside.
  const bool row = 466 <= y && y < (scores ? 484 : 482);
  if (row && 40 < x && x < (scores ? 222 : 132)) Pick(game, 1);
  if (row && (scores ? 372 < x && x < 634 : 569 < x && x < 620)) Pick(game, 2);
  if (Inside(x, y, 41, 505, 145, 529)) Pick(game, 3);
  LightOnly(game, 3, game.menuCursor);
}

void MoveOverQuestion(TGame& game, int x, int y) {
  // Edges count here. YES sets cursor 1 and NO sets cursor 2, the values answerExitGame and
  // ClickOnExitQuestion read.
  if (Within(x, y, 321, 254, 379, 279)) {
    game.menuCursor = 1;
    game.yesHover = true;
  }
  if (Within(x, y, 431, 254, 482, 279)) {
    game.menuCursor = 2;
    game.noHover = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Click, scene by scene

void ClickOnMenu(TGame& game) {
  game.PlayWave("Poimal");
  // The click sound plays even when the cursor holds no item.
  switch (game.menuCursor) {
    case 1: game.startGame(); break;
    case 2: showOptions(game); break;
    case 3: showHighScores(game); break;
    case 4: showHelp(game); break;
    case 5: game.openShell(game.scoreServer.HomePage()); break;
    case 6: showQuestion(game, Scene::Exit); break;  // opens on YES
    case 7: showLobby(game); break;
    default: break;
  }
}

void ClickInMatchRoom(TGame& game) {
  game.PlayWave("Poimal");
  switch (game.menuCursor) {
    case 1:
      game.startGame();  // only the host starts, once everybody is ready
      // Still here: the line says why.
      if (game.sceneName == Scene::MP2 && game.Match && game.Match->SessionOpen())
        game.hintIndex = game.Match->IsHost() ? kRoomHintNotAllReady : kRoomHintOnlyHostStarts;
      break;
    case 2:
      game.toggleReady();
      // The host is ready to start next.
      if (game.Match && game.Match->IsHost()) {
        game.menuCursor = 1;
        LightOnly(game, 4, 1);
      }
      break;
    case 3: editLevelCount(game); break;
    case 4: showLobby(game); break;
    default: break;
  }
}

void ClickInLobby(TGame& game) {
  game.PlayWave("Poimal");
  // A hovered session row takes priority over the cursor and only selects the session; joining is
  // left to item 1.
  if (game.sessionRowHover) {
    game.selectedSession = game.hoveredSession;
    return;
  }
  switch (game.menuCursor) {
    case 1: game.joinGame(); break;
    case 2: game.createGame(); break;
    case 3: game.editingGameName = true; break;
    case 4: game.editingPlayerName = true; break;
    case 5: game.refreshSessions(); break;
    case 6: showQuestion(game, Scene::EnterIP); break;  // the direct address
    case 7: showMainMenu(game); break;
    default: break;
  }
}

void ClickOnScores(TGame& game) {
  game.PlayWave("Poimal");
  switch (game.menuCursor) {
    case 1: clearHighScores(game.config.highScores); break;
    case 2: game.openShell(game.scoreServer.TablePage()); break;
    case 3: showMainMenu(game); break;
    default: break;
  }
}

void ClickOnHelp(TGame& game) {
  game.PlayWave("Poimal");
  const int page = game.helpPageNumber;
  // On the first page, item 1 matches no branch and does nothing, and item 2 likewise on the last
  // page.
  if (game.menuCursor == 1 && page > 1) showHelpPage(game, page - 1);
  else if (game.menuCursor == 2 && page < HelpPageLimit(game)) showHelpPage(game, page + 1);
  else if (game.menuCursor == 3) showMainMenu(game);
}

void ClickOnOptions(TGame& game) {
  game.PlayWave("Poimal");
  TConfigRecord& config = game.config;
  // These flags come from the last move, so a click acts on whatever the pointer was over then.
  const auto& hover = game.optionHover;
  // The hovered choice decides, even when it changes nothing; the cursor only without one.
  if (hover[3]) {
    game.setMusicOption(true);
  } else if (hover[4]) {
    game.setMusicOption(false);
  } else if (hover[5]) {
    config.soundOn = true;
  } else if (hover[6]) {
    config.soundOn = false;
  } else if (hover[1]) {
    // Display mode is reapplied only when the choice actually changes.
    if (!config.windowedMode) {
      config.windowedMode = true;
      game.applyDisplayMode();
    }
  } else if (hover[2]) {
    if (config.windowedMode) {
      config.windowedMode = false;
      game.applyDisplayMode();
    }
  } else if (game.menuCursor == 4) {
    game.editingOptionsName = true;
  } else if (game.menuCursor == 5) {
    // Only Back saves the settings; Escape on this screen leaves without saving.
    game.SaveConfigOrShow();
    showMainMenu(game);
  }
}

void ClickOnExitQuestion(TGame& game) {
  game.PlayWave("Poimal");
  if (game.menuCursor == 1) {
    game.ExitProgram();
    return;
  }
  // Back to the main menu with its item 7 lit.
  game.menuCursor = 7;
  LightOnly(game, 7, 7);
  game.sceneName = Scene::Menu;
  KillQuestionBox(game);
}

}  // namespace

void HandleMouseMove(TGame& game, int x, int y) {
  // The boat follows the pointer's direction, in every scene and on the raw position.
  const std::int32_t d = x - game.lastPointerX;
  game.pointerMovedRight = d > 0;
  game.pointerMovedLeft = d < 0;
  game.lastPointerX = x;

  const std::uint8_t previous = game.menuCursor;
  // Clearing first means only what lies under the pointer now stays hovered.
  ClearHoverSet(game);
  // Outside windowed mode, the pointer's y is moved down 20 to match the regions below.
  if (!game.config.windowedMode) y += 20;

  const TScene scene = game.sceneName;
  if (scene == Scene::Menu) {
    MoveOverMenu(game, x, y);
  } else if (scene == Scene::MP) {
    MoveOverLobby(game, x, y);
  } else if (scene == Scene::MP2) {
    MoveOverMatchRoom(game, x, y);
  } else if (scene == Scene::Options) {
    MoveOverOptions(game, x, y);
  } else if (scene == Scene::HiScores || scene == Scene::Help) {
    MoveOverScoresOrHelp(game, x, y);
  } else if (scene == Scene::Exit || scene == Scene::ExitGame) {
    MoveOverQuestion(game, x, y);
  } else if (scene == Scene::EnterName) {
    game.checkBoxHover = Within(x, y, 377, 379, 398, 400);
    return;  // the check box makes no sound
  } else if (MatchResultsShown(game)) {
    game.okHover = Within(x, y, 376, 396, 424, 429);
    return;
  } else {
    // Scenes without pointer regions return early, and the question scenes' hover flags stay
    // cleared.
    return;
  }
  SoundIfMoved(game, previous);
}

void HandleMouseDown(TGame& game, int button) {
  // The left button only records that it is held; it raises no click here.
  if (button == pbLeft) game.leftButtonDown = true;
}

void HandleMouseUp(TGame& game, int button) {
  if (button == pbLeft) game.leftButtonDown = false;
  else if (button == pbRight && game.sceneName != Scene::Game) HandleClick(game);
}

void HandleClick(TGame& game) {
  // Any click ends text entry and resets the sum that Keyboard adds key codes to.
  game.editingOptionsName = game.editingGameName = game.editingPlayerName = false;
  game.keyCodeSum = 0;
  // A pointer click over nothing is ignored. Keyboard Enter clears pointerClick first, so it
  // passes once before the flag is set again.
  if (HoverSetEmpty(game) && game.pointerClick) return;
  game.pointerClick = true;

  if (MatchResultsShown(game)) {
    // The results' OK is the keyboard's Escape there, delivered after this click.
    game.postKeyUp(vk::Escape);
    return;
  }

  const TScene scene = game.sceneName;
  if (scene == Scene::GameOver2) {
    game.Timer3.SetEnabled(false);
    KillQuestionBox(game);
    game.endGame();
  } else if (scene == Scene::ExitGame) {
    game.PlayWave("Poimal");
    // The sound plays before the answer is taken from the cursor.
    answerExitGame(game);
  } else if (scene == Scene::Menu) {
    ClickOnMenu(game);
  } else if (scene == Scene::MP2) {
    ClickInMatchRoom(game);
  } else if (scene == Scene::MP) {
    ClickInLobby(game);
  } else if (scene == Scene::HiScores) {
    ClickOnScores(game);
  } else if (scene == Scene::Help) {
    ClickOnHelp(game);
  } else if (scene == Scene::EnterName) {
    // The box toggles only when the pointer is on it.
    if (game.checkBoxHover) game.config.submitWorldScore = !game.config.submitWorldScore;
  } else if (scene == Scene::Options) {
    ClickOnOptions(game);
  } else if (scene == Scene::Exit) {
    ClickOnExitQuestion(game);
  }
}

void editLevelCount(TGame& game) {
  if (game.editingLevelCount) {
    // A count that does not fit 32 bits is refused like any other outside 2..16.
    const std::string& text = game.levelCountText;
    std::int32_t levels = 0;
    // Text that overflows int32 makes from_chars report an error and is refused. "-3" parses but
    // fails the range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), levels);
    // The end check refuses trailing text such as "12a". Editing ends whether or not the count was
    // accepted, so a rejected count keeps the old setting.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && 1 < levels && levels < 17) {
      // Stored as the number itself: "016" must not become "01".
      game.config.levelCountSetting.Assign(std::to_string(levels));
      game.levelsToPlay = std::uint8_t(levels);
      if (game.Match) game.Match->SendShort(IMatchLink::kLevelCount, std::uint8_t(levels));
    }
    game.editingLevelCount = false;
  } else if (game.Match && game.Match->IsHost()) {
    // Only the host may edit, and it starts from the stored setting.
    game.levelCountText = game.config.levelCountSetting.Str();
    game.editingLevelCount = true;
  } else if (game.Match && game.Match->SessionOpen()) {
    // A guest in an open session is only told that the host sets the levels.
    game.hintIndex = kRoomHintOnlyHostSetsLevels;
  }
}

}  // namespace tw
