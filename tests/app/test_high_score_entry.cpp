// A finished game's name entry: where the score goes, what is saved, and the way to the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "../persist/LoopbackServer.h"
#include "FormHarness.h"
#include "persist/PosixHttpSocket.h"
#include "persist/WorldScores.h"
#include "persist/ConfigFile.h"
#include "world/Chk.h"
#include "world/Player.h"

namespace tw {
namespace {

using test::TFormHarness;
using test::Release;

// Plays a game to its end with `score` and lands in the name entry.
void ReachNameEntry(TFormHarness& h, std::uint32_t score) {
  TForm1& form = *h.form;
  form.menuCursor = 1;
  Release(form, vk::Return);
  form.LocalPlayer()->Score = TMaskedScore::FromPlain(score);
  for (int ms = 0; ms < 2100 && !form.Timer1.Enabled(); ++ms) h.Run(1);
  form.timeLeft = 0;
  h.Run(4300);
  ASSERT_EQ(form.sceneName, Scene::EnterName);
}

void TypeName(TForm1& form, const std::string& name) {
  for (char c : name) Release(form, std::toupper(static_cast<unsigned char>(c)), std::isupper(static_cast<unsigned char>(c)) != 0);
}

// Entries 1..10 at 1000, 900, 800, 700, 700, 700, 400, 300, 200, 100, named A..J.
TConfigRecord TableWithEqualScores() {
  TConfigRecord record = DefaultConfigRecord();
  const std::uint32_t scores[10] = {1000, 900, 800, 700, 700, 700, 400, 300, 200, 100};
  for (std::size_t i = 0; i < 10; ++i) {
    record.highScores[i].Name.Assign(std::string(1, char('A' + i)));
    record.highScores[i].Score = TMaskedScore::FromPlain(scores[i]);
  }
  return record;
}

TEST(HighScoreEntry, ANewScoreGoesBelowEqualScoresIsSavedAndShown) {
  TFormHarness h;
  SaveConfig(TableWithEqualScores(), h.folder);
  TForm1& form = h.Start();
  ReachNameEntry(h, 700);
  EXPECT_TRUE(form.submitCheckBox->Shown);
  EXPECT_TRUE(form.paused);

  form.highScoreName.clear();
  TypeName(form, "Marguerite12X");  // one past the 12 a name can hold
  EXPECT_EQ(form.highScoreName, "Marguerite12");
  h.music.calls.clear();
  Release(form, vk::Return);

  const auto& table = form.config.highScores;
  std::string names;
  for (const auto& entry : table) names += entry.Name.Length() == 1 ? entry.Name.Str() : "*";
  EXPECT_EQ(names, "ABCDEF*GHI") << "the new entry goes under the three 700s and J drops out";
  EXPECT_EQ(table[6].Name.Str(), "Marguerite12");
  EXPECT_EQ(table[6].Score.Plain(), 700u);

  // On disk as in memory.
  const TLoadConfigResult stored = LoadConfig(h.folder, {});
  EXPECT_EQ(stored.record.highScores[6].Name.Str(), "Marguerite12");
  EXPECT_EQ(stored.record.highScores[6].Score.Plain(), 700u);

  // The game is gone and the table is up, with the menus no longer held.
  EXPECT_EQ(form.sceneName, Scene::HiScores);
  EXPECT_FALSE(form.Timer2.Enabled());
  EXPECT_FALSE(form.paused);
  EXPECT_FALSE(form.submitCheckBox->Shown);
  EXPECT_EQ(form.questionBox, nullptr);
  h.Run(50);
  EXPECT_EQ(form.LocalPlayer(), nullptr);
  EXPECT_EQ(form.timeFrame, nullptr);
  ASSERT_FALSE(h.music.calls.empty());
  EXPECT_EQ(h.music.calls.front(), "load " + (h.folder / "Sound/1.xm").string() + " -> 3");
  EXPECT_NE(h.music.Playing(), 0);
  EXPECT_NE(std::find(h.waves.calls.begin(), h.waves.calls.end(), "play Poimal"), h.waves.calls.end());

  // The menus run: Escape leaves the table for the menu.
  Release(form, vk::Escape);
  EXPECT_EQ(form.sceneName, Scene::Menu);
}

TEST(HighScoreEntry, AFailedSaveIsShownOnceAndTheScoreIsEnteredOnce) {
  TFormHarness h;
  TForm1& form = h.Start();
  ReachNameEntry(h, 5000);
  // A folder in the way of the file: the save cannot replace it.
  std::filesystem::remove(h.folder / "Config.cfg");
  std::filesystem::create_directories(h.folder / "Config.cfg" / "held");
  form.highScoreName = "Ann";
  Release(form, vk::Return);
  Release(form, vk::Return);  // a second Enter, on the table's back button

  EXPECT_EQ(h.messages.shown.size(), 1u);
  EXPECT_EQ(std::count_if(form.config.highScores.begin(), form.config.highScores.end(),
                          [](const THighScoreEntry& e) { return e.Name.Str() == "Ann"; }),
            1);
  EXPECT_EQ(form.config.highScores[0].Name.Str(), "Ann");
}

TEST(HighScoreEntry, KeysAreSwallowedOnlyWhileTheMessageIsUp) {
  TFormHarness h;
  TForm1& form = h.Start();
  ReachNameEntry(h, 5000);
  bool heldWhileUp = false;
  h.messages.onShow = [&](const std::string&) {
    heldWhileUp = form.waitForDismissKey;
    Release(form, vk::Return);  // a key that reaches the game while the box is up
  };
  form.ShowDismissableMessage("Can't connect to server!");
  EXPECT_TRUE(heldWhileUp);
  EXPECT_EQ(form.sceneName, Scene::EnterName);
  EXPECT_FALSE(form.waitForDismissKey);
  Release(form, vk::Return);
  EXPECT_EQ(form.sceneName, Scene::HiScores);
}

// ---------------------------------------------------------------------------------------------
// With the box ticked, against a real server on loopback

using test::TLoopbackServer;
using Steps = std::vector<TLoopbackServer::TStep>;

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// True when some pixel of the rectangle has the colour.
bool ColourIn(const TSurface& frame, int left, int top, int right, int bottom, TColor colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (frame.Pixel(x, y) == ColorToPixel(colour)) return true;
  return false;
}

TEST(HighScoreEntry, ATickedBoxSendsTheCheckThenTheScoreAndStoresItHere) {
  // A name left empty is stored here as it is, and goes to the world table as "Anonymous": the
  // server takes no empty name.
  struct Case {
    const char* typed;
    const char* sent;
  };
  for (const Case& c : std::vector<Case>{{"Rules", "Rules"}, {"", "Anonymous"}}) {
    test::TLoopbackServer server(Steps{{Ok("OK|1.0|Tarnwick|600|TOK42|")}, {Ok("OK|stored|")}});
    TFormHarness h;
    TPosixHttpSocket network;
    h.platform.http = &network;
    TForm1& form = h.Start();
    form.scoreServer = TScoreServer(server.Base());
    form.config.optionsName.Assign("Opts");
    ReachNameEntry(h, 4321);
    form.config.submitWorldScore = true;
    form.highScoreName = c.typed;
    const int presents = h.display.presents;
    Release(form, vk::Return);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.typed;
    EXPECT_EQ(requests[0].substr(0, requests[0].find('\r')), "GET /cgi/version.pl?version&prg=Tarnwick HTTP/1.1");
    const std::string text = SubmissionText(c.sent, 4321, SubmissionKey(), "TOK42", "Opts");
    EXPECT_EQ(requests[1].substr(0, requests[1].find('\r')),
              "GET /cgi/version.pl?hs&prg=Tarnwick&inf=" + encodeSubmission(text) + " HTTP/1.1")
        << c.typed;
    EXPECT_EQ(server.Connections(), 1);

    // One frame went out before the wait, and it says so.
    EXPECT_EQ(h.display.presents, presents + 1);
    EXPECT_TRUE(ColourIn(h.display.lastFrame, 330, 285, 420, 310, form.highlightColour));  // past the typed name

    EXPECT_EQ(form.config.highScores[0].Name.Str(), c.typed);
    EXPECT_EQ(form.config.highScores[0].Score.Plain(), 4321u);
    EXPECT_EQ(form.sceneName, Scene::HiScores);
    EXPECT_FALSE(form.submittingScore);
    EXPECT_TRUE(h.messages.shown.empty());
  }
}

TEST(HighScoreEntry, AServerThatCannotTakeTheScoreKeepsTheDialogAndTheTable) {
  struct Case {
    const char* name;
    Steps steps;
    bool listening;
  };
  const std::vector<Case> cases = {
      {"no server", {}, false},
      {"server error", {{"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"}}, true},
      {"not OK", {{Ok("NO|closed|")}}, true},
      {"redirect", {{"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"}}, true},
  };
  for (const Case& c : cases) {
    std::optional<test::TLoopbackServer> server;
    server.emplace(c.steps);
    const std::string base = server->Base();
    if (!c.listening) server.reset();
    TFormHarness h;
    TPosixHttpSocket network;
    h.platform.http = &network;
    TForm1& form = h.Start();
    form.scoreServer = TScoreServer(base);
    ReachNameEntry(h, 4321);
    const auto before = form.config.highScores;
    form.config.submitWorldScore = true;
    form.highScoreName = "Rules";
    Release(form, vk::Return);

    EXPECT_EQ(h.messages.shown, std::vector<std::string>{"Can't connect to server!"}) << c.name;
    EXPECT_EQ(form.sceneName, Scene::EnterName) << c.name;
    EXPECT_EQ(form.highScoreName, "Rules") << c.name;
    EXPECT_TRUE(form.submitCheckBox->Shown) << c.name;
    EXPECT_FALSE(form.submittingScore) << c.name;
    EXPECT_FALSE(form.waitForDismissKey) << c.name;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), form.config.highScores.begin(),
                           [](const THighScoreEntry& a, const THighScoreEntry& b) {
                             return a.Name.Str() == b.Name.Str() && a.Score.Plain() == b.Score.Plain();
                           }))
        << c.name;

