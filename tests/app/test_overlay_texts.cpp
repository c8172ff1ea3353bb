// What the screens say: every text the frame writes over the sprites, with its place, font and
// colour, read from a canvas that records its text instead of from pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "BusyLevel.h"
#include "FormHarness.h"
#include "app/Lobby.h"
#include "engine/Canvas.h"
#include "ui/Mouse.h"
#include "ui/Screens.h"
#include "app/Overlays.h"
#include "tests/world/QuietMatchLink.h"
#include "world/Player.h"
#include "world/ToDoFish.h"

namespace tw {
namespace {

constexpr TColor kHighlight = RGB(255, 210, 0);
constexpr TColor kText = RGB(40, 125, 255);
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kRowBlue = RGB(40, 100, 230);
constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kBlack = RGB(0, 0, 0);

// One line per text: "x,y font size [bold] rrggbb |text|", so a table of them reads like the
// screen and a difference shows exactly which text, place or font is wrong.
std::string Line(int x, int y, const std::string& font, int size, bool bold, TColor colour, const std::string& text) {
  char head[96];
  std::snprintf(head, sizeof head, "%d,%d %s %d%s %02x%02x%02x ", x, y, font.c_str(), size, bold ? " bold" : "",
                unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF), unsigned((colour >> 16) & 0xFF));
  return head + ("|" + text + "|");
}
std::string Line(const TTextDraw& d) {
  return Line(d.x, d.y, d.font.Name, d.font.Size, d.font.Style == fsBold, d.font.Color, d.text);
}

class OverlayTexts : public ::testing::Test {
 protected:
  OverlayTexts() : form(harness.Start()) { form.Canvas.WatchText(&recorder); }
  ~OverlayTexts() override { form.Canvas.WatchText(nullptr); }

  // The texts of the next frame, in the order written.
  std::vector<std::string> Frame() {
    recorder.draws.clear();
    form.DXTimer1Timer(0);
    std::vector<std::string> lines;
    for (const TTextDraw& d : recorder.draws) lines.push_back(Line(d));
    return lines;
  }
  // Frames until the text cursor is in the given phase (bit 4 of the frame counter) next frame.
  void NextFrameCursor(bool on) { form.frameCounter = on ? 15 : 31; }
  // The texts of the next frame that are exactly `text`.
  std::vector<std::string> FrameTexts(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : Frame())
      if (line.ends_with("|" + text + "|")) found.push_back(line);
    return found;
  }

  test::TFormHarness harness;
  TForm1& form;
  TTextRecorder recorder;
};

TEST_F(OverlayTexts, HighScoreRowsBestInRedNamesCutToEleven) {
  for (std::size_t i = 0; i < 10; ++i) {
    form.config.highScores[i].Name.Assign("Angler" + std::to_string(i + 1));
    form.config.highScores[i].Score = TMaskedScore::FromPlain(std::uint32_t(1000 * (10 - i)));
  }
  form.config.highScores[0].Name.Assign("Bartholomew!");  // 12: the row shows 11
  form.config.highScores[0].Score = TMaskedScore::FromPlain(4000000000u);
  showHighScores(form);
  std::vector<std::string> expected = {
      Line(82, 220, "Courier New", 16, true, kRed, " 1    Bartholomew"),
      Line(410, 220, "Courier New", 16, true, kRed, "4000000000"),
  };
  for (int rank = 2; rank <= 10; ++rank) {
    const int y = 197 + 23 * rank;
    char name[32], score[16];
    std::snprintf(name, sizeof name, "%2d    Angler%d", rank, rank);
    std::snprintf(score, sizeof score, "%10d", 1000 * (11 - rank));
    expected.push_back(Line(82, y, "Courier New", 16, true, kRowBlue, name));
    expected.push_back(Line(410, y, "Courier New", 16, true, kRowBlue, score));
  }
  EXPECT_EQ(Frame(), expected);
  EXPECT_EQ(form.config.highScores[0].Score.Raw(), 4000000000u ^ 12345u) << "the table stays masked";
}

