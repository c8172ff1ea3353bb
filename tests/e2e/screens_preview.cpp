// Shows one screen of the real game in a real window, for the screenshots of screens.sh: the
// game starts as usual, then the named screen is built directly by its builder (the keys and
// clicks that lead there belong to the input handlers) and the game runs until it is stopped.
//
//   screens_preview menu|credit|options|hiscores|help|lobby|sessions|room|exit|level|enterip|
//                   entername|gameover|results|room6|match6|results6
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Form1.h"
#include "app/Overlays.h"
#include "app/SdlEventLoop.h"
#include "app/SdlMessageBox.h"
#include "app/XdgShell.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"
#include "tests/app/BusyLevel.h"
#include "ui/Screens.h"
#include "world/Kruk.h"
#include "world/Leska.h"
#include "world/Player.h"
#include "world/Udochka.h"
#include "world/Table.h"
#include "world/Chk.h"
#include "world/ToDoFish.h"
#include "tests/world/QuietMatchLink.h"

namespace {

std::filesystem::path ExecutableFolder() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
  }
  return std::filesystem::current_path();
}

void FillHighScores(tw::TForm1& form) {
  static constexpr const char* kNames[] = {"Pike", "Perch", "Bream", "Roach", "Tench",
                                           "Carp", "Chub", "Dace", "Rudd", "Ide"};
  for (std::size_t i = 0; i < 10; ++i) {
    form.config.highScores[i].Name.Assign(kNames[i]);
    form.config.highScores[i].Score = tw::TMaskedScore::FromPlain(std::uint32_t(5000 - 450 * i));
  }
}

tw::TPlayer& AddRoomMember(tw::TForm1& form, const char* name, std::uint8_t state) {
  form.nextPlayerNumber = 0;
  while (form.players[form.nextPlayerNumber]) ++form.nextPlayerNumber;
  tw::TPlayer& member = tw::Spawn<tw::TPlayer>(form.Root());
  member.SetName(name);
  member.ReadyState = state;
  form.players[member.Number] = &member;
  return member;
}

// A full crew, the longest names the lobby allows among them.
constexpr const char* kCrew[] = {"Skipper", "Deckhand", "Helmsman", "Cook", "Bosun", "Lookout"};

// A session that is open as far as the screens ask, so that the names over the boats show.
class TShownSession : public tw::TQuietMatchLink {
 public:
  bool SessionOpen() const override { return true; }
};

// Six boats spread over the water, each with its name and its hook at its own depth.
void SpreadCrew(tw::TForm1& form) {
  for (int i = 0; i < 6; ++i) {
    tw::TPlayer& boat = i == 0 ? *form.players[0] : AddRoomMember(form, kCrew[i], 2);
    if (i == 0) boat.SetName(kCrew[0]);
    // The last boat as far right as a boat goes: its name must stay whole.
    boat.X = i == 5 ? 720 : 30 + 125 * i;
    boat.SentX = boat.X;
    boat.Visible = true;
    boat.Rod->Visible = boat.Float->Visible = boat.Line->Visible = boat.Hook->Visible = true;
    boat.Hook->Y = 240 + 45 * ((i * 3) % 6);
    boat.PlaceTackle();
    boat.Score.Add(150 * (6 - i) + 35 * i);
    boat.Penalty = std::uint16_t(20 * (i % 3));
    boat.LevelsWon = std::uint8_t(i % 3);
  }
}

