#include "app/Lobby.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "app/Form1.h"
#include "app/MatchMembers.h"
#include "net/MatchWire.h"
#include "ui/Screens.h"
#include "world/Player.h"

namespace tw {

namespace {

// The rows the lobby has room for.
constexpr std::size_t kListedSessions = 10;
// The levels of a match when the stored count is damaged.
constexpr int kDefaultLevels = 5;

// Our transport is the one that speaks TCP/IP, wherever it stands in the list.
std::string TcpIpProvider(const TDXPlay& play) {
  for (const std::string& name : play.ProviderList())
    if (name.find("TCP/IP") != std::string::npos) return name;
  return "TCP/IP";  // not on offer: selecting it says so
}

// The stored number of levels, or the default when the stored text is not a count the room
// accepts (only a damaged Config.cfg holds one).
int StoredLevelCount(TConfigRecord& config) {
  const std::string text = config.levelCountSetting.Str();
  int levels = 0;
  for (char c : text) levels = c >= '0' && c <= '9' ? levels * 10 + (c - '0') : -1000;
  if (text.empty() || levels < 2 || levels > 16) {
    levels = kDefaultLevels;
    config.levelCountSetting.Assign(std::to_string(levels));
  }
  return levels;
}

}  // namespace

TLobby::TLobby(TForm1& form) : form_(form) {}

// ---------------------------------------------------------------------------------------------
// The list of sessions

void TLobby::searchSessions() {
  if (waiting_) return;
  form_.DXPlay1.TCPIPSetting.HostName = " ";
  searchLocalNext_ = false;
  Search(true);
}

void TLobby::searchSessionsAt(const std::string& hostAddress) {
  if (waiting_) return;
  form_.DXPlay1.TCPIPSetting.HostName = hostAddress;
  searchLocalNext_ = false;
  Search(true);
  if (!form_.sessionNames.empty()) return;
  // Nothing answered there: the line says so, and Refresh List looks on the local network
  // again instead of asking the same silent address until the lobby is left. An address that
  // did answer stays where Refresh List looks.
  form_.hintIndex = kHintNothingAtAddress;
  form_.DXPlay1.TCPIPSetting.HostName = " ";
  searchLocalNext_ = true;
}

void TLobby::refreshSessions() {
  if (waiting_) return;
  const bool elsewhere = searchLocalNext_;
  searchLocalNext_ = false;
  Search(elsewhere);
}

void TLobby::Search(bool selectTransport) {
  TDXPlay& play = form_.DXPlay1;
  showPleaseWait(form_);
  form_.sessionNames.clear();
  form_.selectedSession = 0;
  try {
    // A close forgets the transport; searching needs it chosen again.
    if (selectTransport || play.ProviderName().empty()) play.SelectProvider(TcpIpProvider(play));
    play.RefreshSessionList();
  } catch (const EDXPlayError&) {
    form_.selectedSession = 255;
    form_.ShowError(std::current_exception());
    return;
  }
  ListSessions();
}

void TLobby::ListSessions() {
  const std::vector<TDXPlaySession>& found = form_.DXPlay1.SessionList();
  // A session whose host says its match runs is marked "in Game" from the first search.
  for (std::size_t row = 0; row < std::min(found.size(), kListedSessions); ++row)
    form_.sessionNames.push_back(found[row].Name + (found[row].Running ? ";" : ""));
  if (form_.sessionNames.empty()) form_.selectedSession = 255;
  form_.platform.log.Debug("lobby", std::to_string(form_.sessionNames.size()) + " sessions listed");
}

void TLobby::Recover() {
  form_.ShowError(std::current_exception());
  Search(true);
}

// ---------------------------------------------------------------------------------------------
// Into a session

void TLobby::createGame() {
  TConfigRecord& config = form_.config;
  if (waiting_) return;
  if (config.lobbyPlayerName.Empty() || config.newGameName.Empty()) {
    form_.hintIndex = 10;
    return;
  }
  form_.levelsToPlay = std::uint8_t(StoredLevelCount(config));
  form_.levelCountText = config.levelCountSetting.Str();
  TDXPlay& play = form_.DXPlay1;
  try {
    if (play.ProviderName().empty()) play.SelectProvider(TcpIpProvider(play));
    // The local member's arrival seats it in slot 0 (MemberArrived).
    play.OpenSession(true, config.newGameName.Str(), config.lobbyPlayerName.Str());
  } catch (const EDXPlayError&) {
    Recover();
    return;
  }
  form_.SessionOpened();
  form_.platform.log.Info("session", "created " + config.newGameName.Str() + " as " + config.lobbyPlayerName.Str());
  showMatchRoom(form_);
}

void TLobby::joinGame() {
  TConfigRecord& config = form_.config;
  const std::size_t row = form_.selectedSession;
  if (waiting_) return;
  if (form_.sessionNames.empty() || config.lobbyPlayerName.Empty() || row >= kListedSessions ||
      row >= form_.sessionNames.size()) {
    form_.hintIndex = 9;
    return;
  }
  TDXPlay& play = form_.DXPlay1;
  try {
    play.JoinSession(int(row), config.lobbyPlayerName.Str());
  } catch (const EDXPlayError&) {
    Recover();
    return;
  }
  // The members already there: the transport announces only those who come later.
  for (int i = 1; i < play.Players().Count(); ++i) SeatMember(form_, play.Players()[i]);
  form_.SessionOpened();
  form_.platform.log.Info("session", "joined " + form_.sessionNames[row] + " as " + config.lobbyPlayerName.Str() +
                                         ", " + std::to_string(play.Players().Count()) + " members" +
                                         (play.IsHost() ? ", hosting" : ""));
  if (TMatchLink* link = form_.MatchLinkOf()) link->SendHello();
  form_.hintIndex = kHintJoining;
  AwaitHelloAnswer();
  // Lost while waiting ("Session Lost!" said so): the lobby stays as it was.
  if (!play.Opened()) {
    form_.hintIndex = 1;
    return;
  }
  // Nothing the player does during the wait may lead away from the lobby; should anything
  // have, the session does not stay open behind the player's back.
  if (form_.sceneName != Scene::MP) {
    play.CloseSession();
    return;
  }

  bool matchRunning = false;
  for (int slot = 1; slot < int(form_.players.size()); ++slot)
    if (const TPlayer* member = form_.PlayerAt(slot)) matchRunning = matchRunning || member->ReadyState == 2;
  if (!matchRunning) {
    showMatchRoom(form_);
    return;
  }
  // Too late for this match: back to the list where it was searched (the typed address, if
  // that is where it was found), the session marked as playing.
  const dxwire::InstanceId running = play.SessionList()[row].Where.instance;
  Search(true);
  const std::vector<TDXPlaySession>& found = play.SessionList();
  for (std::size_t i = 0; i < form_.sessionNames.size() && i < found.size(); ++i) {
    std::string& name = form_.sessionNames[i];
    if (found[i].Where.instance == running && !name.ends_with(';')) name += ';';
  }
  form_.hintIndex = kHintMatchUnderWay;
}

void TLobby::AwaitHelloAnswer() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(JoinWaitMs);
  waiting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{waiting_};
  while (form_.DXPlay1.Opened() && !HelloAnswered() && Clock::now() < deadline) {
    if (form_.platform.processMessages) {
      form_.platform.processMessages();
    } else {
      form_.PollTransport();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

bool TLobby::HelloAnswered() const {
  const TMatchLink* link = form_.MatchLinkOf();
  return !link || !link->HelloPending();
}

// ---------------------------------------------------------------------------------------------
// The room

void TLobby::toggleReady() {
  TPlayer* local = form_.LocalPlayer();
  // A session lost in the room leaves nothing to be ready for.
  if (!local || !form_.DXPlay1.Opened()) return;
  local->ReadyState = local->ReadyState == 0 ? 1 : 0;
  if (form_.Match) form_.Match->SendShort(matchwire::code::ReadyChange, local->ReadyState);
}

// ---------------------------------------------------------------------------------------------
// Members coming and going

void TLobby::MemberArrived(const TDXPlayPlayer& member) {
  if (!member.RemotePlayer()) lostSession_ = false;
  // A member that arrives while the match runs is too late to play; it hears so and leaves.
  if (member.RemotePlayer() && MatchRunning(form_)) return;
  SeatMember(form_, member);
}

void TLobby::MemberLeft(const TDXPlayPlayer& member) { UnseatMember(form_, member.ID()); }

void TLobby::SessionLost() {
  lostSession_ = true;
  form_.platform.log.Error("session", "lost");
  form_.ShowMessage("Session Lost!");
}

void TLobby::SessionClosed() {
  showPleaseWait(form_);
  // A running match plays on locally after a lost session; anything else starts afresh.
  if (MatchRunning(form_) && lostSession_) return;
  if (!MatchRunning(form_)) UnseatAllMembers(form_);
  form_.SessionEnded();
}

}  // namespace tw