TEST_F(OverlayTexts, NameEntryAndItsWaitNotice) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0, .score = 1230});
  form.highScoreName = "Angler";
  showQuestion(form, Scene::EnterName);
  // The ten digits end where the game's eight end (clear of the bar's right edge), and the
  // typed name is centred under its heading on the name alone.
  auto width = [&](int size, TFontStyle style, const std::string& text) {
    form.Canvas.Font = {"Arial", size, style, kWhite};
    return form.Canvas.TextWidth(text);
  };
  const int scoreLeft = 690 + width(14, fsRegular, "00001230") - width(14, fsRegular, "0000001230");
  const int nameLeft = 278 + width(13, fsBold, "Please Enter Your Name") / 2 - width(16, fsBold, "Angler") / 2;
  ASSERT_LT(scoreLeft, 685);
  ASSERT_GT(nameLeft, 278);
  const std::vector<std::string> entry = {
      Line(scoreLeft, 569, "Arial", 14, false, kWhite, "0000001230"),
      Line(90, 560, "Arial", 20, false, kWhite, "  5"),
      Line(278, 255, "Arial", 13, true, kBlack, "Please Enter Your Name"),
      Line(278, 275, "Arial", 13, true, kBlack, "    Then press \"Enter\""),
      Line(nameLeft, 295, "Arial", 16, true, kHighlight, "Angler|"),
      Line(270, 325, "Arial", 12, true, kBlack, "Send the result to World's"),
      Line(270, 345, "Arial", 12, true, kBlack, "       Highscores page?"),
  };
  // The name's cursor does not blink.
  NextFrameCursor(true);
  EXPECT_EQ(Frame(), entry);
  NextFrameCursor(false);
  EXPECT_EQ(Frame(), entry);

  // Twelve letters still show the cursor: the cut is at 13.
  form.highScoreName = "ABCDEFGHIJKL";
  EXPECT_EQ(FrameTexts("ABCDEFGHIJKL|").size(), 1u);

  form.submittingScore = true;
  EXPECT_EQ(Frame(), std::vector<std::string>{Line(300, 285, "Comic Sans MS", 16, true, kHighlight, "Wait Please...")});
}

TEST_F(OverlayTexts, DoneOnlyWhileASinglePlayerBonusCountsTimeLeft) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  struct Case {
    bool bonus, single, shown;
  };
  // (The time bar lifts a time left below 1 back to 1 as it is drawn, so "Done" never meets 0.)
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.bonus << ", single " << c.single);
    form.Timer4.SetEnabled(c.bonus);
    form.Timer2.SetEnabled(c.bonus);
    form.singlePlayer = c.single;
    form.timeLeft = 250;
    const auto done = FrameTexts("Done");
    if (c.shown)
      EXPECT_EQ(done, std::vector<std::string>{Line(330, 300, "Comic Sans MS", 20, false, kHighlight, "Done")});
    else
      EXPECT_TRUE(done.empty());
  }
  form.Timer4.SetEnabled(false);
  form.Timer2.SetEnabled(false);
  form.singlePlayer = true;
}

TEST_F(OverlayTexts, GameOverInBothPhasesOnly) {
  test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
  for (TScene scene : {Scene::GameOver, Scene::GameOver2, Scene::Game, Scene::ExitGame}) {
    SCOPED_TRACE(scene);
    form.sceneName = scene;
    const auto banner = FrameTexts("GAME OVER");
    if (scene == Scene::GameOver || scene == Scene::GameOver2)
      EXPECT_EQ(banner, std::vector<std::string>{Line(270, 280, "Comic Sans MS", 25, true, kHighlight, "GAME OVER")});
    else
      EXPECT_TRUE(banner.empty());
  }
}

TEST_F(OverlayTexts, AddressPromptCentresTheAddressWithoutItsCursor) {
  form.sceneName = Scene::EnterIP;
  form.hostAddressText = "192.168.1.20";
  form.Canvas.Font = {"Comic Sans MS", 22, fsRegular, kHighlight};
  const int left = 380 - form.Canvas.TextWidth("192.168.1.20") / 2;
  ASSERT_GT(left, 250);
  for (bool cursor : {true, false}) {
    SCOPED_TRACE(cursor);
    NextFrameCursor(cursor);
    EXPECT_EQ(Frame(), (std::vector<std::string>{
                           Line(260, 260, "Comic Sans MS", 14, false, kHighlight, "  PLEASE ENTER HOST-IP"),
                           Line(260, 290, "Comic Sans MS", 14, false, kHighlight, "    THEN PRESS \"ENTER\""),
                           Line(left, 320, "Comic Sans MS", 22, false, kHighlight,
                                cursor ? "192.168.1.20|" : "192.168.1.20"),
                       }));
  }
}

