#include "net/DXPlay.h"

#include <enet/enet.h>

#include <algorithm>
#include <exception>
#include <tuple>


namespace tw {
namespace {

// While a session is open the transport's thread services it at least this often, so that
// ENet's keep-alives, retransmissions and the silence check run even when nothing arrives.
constexpr int kServiceTickMs = 100;
// Notices fired by one Poll(), so that a flood of messages cannot hold a frame for long.
constexpr int kNoticesPerPoll = 4096;
constexpr int kLeaveWaitMs = 300;

std::string Text(const char* text, const std::string& name = {}) {
  return FormatDXPlayText(text, name);
}

}  // namespace

TDXPlay::TDXPlay(std::function<void()> wakeMainLoop, std::uint16_t discoveryPort)
    : ownNetwork_(std::make_unique<EnetSessionNetwork>()),
      network_(ownNetwork_.get()),
      defaultPort_(discoveryPort),
      recvThread_(std::move(wakeMainLoop), kServiceTickMs) {
  // Process-wide set-up of ENet; nothing is held, and every call is matched in the destructor.
  enet_initialize();
}

TDXPlay::TDXPlay(ISessionNetwork& network, std::function<void()> wakeMainLoop,
                 std::uint16_t discoveryPort)
    : network_(&network), defaultPort_(discoveryPort),
      recvThread_(std::move(wakeMainLoop), kServiceTickMs) {
  enet_initialize();
}

TDXPlay::~TDXPlay() {
  TearDown();
  enet_deinitialize();
}

std::uint16_t TDXPlay::DiscoveryPort() const {
  return TCPIPSetting.Port != 0 ? TCPIPSetting.Port : defaultPort_;
}

void TDXPlay::SelectProvider(const std::string& name) {
  CloseSession();
  providerName_ = name;
  if (name.empty()) return;
  if (std::find(providers_.begin(), providers_.end(), name) == providers_.end()) {
    providerName_.clear();
    throw EDXPlayError(Text(dxplay_text::kProviderNotFound, name));
  }
  // The address is taken now; changing TCPIPSetting later needs another selection.
  service_ = std::make_unique<Service>(Service{TCPIPSetting.HostName, DiscoveryPort()});
}

void TDXPlay::RefreshSessionList() {
  if (!service_) throw EDXPlayError(dxplay_text::kNotConnected);
  std::vector<FoundSession> found;
  try {
    found = network_->Search(Settings(), service_->hostName, SearchTime);
  } catch (const SearchError&) {
    throw EDXPlayError(dxplay_text::kSessionListFailed);
  }
  sessions_.clear();
  // Only sessions that can be joined are listed (a host may answer while full: an older one,
  // or one that filled up while its answer travelled).
  for (auto& f : found)
    if (f.members < f.maxMembers) sessions_.push_back({f.name, f.members, f.maxMembers, f});
  // Answers come in whatever order the network delivers them; rows sorted by name (and then by
  // session) stay where they were from one search to the next, so the list does not reshuffle
  // under the player's pointer when it is refreshed.
  auto byNameThenSession = [](const TDXPlaySession& a, const TDXPlaySession& b) {
    return std::tie(a.Name, a.Where.instance) < std::tie(b.Name, b.Where.instance);
  };
  std::stable_sort(sessions_.begin(), sessions_.end(), byNameThenSession);
  sessionsValid_ = true;
}

const std::vector<TDXPlaySession>& TDXPlay::SessionList() {
  if (!sessionsValid_) RefreshSessionList();
  return sessions_;
}

void TDXPlay::OpenSession(bool create, const std::string& sessionName,
                          const std::string& playerName) {
  if (sessionName.empty()) throw EDXPlayError(dxplay_text::kNoSessionName);
  if (playerName.empty()) throw EDXPlayError(dxplay_text::kNoPlayerName);
  // One session at a time; the open one is left alone.
  if (opened_) throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, sessionName));
  if (!service_) throw EDXPlayError(dxplay_text::kNotConnected);

  // Joining goes by row (JoinSession): two sessions may well share a name.
  if (!create) throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, sessionName));
  try {
    // A name that cannot travel could never be found or joined.
    if (!dxwire::ValidName(sessionName) || GUID.empty() || GUID.size() > dxwire::kMaxAppId)
      throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, sessionName));
    if (!dxwire::ValidName(playerName))
      throw EDXPlayError(Text(dxplay_text::kPlayerCannotOpen, playerName));
    try {
      mesh_ = network_->Create(Settings(), sessionName, playerName);
    } catch (const MeshError&) {
      throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, sessionName));
    }
    StartOpenSession();
  } catch (...) {
    CloseSession();
    throw;
  }
}