// Builds the named screen over the freshly started game; false for an unknown name.
bool BuildScreen(tw::TForm1& form, const std::string& screen) {
  static TShownSession session;
  if (screen == "menu") return true;
  if (screen == "credit") {
    form.keyCodeSum = tw::kCreditKeySum;
  } else if (screen == "options") {
    tw::showOptions(form);
  } else if (screen == "hiscores") {
    FillHighScores(form);
    tw::showHighScores(form);
  } else if (screen == "help") {
    tw::showHelp(form);
    tw::showHelpPage(form, 2);
  } else if (screen == "lobby") {
    tw::showLobby(form);
  } else if (screen == "room") {
    tw::showLobby(form);
    form.config.levelCountSetting.Assign("5");
    tw::showMatchRoom(form);
    AddRoomMember(form, "Skipper", 1);
    AddRoomMember(form, "Deckhand", 0);
  } else if (screen == "exit") {
    tw::showQuestion(form, tw::Scene::Exit);
  } else if (screen == "sessions") {
    tw::showLobby(form);
    form.sessionNames = {"Harbour", "Deep Lake;", "River"};
    form.selectedSession = 1;
    form.menuCursor = 3;
    form.editingGameName = true;
  } else if (screen == "enterip") {
    tw::showLobby(form);
    form.hostAddressText = "192.168.0.7";
    tw::showQuestion(form, tw::Scene::EnterIP);
  } else if (screen == "entername") {
    tw::test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
    form.highScoreName = "Angler";
    form.submitCheckBox->Shown = true;
    tw::showQuestion(form, tw::Scene::EnterName);
  } else if (screen == "gameover") {
    tw::test::StartBusyLevel(form);
    tw::showQuestion(form, tw::Scene::GameOver);
  } else if (screen == "results") {
    tw::test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
    form.singlePlayer = false;
    form.players[0]->PlayerName = "Skipper";
    form.players[0]->Penalty = 40;
    AddRoomMember(form, "Deckhand", 2);
    form.players[1]->Score.Add(300);
    form.players[1]->Penalty = 500;
    form.resultsBoard = &tw::Spawn<tw::TTable>(form.Root());
    form.resultsBoard->Visible = true;
    form.resultsDirty = true;
    form.Timer2.SetEnabled(true);
  } else if (screen == "room6") {
    tw::showLobby(form);
    form.config.levelCountSetting.Assign("16");
    tw::showMatchRoom(form);
    for (int i = 0; i < 6; ++i) AddRoomMember(form, kCrew[i], std::uint8_t(i % 3 == 1 ? 0 : 1));
  } else if (screen == "match6") {
    tw::test::StartBusyLevel(form, {.fish = 6, .objects = 2, .bubbles = 6});
    form.singlePlayer = false;
    form.Match = &session;
    SpreadCrew(form);
    form.levelBanner = false;
    form.Timer5Timer();  // the running table in the corner
  } else if (screen == "results6") {
    tw::test::StartBusyLevel(form, {.fish = 0, .objects = 0, .bubbles = 0});
    form.singlePlayer = false;
    form.Match = &session;
    SpreadCrew(form);
    for (tw::TPlayer* boat : form.players) boat->Visible = false;
    // As at the real end of a match: the catch list's pictures are taken away.
    for (tw::TToDoFish* slot : form.catchSlots)
      if (slot) slot->Shown = false;
    form.resultsBoard = &tw::Spawn<tw::TTable>(form.Root());
    form.resultsBoard->Visible = true;
    form.resultsDirty = true;
    form.Timer2.SetEnabled(true);
  } else if (screen == "level") {
    tw::test::StartBusyLevel(form);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string screen = argc > 1 ? argv[1] : "menu";
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "screens_preview: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    tw::TSdlDisplay display(tw::TForm1::kCaption);
    tw::TSdlInput input(nullptr);
    tw::TSteadyClock clock;
    tw::TSdlMessageBox boxes;
    tw::TXdgShell shell;
    tw::TPlatform platform{display, input, clock, boxes, shell};
    tw::TForm1 form(platform, ExecutableFolder());
    tw::TSdlEventLoop loop(form, display, input, boxes);
    try {
      form.FormCreate();
      input.SetWindow(display.Window());
      if (!BuildScreen(form, screen)) {
        std::fprintf(stderr, "screens_preview: no screen called %s\n", screen.c_str());
        status = 2;
      } else {
        loop.Run();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "screens_preview: %s\n", e.what());
      status = 1;
    }
  }
  SDL_Quit();
  return status;
}