TEST_F(OverlayTexts, LobbyListsSessionsFieldsAndTheHint) {
  form.sceneName = Scene::MP;
  form.sessionNames = {"Pond", "Lake;"};
  form.selectedSession = 0;
  form.config.newGameName.Assign("Regatta");
  form.config.lobbyPlayerName.Assign("Skipper1");
  form.editingPlayerName = true;
  form.hintIndex = 2;
  NextFrameCursor(false);  // the fields' cursor shows in the other phase
  const std::vector<std::string> withCursor = {
      Line(320, 222, "Comic Sans MS", 14, false, kRed, "1.  Pond"),
      Line(320, 246, "Comic Sans MS", 14, false, kText, "2.  Lake"),
      Line(620, 246, "Comic Sans MS", 14, false, kText, "in Game"),
      Line(60, 330, "Comic Sans MS", 18, true, kText, "Regatta"),
      Line(60, 400, "Comic Sans MS", 18, true, kText, "Skipper1|"),
      Line(45, 540, "Arial", 12, true, kBlack, "Join the game chosen in the schedule."),
  };
  EXPECT_EQ(Frame(), withCursor);

  // A search that found nothing lists no rows.
  form.selectedSession = 255;
  form.hintIndex = 11;
  NextFrameCursor(true);
  EXPECT_EQ(Frame(), (std::vector<std::string>{
                         Line(60, 330, "Comic Sans MS", 18, true, kText, "Regatta"),
                         Line(60, 400, "Comic Sans MS", 18, true, kText, "Skipper1"),
                         Line(45, 540, "Arial", 12, true, kBlack, "Games."),
                     }));
}

TEST_F(OverlayTexts, RoomListsMembersTheirStatesTheHintAndTheLevelCount) {
  form.singlePlayer = false;
  form.sceneName = Scene::MP2;
  const char* names[] = {"Skipper", "Deckhand", "Cook"};
  // The Cook sits in slot 4: those in slots 2 and 3 have left, and their rows close up.
  for (std::uint8_t i = 0; i < 3; ++i) {
    const std::uint8_t slot = i == 2 ? 4 : i;
    form.nextPlayerNumber = slot;
    form.players[slot] = &Spawn<TPlayer>(form.Root());
    form.players[slot]->PlayerName = names[i];
    form.players[slot]->ReadyState = i;
  }
  form.config.levelCountSetting.Assign("7");
  form.hintIndex = 1;
  EXPECT_EQ(Frame(), (std::vector<std::string>{
                         Line(320, 210, "Comic Sans MS", 16, false, kText, "Skipper"),
                         Line(640, 210, "Comic Sans MS", 16, false, kText, "not Ready"),
                         Line(320, 235, "Comic Sans MS", 16, false, kText, "Deckhand"),
                         Line(640, 235, "Comic Sans MS", 16, false, kText, "  Ready"),
                         Line(320, 260, "Comic Sans MS", 16, false, kText, "Cook"),
                         Line(640, 260, "Comic Sans MS", 16, false, kText, " in Game"),
                         Line(45, 540, "Arial", 12, true, kBlack, "Press READY."),
                         Line(45, 560, "Arial", 12, true, kBlack,
                              "It is necessary to wait until all players are ready, then press START."),
                         Line(550, 450, "Comic Sans MS", 20, true, kHighlight, "7"),
                     }));

  // Typing the count shows the typed text, its cursor blinking.
  form.editingLevelCount = true;
  form.levelCountText = "1";
  form.hintIndex = 2;
  NextFrameCursor(false);
  const auto lines = Frame();
  EXPECT_EQ(lines.back(), Line(550, 450, "Comic Sans MS", 20, true, kHighlight, "1|"));
  EXPECT_EQ(lines[lines.size() - 2], Line(45, 540, "Arial", 12, true, kBlack, "Set the number of the levels."));
}