void TDXPlay::JoinSession(int row, const std::string& playerName) {
  if (playerName.empty()) throw EDXPlayError(dxplay_text::kNoPlayerName);
  if (opened_) throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, RowName(row)));
  if (!service_) throw EDXPlayError(dxplay_text::kNotConnected);
  try {
    // The row the player saw: a list searched again now could be in another order.
    if (!sessionsValid_ || row < 0 || row >= static_cast<int>(sessions_.size()))
      throw EDXPlayError(Text(dxplay_text::kSessionNotFound, RowName(row)));
    const TDXPlaySession entry = sessions_[static_cast<std::size_t>(row)];
    if (!dxwire::ValidName(playerName))
      throw EDXPlayError(Text(dxplay_text::kPlayerCannotOpen, playerName));
    try {
      mesh_ = network_->Join(Settings(), entry.Where, playerName);
    } catch (const MeshError&) {
      throw EDXPlayError(Text(dxplay_text::kSessionCannotOpen, entry.Name));
    }
    StartOpenSession();
  } catch (...) {
    CloseSession();
    throw;
  }
}

std::string TDXPlay::RowName(int row) const {
  if (sessionsValid_ && row >= 0 && row < static_cast<int>(sessions_.size()))
    return sessions_[static_cast<std::size_t>(row)].Name;
  return "#" + std::to_string(row);
}

MeshSettings TDXPlay::Settings() const {
  MeshSettings settings{GUID, service_->port, MaxPlayers, JoinTimeout};
  settings.queueLimitBytes = ReceiveQueueLimit;
  return settings;
}

std::uint32_t TDXPlay::HostId() const {
  if (!opened_ || !mesh_ || players_.Count() == 0) return 0;
  if (isHost_) return players_[0].ID();
  // Later joiners are younger than we are, so an older member is one we found at the join.
  std::uint32_t host = 0, hostSeq = 0;
  for (const auto& m : mesh_->InitialMembers()) {
    if (players_.IndexOf(m.id) < 0) continue;
    if (host == 0 || m.seq < hostSeq || (m.seq == hostSeq && m.id < host)) {
      host = m.id;
      hostSeq = m.seq;
    }
  }
  return host;
}

void TDXPlay::StartOpenSession() {
  opened_ = true;
  players_.Clear();
  const auto& local = players_.Add(mesh_->Local().id, mesh_->Local().name, false);
  for (const auto& m : mesh_->InitialMembers()) players_.Add(m.id, m.name, true);
  isHost_ = players_.Count() == 1;
  // The network work starts before any handler runs: a handler may block.
  if (auto fds = mesh_->Fds(); !fds.empty()) {
    mesh_->SetNewFdListener([this](int fd) { recvThread_.AddFd(fd); });
    ISession* mesh = mesh_.get();
    recvThread_.Start(std::move(fds), [mesh] { return mesh->Service(); });
  }
  if (OnAddPlayer) OnAddPlayer(*this, local);
}