    // With the box cleared, Enter stores the score here only.
    form.config.submitWorldScore = false;
    Release(form, vk::Return);
    EXPECT_EQ(form.sceneName, Scene::HiScores) << c.name;
    EXPECT_EQ(form.config.highScores[0].Name.Str(), "Rules") << c.name;
    if (server) {
      EXPECT_EQ(server->Requests().size(), 1u) << c.name;
    }
  }
}

TEST(HighScoreEntry, AScoreTheServerDidNotTakeAfterAGoodCheckKeepsTheDialogAndTheTable) {
  // The player is told, as when the check fails, rather than believe the score went. A server
  // that goes silent on the kept connection holds the name entry for the submission's 10 s, not
  // for a second 10 s on a new connection.
  struct Case {
    const char* name;
    TLoopbackServer::TStep submission;
  };
  const std::vector<Case> cases = {
      {"refused", {"HTTP/1.1 400 Bad\r\nContent-Length: 12\r\n\r\nERROR|token|"}},
      {"silent on the kept connection", {"", false, true}},
  };
  for (const Case& c : cases) {
    test::TLoopbackServer server(Steps{{Ok("OK|1.0|Tarnwick|600|TOK|")}, c.submission});
    TFormHarness h;
    TPosixHttpSocket network;
    h.platform.http = &network;
    TForm1& form = h.Start();
    form.scoreServer = TScoreServer(server.Base());
    ReachNameEntry(h, 4321);
    const auto before = form.config.highScores;
    form.config.submitWorldScore = true;
    form.highScoreName = "Rules";
    const auto start = std::chrono::steady_clock::now();
    Release(form, vk::Return);
    const auto held = std::chrono::steady_clock::now() - start;

    EXPECT_LT(held, std::chrono::seconds(12)) << c.name;
    EXPECT_EQ(server.Requests().size(), 2u) << c.name;
    EXPECT_EQ(server.Connections(), 1) << c.name;
    EXPECT_EQ(h.messages.shown, std::vector<std::string>{"Can't connect to server!"}) << c.name;
    EXPECT_EQ(form.sceneName, Scene::EnterName) << c.name;
    EXPECT_TRUE(form.submitCheckBox->Shown) << c.name;
    EXPECT_FALSE(form.submittingScore) << c.name;
    EXPECT_EQ(form.config.highScores[0].Name.Str(), before[0].Name.Str()) << c.name;

    // With the box cleared, Enter stores the score here only.
    form.config.submitWorldScore = false;
    Release(form, vk::Return);
    EXPECT_EQ(form.sceneName, Scene::HiScores) << c.name;
    EXPECT_EQ(form.config.highScores[0].Name.Str(), "Rules") << c.name;
  }
}

}  // namespace
}  // namespace tw
