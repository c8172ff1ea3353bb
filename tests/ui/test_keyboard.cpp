/*
 * Drives the keyboard handler of the fixture's recording game through each scene. It checks the
 * effect on scene, cursor, timers and text fields, and on the window and match calls recorded.
 * Every test starts from the fixture's main menu in a window. The game is shared by all cases of a
 * loop, so each case resets what it relies on. Key releases one key through HandleKeyUp, and
 * TakeClicks counts the menu click sounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/InputFixture.h"
#include "world/Ask.h"
#include "world/Table.h"

namespace tw {
namespace {

using Keyboard = test::TInputFixture;
using Calls = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// The two yes/no questions

TEST_F(Keyboard, ExitQuestionAnswers) {
  struct Case {
    const char* what;
    std::uint8_t cursor;
    int key;
    Calls calls;
    TScene scene;
    int menuCursor;  // afterwards, when back on the menu
  };
  // Escape on the menu opens the Exit question with the cursor on YES (1); each case then moves
  // the cursor and answers. N or Escape comes back to the menu with slot 7 selected and lit, while
  // Y on NO comes back at slot 1.
  const std::vector<Case> cases = {
      {"Y on YES leaves", 1, 'Y', {"exit"}, Scene::Exit, 1},
      {"Enter on YES leaves", 1, vk::Return, {"exit"}, Scene::Exit, 1},
      {"Y on NO answers NO", 2, 'Y', {}, Scene::Menu, 1},
      {"N on YES answers NO", 1, 'N', {}, Scene::Menu, 7},
      {"Escape answers NO", 1, vk::Escape, {}, Scene::Menu, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recorded calls are cleared and the menu rebuilt, so each case begins from the same state.
    game.calls.clear();
    showMainMenu(game);
    Key(vk::Escape);
    ASSERT_EQ(game.sceneName, Scene::Exit);
    ASSERT_EQ(game.menuCursor, 1);
    TAsk* box = game.questionBox;
    ASSERT_NE(box, nullptr);
    game.menuCursor = c.cursor;
    Key(c.key);
    EXPECT_EQ(game.calls, c.calls);
    EXPECT_EQ(game.sceneName, c.scene);
    // Only a NO answer returns to the menu, where the question box must be dead and its pointer
    // cleared.
    if (c.scene == Scene::Menu) {
      EXPECT_EQ(game.menuCursor, c.menuCursor);
      EXPECT_EQ(LitSlots(), std::vector<int>{c.menuCursor});
      EXPECT_TRUE(box->IsDead());
      EXPECT_EQ(game.questionBox, nullptr);
    }
  }
}

TEST_F(Keyboard, ExitGameQuestionAnswers) {
  struct Case {
    const char* what;
    bool single;
    std::uint8_t cursor;
    int key;
    Calls calls;
    TScene scene;
    bool timer1;
    std::vector<std::pair<int, int>> sent;
  };
  // YES by key ends the game in either mode. NO resumes play and hides the pointer. N or Escape
  // also send one short message to the match, while Enter on NO sends none.
  const std::vector<Case> cases = {
      {"Y on YES ends the game", true, 1, 'Y', {"end game"}, Scene::ExitGame, false, {}},
      {"Y on YES ends a match with its results", false, 1, 'Y', {"end game"}, Scene::ExitGame, false, {}},
      {"Enter on NO plays on", true, 2, vk::Return, {"hide pointer"}, Scene::Game, true, {}},
      {"N plays on", true, 1, 'N', {"hide pointer"}, Scene::Game, true, {{40, 0}}},
      {"Escape plays on", true, 1, vk::Escape, {"hide pointer"}, Scene::Game, true, {{40, 0}}},
      // A match went on behind the question and keeps no level clock.
      {"Escape in a match", false, 1, vk::Escape, {"hide pointer"}, Scene::Game, false, {{40, 0}}},
      {"Enter on NO in a match", false, 2, vk::Return, {"hide pointer"}, Scene::Game, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TRecordingMatch match;
    // The recording match lives only for this iteration, so the game's pointer to it is reset at
    // the end of the loop.
    game.Match = &match;
    game.calls.clear();
    game.singlePlayer = c.single;
    game.gameEnded = false;
    // leftMatch starts true in a match so that ending the game can be seen to clear it.
    game.leftMatch = !c.single;
    // A single game holds still for its question; a match does not.
    game.paused = c.single;
    game.Timer1.SetEnabled(false);
    game.Timer2.SetEnabled(c.single);
    showQuestion(game, Scene::ExitGame);
    TAsk* box = game.questionBox;
    game.menuCursor = c.cursor;
    Key(c.key);
    EXPECT_EQ(game.calls, c.calls);
    EXPECT_EQ(game.sceneName, c.scene);
    // Whatever the answer, the pause ends and Timer2 stops; Timer1 runs again only when a single
    // game plays on.
    EXPECT_FALSE(game.paused);
    EXPECT_FALSE(game.Timer2.Enabled());
    EXPECT_EQ(game.Timer1.Enabled(), c.timer1);
    EXPECT_TRUE(box->IsDead());
    EXPECT_EQ(match.sent, c.sent);
    if (c.calls == Calls{"end game"}) {
      EXPECT_TRUE(game.gameEnded);
      EXPECT_EQ(game.leftMatch, false);
    }
    game.Match = nullptr;
  }
}

TEST_F(Keyboard, ArrowsDoNotMoveBetweenYesAndNo) {
  showQuestion(game, Scene::Exit);
  // No arrow moves a question's cursor off YES, and none plays a click.
  Keys({vk::Down, vk::Right, vk::Up});
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_EQ(TakeClicks(), 0);
}

// ---------------------------------------------------------------------------------------------
// The cursor of the menu screens

TEST_F(Keyboard, ArrowsWalkEachScreenInItsOnScreenOrder) {
  struct Case {
    TScene scene;
    std::function<void(TGame&)> build;
    std::vector<int> keys;
    std::vector<int> cursors;  // after each key
    std::vector<int> hints;    // after each key; empty when the screen has none
    std::vector<int> lit;      // lit slots at the end
  };
  // Each case lists the cursor after each key. The lobby's hint is always its cursor plus 1; the
  // match room's hint follows its own mapping.
  const std::vector<Case> cases = {
      // Top to bottom 7, 1, ..., 6; wrapping at both ends.
      {Scene::Menu, [](TGame&) {}, {vk::Down, vk::Down, vk::Up, vk::Up, vk::Up}, {1, 2, 1, 7, 6}, {}, {6}},
      // Top to bottom 2, 1, 3, 4, 5, 6, 7; the two fields light nothing.
      {Scene::MP, showLobby, {vk::Down, vk::Down, vk::Down, vk::Up, vk::Up, vk::Up, vk::Up}, {1, 3, 4, 3, 1, 2, 7},
       {2, 4, 5, 4, 2, 3, 8}, {7}},
      {Scene::MP2, showMatchRoom, {vk::Down, vk::Down, vk::Down, vk::Up}, {3, 4, 1, 4}, {2, 3, 1, 3}, {4}},
      {Scene::HiScores, showHighScores, {vk::Down, vk::Up, vk::Up}, {1, 3, 2}, {}, {2}},
      {Scene::Help, showHelp, {vk::Up, vk::Down, vk::Down}, {2, 3, 1}, {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // With savedMenuCursor 7, each scene is built from a main menu with a known cursor.
    game.savedMenuCursor = 7;
    showMainMenu(game);
    c.build(game);
    ASSERT_EQ(game.sceneName, c.scene);
    // Clicks made while building the screen are discarded, so each arrow must play exactly one.
    TakeClicks();
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Key(c.keys[i]);
      EXPECT_EQ(game.menuCursor, c.cursors[i]) << "after key " << i;
      if (!c.hints.empty()) {
        EXPECT_EQ(game.hintIndex, c.hints[i]) << "after key " << i;
      }
    }
    EXPECT_EQ(LitSlots(), c.lit);
    EXPECT_EQ(TakeClicks(), int(c.keys.size()));
  }
}

TEST_F(Keyboard, OptionsLightOnlyBackWithTheCursor) {
  showOptions(game);
  // The Options cursor runs 1 to 5 and starts on 5.
  Key(vk::Down);  // 5 wraps to 1
  EXPECT_EQ(game.menuCursor, 1);
  EXPECT_FALSE(game.screenButtons[7]->Highlighted);
  Key(vk::Up);
  EXPECT_EQ(game.menuCursor, 5);
  // Cursor 5 lights slot 7, the Back button; cursor 1 lights nothing.
  EXPECT_TRUE(game.screenButtons[7]->Highlighted);
}

TEST_F(Keyboard, ArrowsEndTextEntryButDownKeepsTheOptionsName) {
  game.sceneName = Scene::EnterName;
  game.editingOptionsName = game.editingGameName = game.editingPlayerName = game.editingLevelCount = true;
  game.yesHover = game.sessionRowHover = game.buttonHover[3] = game.optionHover[7] = true;
  game.okHover = game.checkBoxHover = true;
  // Down clears the game name, player name and level count edits, and every hover flag except
  // okHover and checkBoxHover. It keeps the Options name being edited; Left then ends that one
  // too.
  Key(vk::Down);
  EXPECT_TRUE(game.editingOptionsName);
  EXPECT_FALSE(game.editingGameName || game.editingPlayerName || game.editingLevelCount);
  EXPECT_FALSE(game.yesHover || game.sessionRowHover || game.buttonHover[3] || game.optionHover[7]);
  EXPECT_TRUE(game.okHover && game.checkBoxHover);
  Key(vk::Left);
  EXPECT_FALSE(game.editingOptionsName);
}

TEST_F(Keyboard, LeftAndRightAreUpAndDownAlsoInTheKeySum) {
  Key(vk::Right);
  EXPECT_EQ(game.menuCursor, 1);
  Key(vk::Left);
  EXPECT_EQ(game.menuCursor, 7);
  // Right adds the Down code (40) and Left adds the Up code (38).
  EXPECT_EQ(game.keyCodeSum, 40 + 38);
  // "Y" counts as itself before it answers the question.
  showQuestion(game, Scene::Exit);
  game.menuCursor = 2;
  // With the cursor on NO, Y answers NO, but its code 89 is still added to the sum first.
  Key('Y');
  EXPECT_EQ(game.sceneName, Scene::Menu);
  EXPECT_EQ(game.keyCodeSum, 40 + 38 + 89);
}

// ---------------------------------------------------------------------------------------------
// Escape, Enter and the single keys

TEST_F(Keyboard, EscapeByScene) {
  struct Case {
    const char* what;
    std::function<void(TGame&)> setUp;
    TScene scene;
    Calls calls;
  };
  // Each case starts at the main menu with both timers stopped and calls cleared, then sets up its
  // scene and presses Escape once.
  const std::vector<Case> cases = {
      {"menu asks Exit?", [](TGame&) {}, Scene::Exit, {}},
      {"Options left without saving", showOptions, Scene::Menu, {}},
      {"high scores", showHighScores, Scene::Menu, {}},
      {"help", showHelp, Scene::Menu, {}},
      {"lobby", showLobby, Scene::Menu, {}},
      {"room back to the lobby", showMatchRoom, Scene::MP, {}},
      {"room while typing the count only ends the typing",
       [](TGame& g) {
         showMatchRoom(g);
         g.editingLevelCount = true;
       },
       Scene::MP2, {}},
      {"address box back to the lobby",
       [](TGame& g) {
         showLobby(g);
         showQuestion(g, Scene::EnterIP);
       },
       Scene::MP, {}},
      {"play asks ExitGame?",
       [](TGame& g) {
         g.sceneName = Scene::Game;
         g.Timer1.SetEnabled(true);
       },
       Scene::Game, {"end game"}},
      {"level banner: nothing",
       [](TGame& g) {
         g.sceneName = Scene::Game;
         g.Timer2.SetEnabled(true);
       },
       Scene::Game, {}},
      {"match results leave the match",
       [](TGame& g) {
         g.sceneName = Scene::Game;
         g.singlePlayer = false;
         g.levelBanner = false;
         g.Timer2.SetEnabled(true);
         g.resultsBoard = &Spawn<TTable>(g.Root());
         g.resultsBoard->Visible = true;
       },
       Scene::Game, {"end game"}},
      {"name entry: nothing", [](TGame& g) { g.sceneName = Scene::EnterName; }, Scene::EnterName, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showMainMenu(game);
    game.Timer1.SetEnabled(false);
    game.Timer2.SetEnabled(false);
    game.calls.clear();
    c.setUp(game);
    Key(vk::Escape);
    EXPECT_EQ(game.sceneName, c.scene);
    EXPECT_EQ(game.calls, c.calls);
  }
}

TEST_F(Keyboard, EscapeSideEffects) {
  // Leaving the address box selects Create with the first hint, and lights it instead of the
  // Direct item that opened the box.
  showLobby(game);
  game.menuCursor = 6;
  // Lights slot 6, as opening the address box from the Direct item would leave it.
  LightOnly(game, 7, 6);
  showQuestion(game, Scene::EnterIP);
  Key(vk::Escape);
  // Leaving the address box moves the cursor to 2 with hint 1.
  EXPECT_EQ(game.menuCursor, 2);
  EXPECT_EQ(LitSlots(), std::vector<int>{2});
  EXPECT_EQ(game.hintIndex, 1);
  EXPECT_EQ(game.questionBox, nullptr);
  // The match results: this player leaves the match.
  game.sceneName = Scene::Game;
  game.singlePlayer = false;
  game.levelBanner = false;
  game.Timer2.SetEnabled(true);
  game.resultsBoard = &Spawn<TTable>(game.Root());
  game.resultsBoard->Visible = true;
  // With the results board showing in a match, Escape both leaves the match and ends the game.
  Key(vk::Escape);
  EXPECT_TRUE(game.leftMatch && game.gameEnded);
}

TEST_F(Keyboard, PauseByKeyAndBackByKeyOrEscape) {
  PlayingALevel();
  Key('P');
  EXPECT_TRUE(game.paused);
  // A pause stops the level clock, Timer1, and runs Timer2 instead; a second P swaps them back.
  EXPECT_TRUE(game.Timer2.Enabled());
  EXPECT_FALSE(game.Timer1.Enabled());
  Key('P');
  EXPECT_FALSE(game.paused);
  EXPECT_FALSE(game.Timer2.Enabled());
  EXPECT_TRUE(game.Timer1.Enabled());
  Key('P');
  Key(vk::Escape);  // Escape resumes a pause rather than asking to leave
  EXPECT_FALSE(game.paused);
  EXPECT_TRUE(game.Timer1.Enabled());
  // Neither P nor Escape during a pause reaches the window or the lobby.
  EXPECT_TRUE(game.calls.empty());
  // A match has no pause key.
  game.singlePlayer = false;
  // With singlePlayer false, P is ignored.
  Key('P');
  EXPECT_FALSE(game.paused);
}

TEST_F(Keyboard, TheTimeBonusIgnoresEveryKey) {
  PlayingALevel();
  game.Timer4.SetEnabled(true);
  // While Timer4 runs, no key acts or is counted, Escape and P included.
  for (int key : {vk::Escape, int('P'), vk::Return, vk::Up, vk::F5}) Key(key);
  EXPECT_TRUE(game.calls.empty());
  EXPECT_FALSE(game.paused);
  EXPECT_EQ(game.keyCodeSum, 0);
}

TEST_F(Keyboard, AnyKeyEndsTheGameOverDisplay) {
  game.sceneName = Scene::GameOver2;
  game.Timer3.SetEnabled(true);
  game.questionBox = &Spawn<TAsk>(game.Root(), "Qtns");
  TAsk* box = game.questionBox;
  // Any key ends the game-over display: it ends the game, stops Timer3 and kills the box. The key
  // is not added to keyCodeSum.
  Key('Q');
  EXPECT_EQ(game.calls, Calls{"end game"});
  EXPECT_FALSE(game.Timer3.Enabled());
  EXPECT_TRUE(box->IsDead());
  EXPECT_EQ(game.keyCodeSum, 0);
}

TEST_F(Keyboard, AltEnterSwitchesTheDisplayAndAnswersNothing) {
  showQuestion(game, Scene::Exit);
  // The fixture starts windowed, so the first Alt+Enter switches to full screen through
  // applyDisplayMode and the second switches back. The Exit question stays open throughout.
  Key(vk::Return, false, false, true);
  EXPECT_EQ(game.calls, Calls{"full screen"});
  EXPECT_FALSE(game.config.windowedMode);
  EXPECT_EQ(game.sceneName, Scene::Exit);
  Key(vk::Return, false, false, true);
  EXPECT_TRUE(game.config.windowedMode);
}

TEST_F(Keyboard, FrameRateKeysStopAtFourMilliseconds) {
  game.interval = 5;
  // Add shortens the frame interval by 1 ms but not below 4; Subtract lengthens it by 1 ms.
  Key(vk::Add);
  EXPECT_EQ(game.interval, 4);
  Key(vk::Add);
  EXPECT_EQ(game.interval, 4);
  Key(vk::Subtract);
  EXPECT_EQ(game.interval, 5);
}

TEST_F(Keyboard, FunctionKeys) {
  test::TRecordingMatch match;
  game.Match = &match;
  Key(vk::F5);
  // F5 sends short message 3 with value 0 and marks the results for redrawing.
  EXPECT_EQ(match.sent, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_TRUE(game.resultsDirty);
  Key(vk::F11);
  EXPECT_EQ(game.calls, Calls{"minimise"});
  game.Match = nullptr;
}

TEST_F(Keyboard, EnterOnTheOptionsScreen) {
  showOptions(game);
  const TConfigRecord before = game.config;
  for (std::uint8_t row : {1, 2, 3}) {
    game.menuCursor = row;
    Key(vk::Return);
  }
  // The whole record is compared, so any change made by Enter on rows 1 to 3 would show.
  EXPECT_EQ(game.config, before);  // rows 1 to 3 change only by pointer
  EXPECT_EQ(game.sceneName, Scene::Options);
  game.menuCursor = 4;
  Key(vk::Return);
  EXPECT_TRUE(game.editingOptionsName);
  Key(vk::Space);  // Space ends the entry like Enter
  EXPECT_FALSE(game.editingOptionsName);
  game.menuCursor = 5;
  Key(vk::Return);
  EXPECT_EQ(game.sceneName, Scene::Menu);
  // Row 5 returns to the menu without a save call.
  EXPECT_TRUE(game.calls.empty());  // no save
}

TEST_F(Keyboard, EnterActivatesTheSelectedMenuItem) {
  game.menuCursor = 1;
  Key(vk::Return);
  EXPECT_EQ(game.calls, Calls{"start game"});
  // pointerClick is true again once the key has run its item.
  EXPECT_TRUE(game.pointerClick);  // a key's click is over once it has run
  showMainMenu(game);
  // Slot 6 on the main menu opens the Exit question.
  game.menuCursor = 6;
  Key(vk::Space);
  EXPECT_EQ(game.sceneName, Scene::Exit);
}

TEST_F(Keyboard, EnterInNameEntryConfirms) {
  game.sceneName = Scene::EnterName;
  Key(vk::Space);
  EXPECT_EQ(game.calls, Calls{"confirm name"});
}

// The release of the Enter that closed a message box must not act in the game again.
TEST_F(Keyboard, AfterAMessageBoxTheNextDismissKeyIsSwallowed) {
  game.sceneName = Scene::EnterName;
  game.waitForDismissKey = true;
  // While waitForDismissKey is set, other keys are dropped: they type nothing and leave the flag
  // set.
  Key('A');
  EXPECT_TRUE(game.waitForDismissKey);
  EXPECT_EQ(game.highScoreName, "");
  // The first Enter only clears the flag; the second confirms the name.
  Key(vk::Return);
  EXPECT_FALSE(game.waitForDismissKey);
  EXPECT_TRUE(game.calls.empty());
  Key(vk::Return);
  EXPECT_EQ(game.calls, Calls{"confirm name"});
}

// ---------------------------------------------------------------------------------------------
// Text entry

TEST_F(Keyboard, NameFieldsKeepTheirCapacity) {
  game.editingOptionsName = true;
  // Eleven letters against a capacity of 10. Without Shift, letters are typed in lowercase.
  for (int i = 0; i < 11; ++i) Key('A' + i);
  EXPECT_EQ(game.config.optionsName.Str(), "abcdefghij");
  game.editingOptionsName = false;

  game.editingGameName = true;
  // Nine digits against a capacity of 8.
  for (int i = 0; i < 9; ++i) Key('1' + i);
  EXPECT_EQ(game.config.newGameName.Str(), "12345678");
  game.editingGameName = false;

  game.sceneName = Scene::EnterName;
  // The high-score name takes 12 characters; Back then removes the last one.
  for (int i = 0; i < 13; ++i) Key('A' + i, true);
  EXPECT_EQ(game.highScoreName, "ABCDEFGHIJKL");
  Key(vk::Back);
  EXPECT_EQ(game.highScoreName, "ABCDEFGHIJK");
}

TEST_F(Keyboard, LettersFollowShiftAndCapsLockDigitsNever) {
  game.editingPlayerName = true;
  Keys({'A', 'B', 'C'});
  Key('A', true);
  // Shift or Caps Lock makes a letter capital; digits ignore both.
  Key('B', false, true);
  Key('1', true);
  Key('2', false, true);
  EXPECT_EQ(game.config.lobbyPlayerName.Str(), "abcAB12");
  // Keys that are not letters or digits type nothing.
  Keys({vk::OemPeriod, vk::Numpad0, vk::F5, vk::Tab});
  EXPECT_EQ(game.config.lobbyPlayerName.Str(), "abcAB12");
}

TEST_F(Keyboard, BackspaceOnEveryFieldBeingEdited) {
  game.config.optionsName.Assign("ab");
  game.config.newGameName.Assign("cd");
  game.editingOptionsName = game.editingGameName = true;
  Key(vk::Back);
  EXPECT_EQ(game.config.optionsName.Str(), "a");
  EXPECT_EQ(game.config.newGameName.Str(), "c");
  // Two more Backs on one-character fields: the first empties them, the second leaves them empty.
  Keys({vk::Back, vk::Back});  // an empty field stays empty
  EXPECT_TRUE(game.config.optionsName.Empty() && game.config.newGameName.Empty());
}

TEST_F(Keyboard, LevelCountTakesMainAndNumpadDigits) {
  showMatchRoom(game);
  game.editingLevelCount = true;
  // Main-row 1, then numpad 2, then X, which is ignored. Back removes the 2, and numpad 5
  // completes "15".
  Keys({'1', vk::Numpad0 + 2, 'X', vk::Back, vk::Numpad0 + 5});
  EXPECT_EQ(game.levelCountText, "15");
  Key(vk::Up);  // arrows end the typing
  EXPECT_FALSE(game.editingLevelCount);
}

TEST_F(Keyboard, HostAddressTyping) {
  struct Case {
    std::vector<int> keys;
    const char* text;
  };
  const int dot = vk::OemPeriod, pad = vk::Numpad0, back = vk::Back;
  // A dot is inserted by itself after the third digit of a part, so 19216801 types as 192.168.01.
  // Main-row and numpad digits count alike, as do OemPeriod and Decimal.
  const std::vector<Case> cases = {
      {{'1', '9', '2', '1', '6', '8', '0', '1'}, "192.168.01"},
      {{'1', dot, '2'}, "1.2"},
      // Back over a dot leaves the part counted as full: the next digit starts a new one.
      {{'1', dot, back, '5'}, "1.5"},
      {{pad + 1, vk::Decimal, pad + 0}, "1.0"},
      // A dot after a dot, or before anything, changes nothing.
      {{'1', dot, dot, '2'}, "1.2"},
      {{dot, '3'}, "3"},
      {{'1', '2', '3', dot, '4'}, "123.4"},
      // After a fourth dot only Backspace is taken.
      {{'1', dot, '2', dot, '3', dot, '4', dot, '5'}, "1.2.3.4."},
      {{'1', dot, '2', dot, '3', dot, '4', dot, '5', back, back}, "1.2.3."},
      // A complete address takes nothing more, but Backspace still corrects it.
      {{'1', '1', '1', '2', '2', '2', '3', '3', '3', '4', '4', '4', '5'}, "111.222.333.444"},
      {{'1', '1', '1', '2', '2', '2', '3', '3', '3', '4', '4', '4', back, '9'}, "111.222.333.449"},
      {{'A', vk::Space, '7'}, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    showLobby(game);
    showQuestion(game, Scene::EnterIP);
    // Text and both part counters are cleared by hand, so no case inherits another's address.
    game.hostAddressText.clear();
    game.hostDots = game.hostOctetDigits = 0;
    for (int key : c.keys) Key(key);
    EXPECT_EQ(game.hostAddressText, c.text);
    EXPECT_EQ(game.sceneName, Scene::EnterIP);
  }
}

TEST_F(Keyboard, EnterConnectsOnlyWithSevenCharacters) {
  showLobby(game);
  showQuestion(game, Scene::EnterIP);
  TAsk* box = game.questionBox;
  Keys({'1', vk::OemPeriod, '2', vk::OemPeriod, '3', vk::OemPeriod});
  // "1.2.3." has six characters, so Enter does nothing. After 4 there are seven, and Enter
  // searches at that host.
  Key(vk::Return);
  EXPECT_EQ(game.sceneName, Scene::EnterIP);
  EXPECT_TRUE(game.calls.empty());
  Key('4');
  Key(vk::Return);
  EXPECT_EQ(game.calls, Calls{"search at 1.2.3.4"});
  EXPECT_EQ(game.sceneName, Scene::MP);
  EXPECT_EQ(LitSlots(), std::vector<int>{1});  // Join, where the box left the cursor
  EXPECT_TRUE(box->IsDead());
  // The text stays; its part counters start again.
  EXPECT_EQ(game.hostAddressText, "1.2.3.4");
  EXPECT_EQ(game.hostDots, 0);
  EXPECT_EQ(game.hostOctetDigits, 0);
}

}  // namespace
}  // namespace tw