// The room's lines follow what was pressed: the host's row is marked, a player who is ready is
// no longer asked to press READY, and a press that did nothing says why.
TEST_F(OverlayTexts, RoomMarksTheHostAndItsLinesFollowWhatWasPressed) {
  form.singlePlayer = false;
  form.sceneName = Scene::MP2;
  const char* names[] = {"Skipper", "Deckhand"};
  for (std::uint8_t slot = 0; slot < 2; ++slot) {
    form.nextPlayerNumber = slot;
    form.players[slot] = &Spawn<TPlayer>(form.Root());
    form.players[slot]->PlayerName = names[slot];
    form.players[slot]->PeerId = 7 + slot;
  }
  form.players[0]->ReadyState = 1;
  const auto hint = [&](const std::string& line) { return Line(45, 540, "Arial", 12, true, kBlack, line); };
  const auto second = [&](const std::string& line) { return Line(45, 560, "Arial", 12, true, kBlack, line); };
  struct Case {
    std::uint32_t host;
    std::uint8_t hintIndex;
    std::vector<std::string> lines;  // from the first member's row to the hint's last line
  };
  const std::vector<Case> cases{
      {8, 1, {Line(320, 210, "Comic Sans MS", 16, false, kText, "Skipper"),
              Line(640, 210, "Comic Sans MS", 16, false, kText, "  Ready"),
              Line(320, 235, "Comic Sans MS", 16, false, kText, "Deckhand  (host)"),
              Line(640, 235, "Comic Sans MS", 16, false, kText, "not Ready"), hint("You are READY."),
              second("The host starts the game as soon as all players are ready.")}},
      {7, 1, {Line(320, 210, "Comic Sans MS", 16, false, kText, "Skipper  (host)"),
              Line(640, 210, "Comic Sans MS", 16, false, kText, "  Ready"),
              Line(320, 235, "Comic Sans MS", 16, false, kText, "Deckhand"),
              Line(640, 235, "Comic Sans MS", 16, false, kText, "not Ready"), hint("You are READY."),
              second("Press START as soon as all players are ready.")}},
  };
  for (const Case& c : cases) {
    form.hostPeerId = c.host;
    form.hintIndex = c.hintIndex;
    std::vector<std::string> lines = Frame();
    lines.pop_back();  // the level count
    EXPECT_EQ(lines, c.lines) << "host " << c.host;
  }
  struct Said {
    std::uint8_t hintIndex;
    const char* line;
  };
  for (const Said& said : {Said{kRoomHintOnlyHostStarts, "Only the host can START the game."},
                           Said{kRoomHintOnlyHostSetsLevels, "Only the host can set the number of the levels."},
                           Said{kRoomHintNotAllReady, "Not all players are ready yet."}}) {
    form.hintIndex = said.hintIndex;
    EXPECT_EQ(FrameTexts(said.line).size(), 1u) << said.line;
  }
}

