// The match message handler under arbitrary input: one whole game joined, as a member, to a
// running match of six on the in-memory session network, receiving arbitrary messages from
// arbitrary senders (members, itself, strangers) with time passing in between. Nothing may
// crash or trip a sanitizer.
//
// The game and the session are set up once. Every input then starts from the same place: the
// game at the main menu, its random numbers seeded afresh, joins a new match and plays level 1
// (the level banner already over); the input acts; then the game leaves the match the way a
// player does (Escape under the results, YES on the exit question; by hand where those lead
// nowhere) and is back at the menu with nothing of the match left. So an input that crashes
// crashes on its own, and an input costs a match's set-up, not a game's.
//
// Input: a sequence of steps. A byte with the top bit set lets ((b & 0x3F) % 16 + 1) * 8 ms
// pass at once, as a late main loop does: every timer due fires once; with bit 6 set the
// frame is among them (it draws, moves every sprite and runs the spawner), otherwise it is
// held. At most 32 such steps, a second in all and two frames per input, so that an input
// stays quick. Any other byte: b % 8 picks the sender (0 itself, 1 the host, 2..5 the
// members, 6 a stranger, 7 id 0) and the next byte % 14 the length of the message whose
// bytes follow.
//
// The pictures are the normal build's: $TARNWICK_DATA_DIR, or build/Data in the source tree.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/MatchLink.h"
#include "app/MatchMembers.h"
#include "app/MatchMessages.h"
#include "net/DXPlay.h"
#include "net/LocalSessionNetwork.h"
#include "net/MatchWire.h"
#include "ui/Screens.h"
#include "world/Ask.h"
#include "world/Table.h"

namespace {

using namespace tw;

std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("TARNWICK_DATA_DIR")) return dir;
  return std::filesystem::path(TARNWICK_SOURCE_DIR) / "build" / "Data";
}

// A display nobody looks at: the frames are drawn as ever, but not copied anywhere, which in
// an instrumented build would cost more than everything else an input does.
class TUnseenDisplay : public IDisplayBackend {
 public:
  bool Open(bool) override { return true; }
  void Close() override {}
  void Present(const TSurface&) override {}
  void PresentRects(const TSurface&, const std::vector<TRect>&) override {}
};

class TFuzzMatch {
 public:
  // A frame costs several times all the rest of an input (every pixel it composes passes the
  // coverage counting), so frames come only where the input asks for them, and few.
  static constexpr int kFramesPerInput = 2;

