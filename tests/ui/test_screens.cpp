/*
 * Tests the screen builders. Each show* function sets the scene, removes the previous screen's
 * sprites, and puts up one panel (TFonB) plus up to seven buttons held in screenButtons slots
 * 1..7, along with the cursor and the lit slot. The Screens fixture spawns the title and logo
 * sprites the menu relies on. Its helpers report the live sprites of a type, each slot's picture
 * and position, and which slots are lit. Tests call Frame() after building so killed sprites
 * finish leaving the tree before they are counted, and so the question box pointer is cleared
 * after a Kill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/world/WorldFixture.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/FonB.h"
#include "world/Hlp.h"
#include "world/MenuB.h"
#include "world/NewLogo.h"
#include "world/NewName.h"
#include "tests/world/QuietMatchLink.h"

namespace tw {
namespace {

class Screens : public test::TWorldFixture {
 protected:
  // Seven help pages are configured, and the title and logo must exist because showMainMenu makes
  // them visible.
  Screens() {
    game.config.helpPageCount = 7;
    game.titleSprite = &Spawn<TNewName>(game.Root());
    game.logoSprite = &Spawn<TNewLogo>(game.Root());
  }

  // Live sprites of type T in the tree (killed ones are not counted).
  template <class T>
  std::vector<T*> Live() {
    // Only direct children of the root are scanned, and sprites that are killed but not yet
    // removed are skipped.
    std::vector<T*> found;
    TSprite& root = game.Root();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* s = dynamic_cast<T*>(&root.ChildAt(i)); s && !s->IsDead()) found.push_back(s);
    return found;
  }
  // "picture x,y" of each held button slot 1..7, "-" for an empty slot.
  std::vector<std::string> Buttons() {
    std::vector<std::string> out;
    for (int slot = 1; slot <= 7; ++slot) {
      const TMenuB* b = game.screenButtons[std::size_t(slot)];
      out.push_back(b ? b->ImageItem->Name() + " " + std::to_string(b->X) + "," + std::to_string(b->Y) : "-");
    }
    return out;
  }
  std::vector<int> LitSlots() {
    std::vector<int> lit;
    for (int slot = 1; slot <= 7; ++slot)
      if (game.screenButtons[std::size_t(slot)] && game.screenButtons[std::size_t(slot)]->Highlighted) lit.push_back(slot);
    return lit;
  }
};

TEST_F(Screens, MainMenuOpensOnTheSavedItemWithTitleAndLogo) {
  // These flags are set to values showMainMenu must reset: the key sum becomes 0, single player is
  // turned on, the title and logo are shown, and the name entry, YES hover and option hover are
  // cleared.
  game.keyCodeSum = 462;
  game.singlePlayer = false;
  game.titleSprite->Visible = game.logoSprite->Visible = false;
  game.editingOptionsName = game.yesHover = game.optionHover[4] = true;
  showMainMenu(game);
  EXPECT_EQ(game.sceneName, Scene::Menu);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Start 261,228", "Opt 261,272", "HScores 261,322", "Help 261,370",
                                                 "Visit 261,419", "Exit 261,468", "MP 261,177"}));
  EXPECT_EQ(game.menuCursor, 7);
  EXPECT_EQ(LitSlots(), std::vector<int>{7});
  EXPECT_EQ(game.keyCodeSum, 0);
  EXPECT_TRUE(game.singlePlayer);
  EXPECT_TRUE(game.titleSprite->Visible && game.logoSprite->Visible);
  EXPECT_FALSE(game.editingOptionsName || game.yesHover || game.optionHover[4]);
}

// Each screen reached from the main menu, as its builder leaves it.
TEST_F(Screens, EachBuilderPutsUpItsPanelButtonsAndCursor) {
  struct Case {
    TScene scene;
    std::function<void(TGame&)> build;
    const char* panel;
    int panelX, panelY;
    std::vector<std::string> buttons;
    int cursor;
    std::vector<int> lit;
  };
  const std::vector<Case> cases = {
      {Scene::Options, showOptions, "FonOpt", 33, 128,
       {"Win 301,230", "Full 447,230", "On 301,278", "Off 391,278", "On 301,326", "Off 391,326", "OptBack 41,465"}, 5, {7}},
      {Scene::HiScores, showHighScores, "FonHScr", 33, 129,
       {"Clear 40,465", "World 372,465", "HScrBack 41,505", "-", "-", "-", "-"}, 3, {3}},
      {Scene::Help, showHelp, "FonHelp", 32, 128,
       {"Previos 40,465", "Next 569,465", "HScrBack 41,505", "-", "-", "-", "-"}, 3, {3}},
      {Scene::MP, showLobby, "FonMP", 33, 129,
       {"BJoin 50,233", "BCreate 50,186", "BUpdate 322,459", "BDirect 648,457", "BUpdate 322,459", "BDirect 648,457",
        "HScrBack 42,505"}, 2, {2}},
      {Scene::MP2, showMatchRoom, "FonMP2", 33, 129,
       {"BStart 51,185", "BReady 51,235", "BRndCnt 321,456", "HScrBack 42,505", "-", "-", "-"}, 2, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The saved cursor is set to 4 to show that no builder here overwrites it.
    game.savedMenuCursor = 4;
    game.sceneName = Scene::Options;  // whatever was up before goes
    showMainMenu(game);
    Frame();
    c.build(game);
    Frame();
    EXPECT_EQ(game.sceneName, c.scene);
    EXPECT_EQ(Buttons(), c.buttons);
    EXPECT_EQ(game.menuCursor, c.cursor);
    EXPECT_EQ(game.savedMenuCursor, 4);
    EXPECT_EQ(LitSlots(), c.lit);
    // Only this screen's buttons are alive: the menu's seven are gone.
    EXPECT_EQ(Live<TMenuB>().size(), c.buttons.size() - std::count(c.buttons.begin(), c.buttons.end(), "-"));
    ASSERT_EQ(Live<TFonB>().size(), 1u);
    const TFonB& panel = *Live<TFonB>()[0];
    EXPECT_EQ(panel.ImageItem->Name(), c.panel);
    EXPECT_EQ(panel.X, c.panelX);
    EXPECT_EQ(panel.Y, c.panelY);
  }
}

TEST_F(Screens, LeavingAnyScreenForTheMenuRemovesItWhole) {
  struct Case {
    TScene from;
    std::function<void(TGame&)> build;
  };
  const std::vector<Case> cases = {
      {Scene::Options, showOptions},
      {Scene::HiScores, showHighScores},
      {Scene::Help, [](TGame& g) { showHelp(g), showHelpPage(g, 3); }},
      {Scene::MP, showLobby},
      // A close request over the room or the menu's exit question builds the menu from there.
      {Scene::MP2, [](TGame& g) { showLobby(g), showMatchRoom(g); }},
      {Scene::Exit, [](TGame& g) { showQuestion(g, Scene::Exit); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    showMainMenu(game);
    c.build(game);
    Frame();
    ASSERT_EQ(game.sceneName, c.from);
    showMainMenu(game);
    Frame();
    // Back on the menu, exactly its seven buttons live, and no panel, help page, options panel or
    // lobby panel is left.
    EXPECT_EQ(Live<TMenuB>().size(), 7u);
    EXPECT_TRUE(Live<TFonB>().empty());
    EXPECT_TRUE(Live<THlp>().empty());
    EXPECT_EQ(game.helpPage, nullptr);
    EXPECT_EQ(game.optionsPanel, nullptr);
    EXPECT_EQ(game.lobbyPanel, nullptr);
    // The exit-question case can leave a question box, so it is killed here so the next case
    // starts without one.
    if (game.questionBox) {
      game.questionBox->Kill();
      game.questionBox = nullptr;
    }
  }
}

TEST_F(Screens, MenuCursorComesBackFromEveryScreen) {
  showMainMenu(game);
  EXPECT_EQ(game.menuCursor, 7);  // start-up selects Multiplayer

  // The cursor held before opening options comes back when the menu is rebuilt.
  game.menuCursor = 2;
  showOptions(game);
  showMainMenu(game);
  EXPECT_EQ(game.menuCursor, 2);
  EXPECT_EQ(LitSlots(), std::vector<int>{2});

  // Lobby, room, back to the lobby from the room's back item (4), then the menu.
  game.menuCursor = 7;
  showLobby(game);
  showMatchRoom(game);
  // Slot 4 is the room's back item, and the menu later reopens on that same cursor value.
  game.menuCursor = 4;
  showLobby(game);
  showMainMenu(game);
  EXPECT_EQ(game.menuCursor, 4);
}

TEST_F(Screens, LobbyFromTheRoomRemovesTheRoomAndSlotsThreeAndFourNeverLight) {
  showMainMenu(game);
  showLobby(game);
  showMatchRoom(game);
  // Opening the room resets the fish id to 0 and the object id to 1, and turns single player off.
  EXPECT_EQ(game.nextFishId, 0);
  EXPECT_EQ(game.nextObjectId, 1);
  EXPECT_FALSE(game.singlePlayer);
  showLobby(game);
  Frame();
  EXPECT_EQ(Live<TMenuB>().size(), 7u);
  ASSERT_EQ(Live<TFonB>().size(), 1u);
  EXPECT_EQ(Live<TFonB>()[0]->ImageItem->Name(), "FonMP");
  // Returning to the lobby resets the hint to 1 and clears the session selection.
  EXPECT_EQ(game.hintIndex, 1);
  EXPECT_EQ(game.selectedSession, 0);
  // The frame draws slots 3 and 4 unlit: their pictures are the Update and Direct copies.
  EXPECT_EQ(LitSlots(), std::vector<int>{2});
}

TEST_F(Screens, LobbyShowsItselfBeforeTheSearchAndStopsThereWithoutADisplay) {
  showMainMenu(game);
  // Window presents are counted so the test can see the lobby shown exactly once before its
  // search.
  const int presents = window.presents;
  showLobby(game);
  EXPECT_EQ(game.sceneName, Scene::MP);
  EXPECT_EQ(window.presents, presents + 1);
  // The lobby's panel is on the frame shown before the search.
  EXPECT_NE(window.lastFrame.Pixel(400, 300), 0u);

  showMainMenu(game);
  // After the display is finalized, showLobby stops before switching scene or presenting, but it
  // has already created the lobby panel.
  display.Finalize();
  showLobby(game);
  EXPECT_EQ(game.sceneName, Scene::Menu);
  EXPECT_EQ(game.lobbyPanel != nullptr, true);
  EXPECT_EQ(window.presents, presents + 1);
}

TEST_F(Screens, HelpOffersOnlyThePagesThatExist) {
  struct Case {
    int pageCount;  // from the configuration
    int asked;
    const char* shown;
  };
  // A page past the count shows the last page. A count past the seven pictures is capped at Hlp7.
  // A count of 0 or a page of 0 shows Hlp1.
  const Case cases[] = {
      {7, 1, "Hlp1"}, {7, 7, "Hlp7"}, {3, 5, "Hlp3"},
      // A file promising more pages than there are pictures stops at the last picture.
      {40, 8, "Hlp7"}, {255, 200, "Hlp7"},
      {0, 2, "Hlp1"}, {7, 0, "Hlp1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageCount) + " pages, page " + std::to_string(c.asked));
    game.config.helpPageCount = std::uint8_t(c.pageCount);
    showMainMenu(game);
    showHelp(game);
    // The builder always opens on Hlp1 at 34,174, whatever the configured count.
    EXPECT_EQ(game.helpPage->ImageItem->Name(), "Hlp1");
    EXPECT_EQ(game.helpPage->X, 34);
    EXPECT_EQ(game.helpPage->Y, 174);
    showHelpPage(game, c.asked);
    Frame();
    ASSERT_EQ(Live<THlp>().size(), 1u);
    EXPECT_EQ(game.helpPage->ImageItem->Name(), c.shown);
  }
  game.config.helpPageCount = 40;
  EXPECT_EQ(HelpPageLimit(game), 7);
}

TEST_F(Screens, QuestionBoxSitsByItsSceneAndStartsOnYes) {
  struct Case {
    TScene scene;
    int x, y;
    int cursor;  // 0: left as it was
  };
  // Exit, ExitGame and EnterIP move the cursor to YES (1). EnterName and GameOver keep it, and two
  // positions are used depending on the scene.
  const Case cases[] = {
      {Scene::Exit, 220, 120, 1},   {Scene::ExitGame, 220, 120, 1}, {Scene::EnterIP, 200, 187, 1},
      {Scene::EnterName, 200, 187, 0}, {Scene::GameOver, 200, 187, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    game.sceneName = Scene::Menu;
    // The cursor is preset to 6 so a scene that leaves it alone can be told apart.
    game.menuCursor = 6;
    showQuestion(game, c.scene);
    EXPECT_EQ(game.sceneName, c.scene);
    ASSERT_NE(game.questionBox, nullptr);
    EXPECT_EQ(game.questionBox->ImageItem->Name(), "Qtns");
    EXPECT_EQ(game.questionBox->X, c.x);
    EXPECT_EQ(game.questionBox->Y, c.y);
    EXPECT_EQ(game.menuCursor, c.cursor ? c.cursor : 6);
    game.questionBox->Kill();
    Frame();
    EXPECT_EQ(game.questionBox, nullptr);
  }
}

// Reports an open session until open is cleared, counts each close, and throws on every close.
class FailingSession : public TQuietMatchLink {
 public:
  bool SessionOpen() const override { return open; }
  void CloseSession() override {
    ++closes;
    throw std::runtime_error("transport gone");
  }
  bool open = true;
  int closes = 0;
};

TEST_F(Screens, MainMenuClosesAnOpenSessionAndIgnoresItsErrors) {
  FailingSession session;
  game.Match = &session;
  showMainMenu(game);
  // An open session is closed once, and the thrown error does not stop the menu from being built.
  EXPECT_EQ(session.closes, 1);
  EXPECT_EQ(game.sceneName, Scene::Menu);
  session.open = false;
  // Once the session reports closed, no further close is tried.
  showMainMenu(game);
  EXPECT_EQ(session.closes, 1);
  game.Match = nullptr;
}

TEST_F(Screens, PleaseWaitIsRedAndCentredAtTheTop) {
  // The surface is cleared to 0 so every nonzero pixel checked belongs to the drawn text.
  Surface().FillSurface(0);
  const int presents = window.presents;
  showPleaseWait(game);
  EXPECT_EQ(window.presents, presents + 1);
  int left = 800, right = -1, top = 600;
  for (int y = 100; y < 160; ++y)
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t p = Surface().Pixel(x, y);
      if (p == 0) continue;
      // The low sixteen bits of each text pixel must be zero, which the test takes to mean red.
      EXPECT_EQ(p & 0x00FFFF, 0u) << "not red at " << x << "," << y;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
    }
  ASSERT_GT(right, left);
  // The text's horizontal middle must lie within 6 pixels of 400, and its top row must be at y 110
  // or lower.
  EXPECT_NEAR((left + right) / 2, 400, 6);
  EXPECT_GE(top, 110);
}

}  // namespace
}  // namespace tw
