// The match message handler under arbitrary input: one whole game joined, as a member, to a
// running match of six on the in-memory session network, receiving arbitrary messages from
// arbitrary senders (members, itself, strangers) with time passing in between. Nothing may
// crash or trip a sanitizer. When the input has ended the match, the game leaves by its own
// way out (Escape under the results) and joins the next match.
//
// Input: a sequence of steps. A byte with the top bit set lets ((b & 0x7F) % 16 + 1) * 8 ms
// pass (at most a second per input, so that an input stays quick);
// otherwise b % 8 picks the sender (0 itself, 1 the host, 2..5 the members, 6 a stranger,
// 7 id 0) and the next byte % 14 the length of the message whose bytes follow.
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
#include "world/Table.h"

namespace {

using namespace tw;

std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("TARNWICK_DATA_DIR")) return dir;
  return std::filesystem::path(TARNWICK_SOURCE_DIR) / "build" / "Data";
}

class TFuzzMatch {
 public:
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
  }

  ~TFuzzMatch() {
    form_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Run(std::span<const std::uint8_t> input) {
    if (!InMatch()) JoinNextMatch();
    senders_[0] = form_->MatchLinkOf() ? form_->MatchLinkOf()->LocalId() : 0;
    std::size_t at = 0;
    int budget = 125;
    while (at < input.size() && InMatch()) {
      const std::uint8_t op = input[at++];
      if (op & 0x80) {
        const int steps = std::min((op & 0x7F) % 16 + 1, budget);
        budget -= steps;
        Pass(steps);
        continue;
      }
      if (at >= input.size()) break;
      const std::size_t length = std::min<std::size_t>(input[at++] % 14, input.size() - at);
      ReceiveMatchMessage(*form_, *form_->MatchLinkOf(), senders_[op % 8], input.subspan(at, length));
      at += length;
    }
    // What the game sent goes nowhere, but must not pile up.
    host_.Poll();
    for (auto& member : members_) member->Poll();
    if (form_->resultsBoard && form_->resultsBoard->Visible) LeaveMatch();
  }

 private:
  bool InMatch() const {
    return form_->Match && form_->sceneName == Scene::Game && form_->resultsBoard && !form_->resultsBoard->Visible;
  }

  void Pass(int steps) {
    for (int i = 0; i < steps; ++i) form_->scheduler.AdvanceTo(clock_, clock_.NowMs() + 8);
  }

  // The way a player leaves the results: Escape, back to the menu, which closes the session.
  void LeaveMatch() {
    TKeyEvent escape;
    escape.key = vk::Escape;
    form_->FormKeyUp(escape);
    Pass(5);
  }

  // Joins the session as a member and starts the match the host announces.
  void JoinNextMatch() {
    if (form_->DXPlay1.Opened()) form_->DXPlay1.CloseSession();
    if (form_->sceneName != Scene::Menu) showMainMenu(*form_);
    Pass(5);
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
    if (!InMatch()) {
      std::fprintf(stderr, "fuzz_match_messages: the match did not start\n");
      std::abort();
    }
  }

  LocalSessionNetwork network_;
  TDXPlay host_{network_};
  std::vector<std::unique_ptr<TDXPlay>> members_;
  std::vector<std::uint32_t> senders_;
  std::filesystem::path folder_;
  THeadlessDisplay display_;
  THeldInput keys_;
  TManualClock clock_;
  TRecordedMessages messages_;
  TRecordedShell shell_;
  TPlatform platform_{display_, keys_, clock_, messages_, shell_};
  std::unique_ptr<TForm1> form_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzMatch match;
  match.Run(std::span(data, size));
  return 0;
}