  TFuzzMatch() {
    if (!std::filesystem::exists(DataDir() / "GameImgs.dxg")) {
      std::fprintf(stderr, "fuzz_match_messages: no pictures in %s (build the game first)\n", DataDir().c_str());
      std::abort();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-fuzz-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory_symlink(DataDir(), folder_ / "Data");
    platform_.sessionNetwork = &network_;
    form_ = std::make_unique<TForm1>(platform_, folder_);
    form_->FormCreate();
    form_->Randomize(7);

    host_.SelectProvider(TDXPlay::kTCPIPProvider);
    host_.OpenSession(true, "GAME", "HOST");
    for (int i = 0; i < 4; ++i) {
      auto& member = *members_.emplace_back(std::make_unique<TDXPlay>(network_));
      member.SelectProvider(TDXPlay::kTCPIPProvider);
      member.RefreshSessionList();
      member.JoinSession(0, "M" + std::to_string(i));
    }
    senders_ = {0, host_.LocalPlayer().ID()};
    for (auto& member : members_) senders_.push_back(member->LocalPlayer().ID());
    senders_.push_back(0x7FFFFFF0u);
    senders_.push_back(0);
    Settle();
    menuSprites_ = form_->Root().ChildCount();
  }

  ~TFuzzMatch() {
    form_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Run(std::span<const std::uint8_t> input) {
    StartMatch();
    senders_[0] = form_->MatchLinkOf() ? form_->MatchLinkOf()->LocalId() : 0;
    std::size_t at = 0;
    int timeLeftMs = 1000;
    int waits = 32;
    int frames = kFramesPerInput;
    while (at < input.size() && InMatch()) {
      const std::uint8_t op = input[at++];
      if (op & 0x80) {
        if (waits == 0 || timeLeftMs == 0) continue;
        const int ms = std::min(((op & 0x3F) % 16 + 1) * 8, timeLeftMs);
        timeLeftMs -= ms;
        --waits;
        if (Wait(ms, (op & 0x40) && frames > 0)) --frames;
        continue;
      }
      if (at >= input.size()) break;
      const std::size_t wanted = input[at++] % 14;
      const std::size_t length = std::min(wanted, input.size() - at);
      ReceiveMatchMessage(*form_, *form_->MatchLinkOf(), senders_[op % 8], input.subspan(at, length));
      at += length;
    }
    LeaveMatch();
    // What the game sent goes nowhere, but must not pile up.
    host_.Poll();
    for (auto& member : members_) member->Poll();
  }

 private:
  bool InMatch() const {
    return form_->Match && form_->sceneName == Scene::Game && form_->resultsBoard && !form_->resultsBoard->Visible;
  }

  // Time passes at once: what is due runs once, as after a main loop that was held up. The
  // frame is part of it only when `frame` is set; true when a frame ran.
  bool Wait(int ms, bool frame) {
    clock_.Advance(ms);
    const std::int64_t frameDue = form_->DXTimer1.DueAt();
    const bool frameOn = form_->DXTimer1.Enabled();
    if (!frame) form_->DXTimer1.SetEnabled(false);
    form_->scheduler.RunDue();
    if (!frame) form_->DXTimer1.SetEnabled(frameOn);
    return frame && frameDue <= clock_.NowMs();
  }

  // Moves, draws nothing: sprites that end themselves outside play are gone afterwards.
  void Settle() {
    form_->DXSpriteEngine1.MoveAll(0);
    form_->DXSpriteEngine1.FlushDead();
  }

  void Key(int key) {
    TKeyEvent event;
    event.key = key;
    form_->FormKeyDown(event);
    form_->FormKeyUp(event);
  }

  // The player's ways out of a match, whatever the input left on screen: Escape under the
  // results, YES on the exit question, Escape in play. Should those not reach the menu, the
  // game is taken out of the match by hand (with TARNWICK_FUZZ_STRICT_EXIT set, that is a
  // finding instead). Back at the menu, nothing of the match may be left.
  void LeaveMatch() {
    for (int tries = 0; tries < 6 && form_->sceneName != Scene::Menu; ++tries) {
      if (form_->sceneName == Scene::ExitGame) {
        form_->menuCursor = 1;
        Key(vk::Return);
      } else {
        Key(vk::Escape);
      }
    }
    if (form_->sceneName != Scene::Menu) {
      if (strictExit_) {
        std::fprintf(stderr, "fuzz_match_messages: Escape, Enter and YES do not leave scene %s\n",
                     std::string(form_->sceneName.Name()).c_str());
        std::abort();
      }
      RemoveGame();
    }
    if (form_->DXPlay1.Opened()) form_->DXPlay1.CloseSession();
    Settle();
    if (form_->sceneName != Scene::Menu || form_->Root().ChildCount() != menuSprites_) {
      std::fprintf(stderr, "fuzz_match_messages: scene %s with %d sprites after a match, the menu had %d\n",
                   std::string(form_->sceneName.Name()).c_str(), form_->Root().ChildCount(), menuSprites_);
      std::abort();
    }
  }

  // The end of a game that was left, as YES on the exit question brings it about.
  void RemoveGame() {
    if (form_->questionBox) form_->questionBox->Kill();
    form_->questionBox = nullptr;
    form_->levelBanner = false;
    form_->gameEnded = true;
    form_->leftMatch = true;
    form_->endGame();
  }

  // From the menu: joins the session as a member, starts the match the host announces and
  // waits out the level banner.
  void StartMatch() {
    form_->Randomize(7);
    form_->frameCounter = 0;
    messages_.shown.clear();
    shell_.opened.clear();
    form_->singlePlayer = false;
    form_->DXPlay1.SelectProvider(TDXPlay::kTCPIPProvider);
    form_->DXPlay1.RefreshSessionList();
    form_->DXPlay1.JoinSession(0, "FUZZ");
    for (int i = 1; i < form_->DXPlay1.Players().Count(); ++i) SeatMember(*form_, form_->DXPlay1.Players()[i]);
    form_->SessionOpened();
    showMatchRoom(*form_);
    form_->levelsToPlay = 3;
    const std::uint32_t host = host_.LocalPlayer().ID();
    ReceiveMatchMessage(*form_, *form_->MatchLinkOf(), host, matchwire::EncodeShort(matchwire::code::MatchStart, 0));
    ReceiveMatchMessage(*form_, *form_->MatchLinkOf(), host, matchwire::EncodeShort(matchwire::code::BackgroundReply, 2));
    Wait(2000, false);
    if (!InMatch() || form_->levelBanner) {
      std::fprintf(stderr, "fuzz_match_messages: the match did not start\n");
      std::abort();
    }
  }

  LocalSessionNetwork network_;
  TDXPlay host_{network_};
  std::vector<std::unique_ptr<TDXPlay>> members_;
  std::vector<std::uint32_t> senders_;
  std::filesystem::path folder_;
  TUnseenDisplay display_;
  THeldInput keys_;
  TManualClock clock_;
  TRecordedMessages messages_;
  TRecordedShell shell_;
  TPlatform platform_{display_, keys_, clock_, messages_, shell_};
  std::unique_ptr<TForm1> form_;
  int menuSprites_ = 0;  // what the menu holds: a match leaves nothing behind
  const bool strictExit_ = std::getenv("TARNWICK_FUZZ_STRICT_EXIT") != nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzMatch match;
  match.Run(std::span(data, size));
  return 0;
}
