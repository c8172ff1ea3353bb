/*
 * Tests how the game answers the pointer on each menu screen and in play. Each test builds a
 * screen with a show* builder, then moves with HandleMouseMove, clicks with ClickAt, or presses
 * and releases buttons with HandleMouseDown and HandleMouseUp, often on the exact edge pixels of a
 * region. It then checks the cursor, hover flags, lit slots, scene, the recorded game.calls list
 * and the click-sound count from TakeClicks. Table-driven cases use SCOPED_TRACE with the
 * coordinates or scene so a failing row can be found. Tests that point game.Match at a local
 * recording match set it back to nullptr before the local goes out of scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "persist/HighScores.h"
#include "tests/ui/InputFixture.h"
#include "world/Ask.h"
#include "world/Table.h"

namespace tw {
namespace {

using Mouse = test::TInputFixture;
using Calls = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Moving: regions, cursor, lit button, sound

TEST_F(Mouse, MainMenuButtonsAndTheClickSound) {
  // "Start" (slot 1) is at 261, 228; the test is strict on every side.
  const TMenuB& start = *game.screenButtons[1];
  // x 261 is Start's own left edge, which the strict test excludes, so the cursor stays on 7, the
  // slot the menu opens on.
  HandleMouseMove(game, 261, 240);
  EXPECT_EQ(game.menuCursor, 7);
  EXPECT_TRUE(HoverSetEmpty(game));
  EXPECT_EQ(TakeClicks(), 0);

  // x 262 is the first pixel inside, so Start becomes the cursor, is the only lit slot, and one
  // click sound plays.
  HandleMouseMove(game, 262, 240);
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_TRUE(game.buttonHover[1]);
  EXPECT_EQ(LitSlots(), std::vector<int>{1});
  EXPECT_EQ(TakeClicks(), 1);

  // Because the test is strict, X + Width - 1 is the last pixel still inside on the far sides.
  HandleMouseMove(game, 261 + start.Width - 1, 228 + start.Height - 1);  // same item: no sound
  EXPECT_EQ(TakeClicks(), 0);
  HandleMouseMove(game, 700, 50);  // empty space keeps the cursor, quietly
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_EQ(TakeClicks(), 0);

  HandleMouseMove(game, 300, 180);  // "MP", slot 7, at the top
  EXPECT_EQ(game.menuCursor, 7);
  EXPECT_EQ(TakeClicks(), 1);
  // With sound off, moving onto a new item still moves the cursor but plays no click.
  game.config.soundOn = false;
  HandleMouseMove(game, 300, 240);
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_EQ(TakeClicks(), 0);
}

// The display reports full-screen positions 20 pixels short; the handler adds them back.
TEST_F(Mouse, FullScreenAddsTwentyToY) {
  showHighScores(game);  // back: 41 < x < 145, 505 < y < 529
  game.config.windowedMode = false;
  game.menuCursor = 1;
  // In full screen, 20 is added to y: 490 becomes 510, which is inside back (505 < y < 529), so
  // the cursor moves to 3.
  HandleMouseMove(game, 100, 490);
  EXPECT_EQ(game.menuCursor, 3);
  game.menuCursor = 1;
  game.config.windowedMode = true;
  // When windowed, y 490 is used as it is and lies above back, so nothing is hovered and the
  // cursor stays on 1.
  HandleMouseMove(game, 100, 490);
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_TRUE(HoverSetEmpty(game));
}

TEST_F(Mouse, OptionsRows) {
  struct Case {
    int x, y;
    // flag is the one optionHover index expected to be set; 0 means every index 1..8 stays clear.
    int cursor;  // 0: nothing under the pointer
    int flag;
  };
  // Each row pairs pixels just inside and just outside an edge. For example, Win takes x 304 but
  // not 303, and music has two flags (3 and 4) that share cursor 2.
  const std::vector<Case> cases = {
      {304, 230, 1, 1}, {303, 230, 0, 0}, {389, 247, 1, 1}, {390, 240, 0, 0},  // Win
      {449, 240, 1, 2}, {589, 240, 1, 2}, {590, 240, 0, 0},                    // Full
      {304, 280, 2, 3}, {433, 295, 2, 4}, {304, 277, 0, 0},                    // music
      {334, 326, 3, 5}, {394, 343, 3, 6}, {394, 344, 0, 0},                    // sound
      {302, 367, 4, 7}, {589, 396, 4, 7}, {589, 397, 0, 0},                    // name
      {43, 465, 5, 8},  {144, 487, 5, 8}, {42, 470, 0, 0},                     // back
  };
  showOptions(game);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The cursor is preset to 9, a value no row produces, so a move over nothing can be seen to
    // leave the cursor unchanged.
    game.menuCursor = 9;
    HandleMouseMove(game, c.x, c.y);
    EXPECT_EQ(game.menuCursor, c.cursor ? c.cursor : 9);
    for (int flag = 1; flag <= 8; ++flag) EXPECT_EQ(game.optionHover[std::size_t(flag)], flag == c.flag) << flag;
    // Slot 7 holds the options back button, so it is lit only when the cursor is 5.
    EXPECT_EQ(game.screenButtons[7]->Highlighted, c.cursor == 5);
  }
}

TEST_F(Mouse, LobbyButtonsFieldsAndSessionRows) {
  showLobby(game);
  struct Case {
    int x, y;
    int cursor, hint;
    std::vector<int> lit;
  };
  // Rows run in order with no reset, so the row marked "nothing changes" expects the values the
  // row before it left.
  const std::vector<Case> cases = {
      {31, 260, 1, 2, {1}},    // Join at 50, 233 with a 20-pixel margin
      {30, 260, 1, 2, {1}},    // just outside: nothing changes
      {60, 190, 2, 3, {2}},    // Create
      {60, 230, 2, 3, {2}},    // where the margins of Join and Create overlap, Create wins
      {60, 330, 3, 4, {}},     // game-name field: no button lights
      {329, 439, 4, 5, {}},    // player-name field, its corner included
      {80, 520, 7, 8, {7}},    // back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    HandleMouseMove(game, c.x, c.y);
    EXPECT_EQ(game.menuCursor, c.cursor);
    EXPECT_EQ(game.hintIndex, c.hint);
    EXPECT_EQ(LitSlots(), c.lit);
  }

  // Rows can be pointed at with one to nine sessions listed; row 8 spans 414 < y < 438.
  game.sessionNames.assign(9, "s");
  // The cursor is preset to 5 so the test can show that hovering a session row sets hoveredSession
  // and the hint but leaves the cursor alone.
  game.menuCursor = 5;
  HandleMouseMove(game, 400, 415);
  EXPECT_TRUE(game.sessionRowHover);
  EXPECT_EQ(game.hoveredSession, 8);
  EXPECT_EQ(game.hintIndex, 11);
  EXPECT_EQ(game.menuCursor, 5);
  // y 438 is the excluded bottom edge of row 8, so no row is hovered.
  HandleMouseMove(game, 400, 438);
  EXPECT_FALSE(game.sessionRowHover);
  // With ten sessions listed, row hovering is off even at a row's position.
  game.sessionNames.assign(10, "s");
  HandleMouseMove(game, 400, 230);
  EXPECT_FALSE(game.sessionRowHover);
}

TEST_F(Mouse, ScoresHelpAndQuestionRegions) {
  struct Case {
    std::function<void(TGame&)> build;
    int x, y;
    int cursor;  // 0: nothing
  };
  const std::vector<Case> cases = {
      {showHighScores, 41, 466, 1},  {showHighScores, 41, 465, 0},  {showHighScores, 221, 483, 1},
      {showHighScores, 221, 484, 0}, {showHighScores, 373, 470, 2}, {showHighScores, 144, 528, 3},
      {showHelp, 131, 481, 1},       {showHelp, 131, 482, 0},       {showHelp, 570, 466, 2},
      {showHelp, 620, 470, 0},
      {[](TGame& g) { showQuestion(g, Scene::Exit); }, 321, 254, 1},
      {[](TGame& g) { showQuestion(g, Scene::Exit); }, 379, 279, 1},
      {[](TGame& g) { showQuestion(g, Scene::ExitGame); }, 482, 279, 2},
      {[](TGame& g) { showQuestion(g, Scene::ExitGame); }, 430, 260, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Each case rebuilds the main menu first, so every builder starts from the menu as it does in
    // the game.
    showMainMenu(game);
    c.build(game);
    game.menuCursor = 9;
    HandleMouseMove(game, c.x, c.y);
    EXPECT_EQ(game.menuCursor, c.cursor ? c.cursor : 9);
    // The hover set is empty exactly when the row expects nothing under the pointer.
    EXPECT_EQ(HoverSetEmpty(game), c.cursor == 0);
  }
}

TEST_F(Mouse, DirectionButtonsAndTheHookButton) {
  game.sceneName = Scene::Game;
  // In play, a move sets the direction flag that matches the change in x from the last move: 100
  // then 90 reads as left and clears right.
  HandleMouseMove(game, 100, 300);
  EXPECT_TRUE(game.pointerMovedRight);
  HandleMouseMove(game, 90, 300);
  EXPECT_TRUE(game.pointerMovedLeft);
  EXPECT_FALSE(game.pointerMovedRight);
  // A move to y 100 at the same x leaves both direction flags clear.
  HandleMouseMove(game, 90, 100);
  EXPECT_FALSE(game.pointerMovedLeft || game.pointerMovedRight);
  // In play, the left button only tracks down and up state, and the right button's release is
  // ignored, so game.calls stays empty.
  HandleMouseDown(game, pbLeft);
  EXPECT_TRUE(game.leftButtonDown);
  HandleMouseUp(game, pbRight);  // no click in play
  HandleMouseUp(game, pbLeft);
  EXPECT_FALSE(game.leftButtonDown);
  EXPECT_TRUE(game.calls.empty());
}

// ---------------------------------------------------------------------------------------------
// Clicking

TEST_F(Mouse, AClickOverNothingDoesNothing) {
  game.menuCursor = 1;  // the cursor alone does not make a pointer click act
  ClickAt(700, 50);
  EXPECT_TRUE(game.calls.empty());
  EXPECT_EQ(TakeClicks(), 0);
  // The right button clicks outside play.
  HandleMouseMove(game, 300, 240);
  HandleMouseUp(game, pbRight);
  EXPECT_EQ(game.calls, Calls{"start game"});
}

TEST_F(Mouse, MainMenuItems) {
  struct Case {
    int y;  // inside the item's button
    TScene scene;
    Calls calls;
  };
  // Each y lies inside one item at x 300. Visit records opening the score server's home page, and
  // MP is at y 190, above Start.
  const std::vector<Case> cases = {
      {240, Scene::Menu, {"start game"}},
      {285, Scene::Options, {}},
      {335, Scene::HiScores, {}},
      {380, Scene::Help, {}},
      {430, Scene::Menu, {"open " + game.scoreServer.HomePage()}},
      {480, Scene::Exit, {}},
      {190, Scene::MP, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    showMainMenu(game);
    // The calls list and the sound count are cleared so each row is measured from zero.
    game.calls.clear();
    TakeClicks();
    ClickAt(300, c.y);
    EXPECT_EQ(game.sceneName, c.scene);
    EXPECT_EQ(game.calls, c.calls);
    EXPECT_EQ(TakeClicks(), 2);  // moving onto the item, then the click
  }
}

TEST_F(Mouse, ExitQuestionByPointer) {
  ClickAt(300, 480);  // Exit
  ASSERT_EQ(game.sceneName, Scene::Exit);
  EXPECT_EQ(game.menuCursor, 1);  // opens on YES
  // Clicking NO returns to the menu with slot 7 as the cursor and the only lit slot, and the
  // question box pointer is cleared.
  ClickAt(450, 260);              // NO
  EXPECT_EQ(game.sceneName, Scene::Menu);
  EXPECT_EQ(game.menuCursor, 7);
  EXPECT_EQ(LitSlots(), std::vector<int>{7});
  EXPECT_EQ(game.questionBox, nullptr);
  // The question is opened again and YES is clicked. Only "exit" is recorded, so NO left no call
  // behind.
  ClickAt(300, 480);
  ClickAt(350, 260);
  EXPECT_EQ(game.calls, Calls{"exit"});
}

TEST_F(Mouse, ExitGameQuestionByPointer) {
  PlayingALevel();
  // This is the state the game is in while the exit question is up: Timer1 off, Timer2 on, and
  // paused.
  game.Timer1.SetEnabled(false);
  game.Timer2.SetEnabled(true);
  game.paused = true;
  showQuestion(game, Scene::ExitGame);
  ClickAt(450, 260);  // NO: straight back to play
  EXPECT_EQ(game.sceneName, Scene::Game);
  // NO restores play: Timer1 runs, Timer2 stops and the pause ends.
  EXPECT_TRUE(game.Timer1.Enabled());
  EXPECT_FALSE(game.Timer2.Enabled() || game.paused);
  showQuestion(game, Scene::ExitGame);
  ClickAt(350, 260);
  EXPECT_TRUE(game.gameEnded);
  // YES ends the game and records hiding the pointer before ending the game.
  EXPECT_EQ(game.calls, (Calls{"hide pointer", "end game"}));
}

TEST_F(Mouse, OptionsActions) {
  struct Case {
    const char* what;
    int x, y;
    bool windowedBefore;
    Calls calls;
    bool soundOn;
    bool windowedAfter;
  };
  // Sound changes only the setting and records no call. Full while already full screen records
  // nothing and stays full.
  const std::vector<Case> cases = {
      {"music On", 310, 285, true, {"music on"}, true, true},
      {"music Off", 400, 285, true, {"music off"}, true, true},
      {"sound Off", 400, 330, true, {}, false, true},
      {"Full", 500, 240, true, {"full screen"}, true, false},
      {"Full when already full", 500, 240, false, {}, true, false},
      {"Win", 350, 240, false, {"window"}, true, true},
      {"back saves", 100, 470, true, {"save"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showMainMenu(game);
    showOptions(game);
    game.config.soundOn = true;
    game.config.windowedMode = c.windowedBefore;
    game.calls.clear();
    // Full screen reports y 20 pixels short.
    ClickAt(c.x, c.windowedBefore ? c.y : c.y - 20);
    EXPECT_EQ(game.calls, c.calls);
    EXPECT_EQ(game.config.soundOn, c.soundOn);
    EXPECT_EQ(game.config.windowedMode, c.windowedAfter);
    // Only back leaves the options screen, and it records a save.
    EXPECT_EQ(game.sceneName, c.calls == Calls{"save"} ? Scene::Menu : Scene::Options);
  }
}

TEST_F(Mouse, AnyClickEndsTheOptionsNameEntryBeforeActing) {
  showOptions(game);
  // The point 400,380 is inside the name row (302..589, 367..396), so the click starts editing the
  // name.
  ClickAt(400, 380);
  EXPECT_TRUE(game.editingOptionsName);
  ClickAt(700, 50);  // over nothing: nothing happens but the end of the entry
  EXPECT_FALSE(game.editingOptionsName);
  EXPECT_EQ(game.sceneName, Scene::Options);
}

TEST_F(Mouse, HighScoreScreenItems) {
  showHighScores(game);
  // Clear fills all ten entries with "Anonymous" and scores that fall by 1000 per place: entry 0
  // gets 10000 and entry 9 gets 1000.
  game.config.highScores = {};
  ClickAt(100, 470);  // Clear
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(game.config.highScores[i].Name.Str(), "Anonymous");
    EXPECT_EQ(game.config.highScores[i].Score.Plain(), 10000u - 1000u * i);
  }
  EXPECT_TRUE(game.calls.empty());  // not saved here
  ClickAt(400, 470);                // World
  EXPECT_EQ(game.calls, Calls{"open " + game.scoreServer.TablePage()});
  // y 515 is inside back (505 < y < 529).
  ClickAt(100, 515);
  EXPECT_EQ(game.sceneName, Scene::Menu);
}

TEST_F(Mouse, HelpPagesStopAtBothEnds) {
  showHelp(game);
  const int last = HelpPageLimit(game);
  ASSERT_GT(last, 1);
  ClickAt(100, 470);  // Previous on page 1
  EXPECT_EQ(game.helpPageNumber, 1);
  // Clicking Next last + 2 times runs past the end, and the page must stop at the limit.
  for (int i = 0; i < last + 2; ++i) ClickAt(600, 470);
  EXPECT_EQ(game.helpPageNumber, last);
  // The sound counter is emptied so that only the next click's sound is counted.
  TakeClicks();
  ClickAt(600, 470);  // Next on the last page: only the sound
  EXPECT_EQ(TakeClicks(), 1);
  EXPECT_EQ(game.helpPageNumber, last);
}

TEST_F(Mouse, NameEntryCheckBoxTogglesTheWorldSubmissionQuietly) {
  game.sceneName = Scene::EnterName;
  game.config.submitWorldScore = false;
  TakeClicks();
  ClickAt(380, 380);
  EXPECT_TRUE(game.config.submitWorldScore);
  // 398,400 is still inside the check box, so this second click turns the submission off again.
  ClickAt(398, 400);
  EXPECT_FALSE(game.config.submitWorldScore);
  // x 399 is just outside the box, so the setting stays off.
  ClickAt(399, 400);
  EXPECT_FALSE(game.config.submitWorldScore);
  EXPECT_EQ(TakeClicks(), 0);
}

TEST_F(Mouse, ResultsOkActsThroughTheEscapeKeyLater) {
  game.sceneName = Scene::Game;
  // The results board only takes the OK click when the game is multiplayer, the level banner is
  // down and the board is visible.
  game.singlePlayer = false;
  game.levelBanner = false;
  game.Timer2.SetEnabled(true);
  game.resultsBoard = &Spawn<TTable>(game.Root());
  game.resultsBoard->Visible = true;
  ClickAt(380, 400);
  EXPECT_TRUE(game.okHover);
  // The click only posts a key message and sets the OK hover. It does not leave the match or end
  // the game within the click.
  EXPECT_EQ(game.calls, Calls{"post key 27"});  // nothing else happens within the click
  EXPECT_FALSE(game.leftMatch || game.gameEnded);
}

TEST_F(Mouse, LobbyItems) {
  showLobby(game);
  struct Case {
    int x, y;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {60, 260, {"join"}}, {60, 190, {"create"}}, {330, 465, {"refresh"}}, {660, 465, {}}};
  for (const Case& c : cases) {
    game.calls.clear();
    // The lobby is rebuilt only when an earlier click left it, which Direct does by opening
    // EnterIP.
    if (game.sceneName != Scene::MP) showLobby(game);
    ClickAt(c.x, c.y);
    EXPECT_EQ(game.calls, c.calls);
  }
  // The last row's click at 660,465 hit Direct, which recorded no call and opened the address
  // question on YES.
  EXPECT_EQ(game.sceneName, Scene::EnterIP);  // the direct address
  EXPECT_EQ(game.menuCursor, 1);
  showLobby(game);
  ClickAt(60, 330);
  EXPECT_TRUE(game.editingGameName);
  // With three sessions listed, a click at 400,250 selects session 1 and also ends the game-name
  // entry started just before.
  game.sessionNames.assign(3, "s");
  ClickAt(400, 250);
  EXPECT_EQ(game.selectedSession, 1);
  EXPECT_FALSE(game.editingGameName);
}

TEST_F(Mouse, MatchRoomReadyMovesTheHostToStart) {
  test::TRecordingMatch match;
  game.Match = &match;
  showMatchRoom(game);
  ClickAt(60, 260);  // Ready
  EXPECT_EQ(game.calls, Calls{"ready"});
  // For the host, Ready moves the cursor and the light to slot 1, Start. A guest stays on slot 2.
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_EQ(LitSlots(), std::vector<int>{1});
  match.host = false;
  ClickAt(60, 260);
  EXPECT_EQ(game.menuCursor, 2);
  game.Match = nullptr;
}

TEST_F(Mouse, LevelCount) {
  test::TRecordingMatch match;
  game.Match = &match;
  showMatchRoom(game);
  struct Case {
    const char* text;
    bool taken;
    const char* setting;
  };
  // Only 2..16 are taken, and leading zeros are allowed. Empty text and numbers too big for an int
  // are refused. 4294967298 is 2 plus 2^32, so cutting it to 32 bits would wrongly give 2.
  const std::vector<Case> cases = {
      {"1", false, "4"},  {"17", false, "4"}, {"2", true, "2"},           {"16", true, "16"},
      {"", false, "4"},   {"016", true, "16"}, {"99999999999", false, "4"}, {"4294967298", false, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The setting, the level count, the sent list and the cursor are reset so each row starts from
    // the same state.
    game.config.levelCountSetting.Assign("4");
    game.levelsToPlay = 4;
    match.sent.clear();
    game.menuCursor = 3;
    editLevelCount(game);  // the host starts typing from the setting
    ASSERT_TRUE(game.editingLevelCount);
    EXPECT_EQ(game.levelCountText, "4");
    game.levelCountText = c.text;
    Key(vk::Return);
    EXPECT_FALSE(game.editingLevelCount);
    EXPECT_EQ(game.config.levelCountSetting.Str(), c.setting);
    if (c.taken) {
      EXPECT_EQ(game.levelsToPlay, std::stoi(c.setting));
      // A count that is taken is sent to the match once, as the pair 24 and the new count. A
      // refused entry sends nothing and keeps 4.
      EXPECT_EQ(match.sent, (std::vector<std::pair<int, int>>{{24, std::stoi(c.setting)}}));
    } else {
      EXPECT_EQ(game.levelsToPlay, 4);
      EXPECT_TRUE(match.sent.empty());
    }
  }
  // A guest cannot set the count.
  match.host = false;
  editLevelCount(game);
  EXPECT_FALSE(game.editingLevelCount);
  game.Match = nullptr;
}

}  // namespace
}  // namespace tw