void TDXPlay::CloseSession() {
  bool wasOpen = opened_;
  opened_ = false;
  sessionsValid_ = false;
  // The close event comes first, but the session goes whatever its handler does.
  struct Guard {
    TDXPlay* self;
    ~Guard() { self->TearDown(); }
  } guard{this};
  if (wasOpen && OnClose) OnClose(*this);
}

void TDXPlay::TearDown() {
  opened_ = false;
  ++generation_;
  // The thread waits on the mesh's sockets: it goes before they close.
  recvThread_.Stop();
  if (mesh_) {
    mesh_->Leave(kLeaveWaitMs);
    mesh_.reset();
  }
  service_.reset();
  providerName_.clear();
  players_.Clear();
  isHost_ = false;
}

void TDXPlay::SendToPlayers(std::uint32_t toId, const void* data, int size) {
  if (!opened_ || !mesh_) return;
  if (size < static_cast<int>(dxwire::kMinMessage) || size > static_cast<int>(dxwire::kMaxMessage) ||
      !data)
    throw EDXPlayError(dxplay_text::kIllegalMessage);
  if (toId == mesh_->Local().id) {
    TDXPlayPlayer self = players_.Find(toId);
    // A copy: the handler may close the session, and the bytes are the caller's.
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);
    if (OnMessage) OnMessage(*this, self, bytes.data(), size);
    return;
  }
  auto bytes = std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size));
  // A member may have left on the network while its delete event still waits for Poll(): the
  // game still lists it, so the message is dropped quietly, as it would be after the leave.
  if (!mesh_->Send(toId, bytes) && players_.IndexOf(toId) < 0)
    throw EDXPlayError(dxplay_text::kPlayerNotFound);
}

const TDXPlayPlayer& TDXPlay::LocalPlayer() const {
  if (players_.Count() == 0) throw EDXPlayError(dxplay_text::kPlayerNotFound);
  return players_[0];
}

void TDXPlay::Poll() {
  // One atomic read when nothing waits: the main loop calls this on every pass.
  if (!mesh_ || !mesh_->HasNotices()) return;
  const auto generation = generation_;
  MeshNotice notice;
  for (int i = 0; i < kNoticesPerPoll; ++i) {
    // A handler may have closed (or reopened) the session.
    if (!mesh_ || generation != generation_) return;
    if (!mesh_->Next(notice)) return;
    Fire(notice);
  }
}

void TDXPlay::Fire(MeshNotice& notice) {
  switch (notice.kind) {
    case MeshNotice::Kind::Add: {
      const auto& player = players_.Add(notice.id, notice.name, true);
      if (OnAddPlayer) OnAddPlayer(*this, player);
      break;
    }
    case MeshNotice::Kind::Delete: {
      int i = players_.IndexOf(notice.id);
      if (i < 0) break;
      TDXPlayPlayer player = players_[i];
      // Removed after the handler even if it throws; the host role may pass to us then.
      struct Remove {
        TDXPlay* self;
        std::uint32_t id;
        ~Remove() {
          self->players_.Remove(id);
          if (self->mesh_ && self->mesh_->IsHost()) self->isHost_ = true;
        }
      } remove{this, notice.id};
      if (OnDeletePlayer) OnDeletePlayer(*this, player);
      break;
    }
    case MeshNotice::Kind::Message: {
      int i = players_.IndexOf(notice.id);
      if (i < 0) break;
      TDXPlayPlayer from = players_[i];
      if (OnMessage) OnMessage(*this, from, notice.bytes.data(), static_cast<int>(notice.bytes.size()));
      break;
    }
    case MeshNotice::Kind::Lost: {
      // The session closes whatever the handler does; its error, if any, is the one reported.
      std::exception_ptr error;
      try {
        if (OnSessionLost) OnSessionLost(*this);
      } catch (...) {
        error = std::current_exception();
      }
      try {
        CloseSession();
      } catch (...) {
        if (!error) error = std::current_exception();
      }
      if (error) std::rethrow_exception(error);
      break;
    }
  }
}

}  // namespace tw