// The lobby's lines after a search at a typed address found nothing and after a join came too
// late for a match.
TEST_F(OverlayTexts, LobbySaysWhenNothingAnsweredAndWhenAMatchIsUnderWay) {
  form.sceneName = Scene::MP;
  form.selectedSession = 255;
  form.hostAddressText = "10.0.0.7";
  form.hintIndex = TLobby::kHintNothingAtAddress;
  const std::vector<std::string> lines = Frame();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{Line(45, 540, "Arial", 12, true, kBlack, "No game answered at 10.0.0.7."),
                                      Line(45, 560, "Arial", 12, true, kBlack,
                                           "Refresh List looks on the local network again.")}));
  form.hintIndex = TLobby::kHintMatchUnderWay;
  EXPECT_EQ(FrameTexts("That game is already under way. Try again when it is over!").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The credit line and the key sum behind it

TEST_F(OverlayTexts, CreditLineAtAKeySumOfExactly462) {
  const std::string credit = Line(8, 110, "Arial", 10, true, RGB(20, 40, 90), "Tarnwick, made by the Tarnwick team");
  // 'M' (77) does nothing on the menu: six of them add up to 462.
  for (int i = 1; i <= 5; ++i) test::Release(form, 'M');
  EXPECT_EQ(form.keyCodeSum, 385);
  EXPECT_TRUE(FrameTexts("Tarnwick, made by the Tarnwick team").empty());
  test::Release(form, 'M');
  EXPECT_EQ(FrameTexts("Tarnwick, made by the Tarnwick team"), std::vector<std::string>{credit});
  // In every scene, not only on the menu.
  form.sceneName = Scene::HiScores;
  EXPECT_EQ(FrameTexts("Tarnwick, made by the Tarnwick team"), std::vector<std::string>{credit});
  form.sceneName = Scene::Menu;
  for (std::int32_t sum : {461, 463, 462 + 256, -462}) {
    form.keyCodeSum = sum;
    EXPECT_TRUE(FrameTexts("Tarnwick, made by the Tarnwick team").empty()) << sum;
  }
}

TEST_F(OverlayTexts, KeySumWrapsAroundInsteadOfStopping) {
  struct Case {
    std::int32_t before;
    std::int32_t after;  // after releasing 'M' (77)
  };
  const Case cases[] = {
      {INT_MAX - 10, INT_MIN + 66},
      {INT_MAX, INT_MIN + 76},
      {-77, 0},
  };
  for (const Case& c : cases) {
    form.keyCodeSum = c.before;
    test::Release(form, 'M');
    EXPECT_EQ(form.keyCodeSum, c.after) << c.before;
  }
}

// ---------------------------------------------------------------------------------------------
// A match of six on screen

// A session open as far as the frame asks, so that the names over the boats are written.
class TOpenSession : public TQuietMatchLink {
 public:
  bool SessionOpen() const override { return true; }
};

class MatchOnScreen : public OverlayTexts {
 protected:
  MatchOnScreen() {
    test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
    form.singlePlayer = false;
    form.Match = &session;
    form.levelBanner = false;
    form.Timer2.SetEnabled(false);
    // Six boats: the first in the top-left corner, the last as far right as a boat goes.
    static constexpr const char* kCrew[] = {"Skipper", "Deckhand", "Helmsman", "Cook", "Bosun", "Lookout"};
    const int kX[] = {0, 140, 270, 400, 530, 720};
    for (std::uint8_t i = 0; i < 6; ++i) {
      if (i > 0) {
        form.nextPlayerNumber = i;
        form.players[i] = &Spawn<TPlayer>(form.Root());
      }
      TPlayer& boat = *form.players[i];
      boat.SetName(kCrew[i]);
      boat.X = kX[i];
      boat.Visible = true;
      boat.Score.Add(100u * (6u - i));
    }
    form.Timer5Timer();  // the running table
  }
  ~MatchOnScreen() override { form.Match = nullptr; }

  // The box a recorded text covers on screen.
  TRect Box(const TTextDraw& d) {
    form.Canvas.Font = d.font;
    return {d.x, d.y, d.x + form.Canvas.TextWidth(d.text), d.y + form.Canvas.TextHeight(d.text)};
  }

  TOpenSession session;
};

TEST_F(MatchOnScreen, RunningTableAndTheNamesOverTheBoatsKeepClearOfEachOther) {
  recorder.draws.clear();
  form.DXTimer1Timer(0);
  std::vector<TRect> names, rows;
  for (const TTextDraw& d : recorder.draws) {
    if (d.font.Size == 12 && d.font.Color == kRed) names.push_back(Box(d));
    if (d.font.Size == 8) rows.push_back(Box(d));
  }
  ASSERT_EQ(names.size(), 6u);
  ASSERT_EQ(rows.size(), 18u);  // rank, name and score of six members
  const TRect card = RunningTableCard(6);
  for (const TRect& row : rows) {
    EXPECT_TRUE(ContainsRect(card, row)) << "a row off its card at " << row.Left << "," << row.Top;
    for (const TRect& name : names)
      EXPECT_FALSE(OverlapRect(row, name)) << "a row at " << row.Left << "," << row.Top << " under the name at "
                                           << name.Left << "," << name.Top;
  }
  // Every name whole on the screen, the boat at the right edge included.
  for (const TRect& name : names) {
    EXPECT_GE(name.Left, 0);
    EXPECT_LE(name.Right, 800) << "name at " << name.Left;
  }
}

TEST_F(MatchOnScreen, RunningTableHasACardUnderIt) {
  // A pixel of the card's margin, left of the ranks: the card's, not the sky's.
  const TRect card = RunningTableCard(6);
  const int x = card.Left + 2, y = card.Top + 30;
  form.DXTimer1Timer(0);
  const std::uint32_t withCard = form.DXDraw1.BackSurface().Pixel(x, y);
  form.resultsTable.rows.clear();
  form.DXTimer1Timer(0);
  const std::uint32_t without = form.DXDraw1.BackSurface().Pixel(x, y);
  EXPECT_NE(withCard, without);
  // The card is pale parchment blended over the sky: lighter than the sky alone.
  auto sum = [](std::uint32_t p) { return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF); };
  EXPECT_GT(sum(withCard), sum(without));
}

TEST_F(MatchOnScreen, CatchCountsGoWithTheirPictures) {
  // In play the list's counts show under their pictures; the end of a match takes the
  // pictures away, and the counts go with them.
  auto counts = [&] {
    recorder.draws.clear();
    form.DXTimer1Timer(0);
    int n = 0;
    for (const TTextDraw& d : recorder.draws) n += d.y == 40 && d.font.Name == "Arial";
    return n;
  };
  ASSERT_GT(form.catchListLength, 0);
  EXPECT_EQ(counts(), int(form.catchListLength));
  for (TToDoFish* slot : form.catchSlots)
    if (slot) slot->Shown = false;
  EXPECT_EQ(counts(), 0);
}

}  // namespace
}  // namespace tw
