#include "net/SessionMesh.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <poll.h>

#include <algorithm>
#include <random>

namespace tw {
namespace {

// Room for a link to every other member of the largest session, and for the strangers we keep
// (kStrangerLimit) plus as many again still in ENet's handshake or being turned away.
constexpr std::size_t kPeerSlots = 254 + 2 * SessionMesh::kStrangerLimit;
constexpr std::size_t kMaxPacket = dxwire::kMaxMessage + 1024;
constexpr std::size_t kMaxWaitingData = 4u << 20;
// Bounds on the work of one Service(), so a flood cannot starve the keep-alives.
constexpr int kEventsPerService = 1024;
constexpr int kSearchesPerService = 64;
// Connections from one address beyond the members it may hold: a flood from one address takes
// at most this many slots, so joins from anywhere else still find one.
constexpr std::size_t kStrangersPerAddress = 4;
// Handshakes left half done that are kept in all; past them the oldest are dropped at once.
constexpr std::size_t kHalfOpenLimit = 2 * SessionMesh::kStrangerLimit;
// How long the host's word on a joiner holds; a joiner meets everyone well within its time-out.
constexpr std::chrono::seconds kAdmissionLifetime{15};
// A flood on the game port may keep datagrams waiting for ever: the silence check waits for a
// drained socket at most this long.
constexpr std::chrono::milliseconds kSilenceCheckMaxDelay{1000};

}  // namespace

SessionMesh::SessionMesh(const MeshSettings& settings)
    : appId_(settings.appId),
      discoveryPort_(settings.discoveryPort),
      maxMembers_(std::clamp(settings.maxMembers, 1, 255)),
      joinTimeoutMs_(settings.joinTimeoutMs),
      queue_(settings.queueLimitBytes) {}

SessionMesh::~SessionMesh() {
  if (host_) Leave(300);
}

void SessionMesh::Notify(MeshNotice notice) {
  const bool lost = notice.kind == MeshNotice::Kind::Lost;
  // A queue past its bound turns the notice into a Lost one: lost all the same.
  if (!queue_.Push(std::move(notice)) || lost) MarkLost();
  notified_ = true;
}

void SessionMesh::MarkLost() {
  // From the Lost notice on we are out: no host role, no answers to searches, no admissions.
  lost_ = true;
}

void SessionMesh::OpenHost(std::uint16_t preferredPort) {
  ENetAddress bind{ENET_HOST_ANY, preferredPort};
  host_.reset(enet_host_create(&bind, kPeerSlots, 1, 0, 0));
  if (!host_ && preferredPort != 0) {
    bind.port = 0;
    host_.reset(enet_host_create(&bind, kPeerSlots, 1, 0, 0));
  }
  if (!host_) throw MeshError("cannot open the game socket");
  // The checksum lets ENet throw away stray datagrams before they reach its protocol state.
  host_->checksum = enet_crc32;
  host_->maximumPacketSize = kMaxPacket;
  host_->maximumWaitingData = kMaxWaitingData;
  host_->duplicatePeers = static_cast<std::size_t>(maxMembers_ - 1) + kStrangersPerAddress;
}

void SessionMesh::ConfigurePeer(ENetPeer* peer) {
  enet_peer_ping_interval(peer, kPingMs);
  enet_peer_timeout(peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
}

bool SessionMesh::OpenResponder() {
  responder_.emplace(appId_, discoveryPort_);
  if (!responder_->Valid()) {
    responder_.reset();
    return false;
  }
  if (onNewFd_) onNewFd_(responder_->Fd());
  return true;
}

std::unique_ptr<SessionMesh> SessionMesh::Create(const MeshSettings& settings,
                                                 const std::string& sessionName,
                                                 const std::string& playerName) {
  std::unique_ptr<SessionMesh> mesh(new SessionMesh(settings));
  mesh->sessionName_ = sessionName;
  std::random_device rd;
  for (auto& b : mesh->instance_) b = static_cast<std::uint8_t>(rd());
  std::uint16_t gamePort =
      settings.discoveryPort < 65535 ? static_cast<std::uint16_t>(settings.discoveryPort + 1) : 0;
  mesh->OpenHost(gamePort);
  mesh->local_ = {mesh->NewMemberId(), 0, playerName};
  mesh->isHost_ = true;
  mesh->nextSeq_ = 1;
  if (!mesh->OpenResponder()) throw MeshError("cannot open the discovery port");
  return mesh;
}

std::unique_ptr<SessionMesh> SessionMesh::Join(const MeshSettings& settings,
                                               const FoundSession& session,
                                               const std::string& playerName) {
  std::unique_ptr<SessionMesh> mesh(new SessionMesh(settings));
  mesh->sessionName_ = session.name;
  mesh->instance_ = session.instance;
  mesh->announcedMax_ = session.maxMembers;
  mesh->local_ = {0, 0, playerName};  // id and sequence number come with the welcome
  mesh->OpenHost(0);

  ENetAddress to{session.host.host, session.host.port};
  ENetPeer* peer = enet_host_connect(mesh->host_.get(), &to, 1, kConnectMagic);
  if (!peer) throw MeshError("cannot connect");
  mesh->ConfigurePeer(peer);
  mesh->links_[peer] = {Role::ToHost, 0, Clock::now(), {}};
  mesh->joinState_ = JoinState::Connecting;

  const auto deadline = Clock::now() + std::chrono::milliseconds(settings.joinTimeoutMs);
  for (;;) {
    if (mesh->joinState_ == JoinState::Failed) throw MeshError("refused");
    if (mesh->joinState_ == JoinState::Meeting &&
        std::all_of(mesh->members_.begin(), mesh->members_.end(),
                    [](const Member& m) { return m.confirmed; }))
      break;
    auto now = Clock::now();
    if (now >= deadline) throw MeshError("no answer");
    ENetEvent ev;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    int r = enet_host_service(mesh->host_.get(), &ev, static_cast<enet_uint32>(std::min<long long>(left, 10)));
    if (r > 0) mesh->Handle(ev);
  }
  mesh->joinState_ = JoinState::None;
  return mesh;
}

std::vector<MeshMember> SessionMesh::InitialMembers() const {
  std::lock_guard lock(mutex_);
  std::vector<MeshMember> out;
  for (const auto& m : members_)
    if (m.initial) out.push_back({m.id, m.seq, m.name});
  return out;
}

std::vector<int> SessionMesh::Fds() const {
  std::lock_guard lock(mutex_);
  std::vector<int> fds;
  if (host_) fds.push_back(static_cast<int>(host_->socket));
  if (responder_) fds.push_back(responder_->Fd());
  return fds;
}

SessionAdvert SessionMesh::Advert() const {
  return {instance_, host_->address.port, static_cast<int>(members_.size()) + 1, maxMembers_,
          sessionName_, running_.load()};
}

bool SessionMesh::Service() {
  std::lock_guard lock(mutex_);
  if (!host_) return false;
  notified_ = false;
  Housekeep();
  for (int i = 0; i < kEventsPerService; ++i) {
    ENetEvent ev;
    if (enet_host_service(host_.get(), &ev, 0) <= 0) break;
    Handle(ev);
  }
  DropSilentMembers();
  return notified_;
}

void SessionMesh::Housekeep() {
  if (responder_) {
    if (isHost_ && !lost_)
      responder_->Answer(Advert(), kSearchesPerService);
    else
      responder_->Drain(kSearchesPerService);
  }
  DropStrangers();
  const auto now = Clock::now();
  std::erase_if(admitted_, [&](const auto& a) { return now - a.second.since > kAdmissionLifetime; });
}

void SessionMesh::DropStrangers() {
  const auto now = Clock::now();
  for (auto it = links_.begin(); it != links_.end();) {
    if (it->second.role == Role::Incoming && now - it->second.since > kHelloTimeout) {
      enet_peer_disconnect_now(it->first, 0);
      it = links_.erase(it);
    } else {
      ++it;
    }
  }
  // Connections ENet holds that never reached us as one (a handshake left half done, a refused
  // peer that does not go) are ended the same way.
  for (std::size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || links_.count(peer)) {
      unknownPeers_.erase(peer);
      continue;
    }
    auto [it, fresh] = unknownPeers_.try_emplace(peer, now);
    if (!fresh && now - it->second > kHelloTimeout) {
      enet_peer_reset(peer);
      unknownPeers_.erase(it);
    }
  }
  // Too many at once, from many addresses: the oldest go first.
  while (unknownPeers_.size() > kHalfOpenLimit) {
    auto oldest = std::min_element(unknownPeers_.begin(), unknownPeers_.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    enet_peer_reset(oldest->first);
    unknownPeers_.erase(oldest);
  }
}

void SessionMesh::EvictOldestStranger() {
  auto oldest = links_.end();
  std::size_t strangers = 0;
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->second.role != Role::Incoming) continue;
    ++strangers;
    if (oldest == links_.end() || it->second.since < oldest->second.since) oldest = it;
  }
  if (strangers < kStrangerLimit || oldest == links_.end()) return;
  enet_peer_disconnect_now(oldest->first, 0);
  links_.erase(oldest);
}

void SessionMesh::Handle(const ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      OnConnect(ev.peer, ev.data);
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      // Copy out first: handling may destroy the peer's link, never the bytes we read.
      dxwire::Bytes bytes(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      OnReceive(ev.peer, bytes);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      OnDisconnect(ev.peer, ev.data);
      break;
    default:
      break;
  }
}

void SessionMesh::OnConnect(ENetPeer* peer, std::uint32_t data) {
  auto it = links_.find(peer);
  if (it == links_.end()) {
    // A stranger: it must carry our connect data and introduce itself before long.
    if (data != kConnectMagic) {
      enet_peer_disconnect_now(peer, 0);
      return;
    }
    EvictOldestStranger();
    ConfigurePeer(peer);
    links_[peer] = {Role::Incoming, 0, Clock::now(), {}};
    unknownPeers_.erase(peer);
    return;
  }
  if (it->second.role == Role::ToHost) {
    SendPacket(peer, dxwire::Encode(dxwire::JoinRequest{appId_, instance_, local_.name}));
    joinState_ = JoinState::AwaitWelcome;
  } else if (it->second.role == Role::ToMember) {
    SendPacket(peer, dxwire::Encode(
                         dxwire::Meet{appId_, instance_, local_.id, local_.seq, local_.name}));
  }
}

void SessionMesh::OnReceive(ENetPeer* peer, std::span<const std::uint8_t> bytes) {
  auto it = links_.find(peer);
  if (it == links_.end()) return;
  Link& link = it->second;
  auto packet = dxwire::DecodePacket(bytes);
  switch (link.role) {
    case Role::Incoming:
      if (packet) {
        if (auto* join = std::get_if<dxwire::JoinRequest>(&*packet)) return OnJoinRequest(peer, *join);
        if (auto* meet = std::get_if<dxwire::Meet>(&*packet)) return OnMeet(peer, *meet);
      }
      // Anything else as an introduction is not one of ours.
      return Refuse(peer, dxwire::RefuseReason::NotThisSession);
    case Role::ToHost:
      if (!packet) return;
      if (auto* welcome = std::get_if<dxwire::Welcome>(&*packet)) return OnWelcome(peer, *welcome);
      if (std::holds_alternative<dxwire::Refuse>(*packet)) joinState_ = JoinState::Failed;
      return;
    case Role::ToMember:
      if (!packet) return;
      if (std::holds_alternative<dxwire::Met>(*packet)) {
        if (Member* m = FindMember(link.memberId)) m->confirmed = true;
        link.role = Role::Member;
      } else if (std::holds_alternative<dxwire::Refuse>(*packet)) {
        joinState_ = JoinState::Failed;
      }
      return;
    case Role::Member:
      if (!packet) return;  // a short or malformed message is dropped
      if (auto* data = std::get_if<dxwire::GameData>(&*packet)) {
        Notify({MeshNotice::Kind::Message, link.memberId, {}, {data->payload.begin(), data->payload.end()}});
      } else if (auto* admit = std::get_if<dxwire::Admit>(&*packet)) {
        OnAdmit(link, *admit);
      }
      return;
  }
}

void SessionMesh::Refuse(ENetPeer* peer, dxwire::RefuseReason reason) {
  SendPacket(peer, dxwire::Encode(dxwire::Refuse{reason}));
  // The refusal goes out before the disconnect; the link is forgotten now.
  enet_peer_disconnect_later(peer, 0);
  links_.erase(peer);
}

void SessionMesh::OnJoinRequest(ENetPeer* peer, const dxwire::JoinRequest& req) {
  if (!isHost_ || lost_ || Joining()) return Refuse(peer, dxwire::RefuseReason::NotHost);
  if (req.appId != appId_ || req.instance != instance_)
    return Refuse(peer, dxwire::RefuseReason::NotThisSession);
  if (static_cast<int>(members_.size()) + 1 >= maxMembers_)
    return Refuse(peer, dxwire::RefuseReason::Full);

  dxwire::Welcome welcome;
  welcome.yourId = NewMemberId();
  welcome.yourSeq = nextSeq_++;
  welcome.maxMembers = static_cast<std::uint8_t>(maxMembers_);
  welcome.members.push_back({local_.id, local_.seq, {}, host_->address.port, local_.name});
  for (const auto& m : members_) {
    // A member that reached us over loopback is on our machine: the joiner finds it at the
    // address by which it reached us.
    std::uint32_t addr = IsLoopback(m.peer->address.host) ? 0 : m.peer->address.host;
    welcome.members.push_back({m.id, m.seq, dxwire::ToOctets(addr), m.peer->address.port, m.name});
  }
  SendPacket(peer, dxwire::Encode(welcome));
  // The members hear it from us before the joiner can meet them (unless the joiner is quicker;
  // then its meet waits for this).
  const auto admit = dxwire::Encode(dxwire::Admit{welcome.yourId, welcome.yourSeq, req.playerName});
  for (const auto& m : members_) SendPacket(m.peer, admit);
  members_.push_back({welcome.yourId, welcome.yourSeq, req.playerName, peer, true, false});
  links_[peer] = {Role::Member, welcome.yourId, Clock::now(), {}};
  Notify({MeshNotice::Kind::Add, welcome.yourId, req.playerName, {}});
}

void SessionMesh::OnMeet(ENetPeer* peer, const dxwire::Meet& meet) {
  // A newcomer is younger than everyone it meets; a claim to be older could steal the host role.
  if (local_.id == 0 || lost_ || meet.appId != appId_ || meet.instance != instance_ ||
      meet.id == local_.id || FindMember(meet.id) || meet.seq <= local_.seq)
    return Refuse(peer, dxwire::RefuseReason::NotThisSession);
  auto admitted = admitted_.find(meet.id);
  if (admitted == admitted_.end()) {
    // Not (yet) admitted by the host: it waits, still a stranger, for the host's word.
    auto& link = links_[peer];
    if (link.meet) return Refuse(peer, dxwire::RefuseReason::NotThisSession);
    link.meet = meet;
    return;
  }
  if (admitted->second.seq != meet.seq || admitted->second.name != meet.playerName)
    return Refuse(peer, dxwire::RefuseReason::NotThisSession);
  Accept(peer, meet);
}

void SessionMesh::Accept(ENetPeer* peer, const dxwire::Meet& meet) {
  admitted_.erase(meet.id);
  if (static_cast<int>(members_.size()) + 1 >= maxMembers_)
    return Refuse(peer, dxwire::RefuseReason::Full);
  members_.push_back({meet.id, meet.seq, meet.playerName, peer, true, false});
  links_[peer] = {Role::Member, meet.id, Clock::now(), {}};
  SendPacket(peer, dxwire::Encode(dxwire::Met{}));
  Notify({MeshNotice::Kind::Add, meet.id, meet.playerName, {}});
}

void SessionMesh::OnAdmit(const Link& from, const dxwire::Admit& admit) {
  // Only the host admits, and only someone new.
  if (lost_ || !IsOldest(from.memberId) || admit.id == local_.id || FindMember(admit.id) ||
      admit.seq <= local_.seq)
    return;
  admitted_[admit.id] = {admit.seq, admit.playerName, Clock::now()};
  nextSeq_ = std::max(nextSeq_, admit.seq + 1);
  for (auto& [peer, link] : links_) {
    if (link.role != Role::Incoming || !link.meet || link.meet->id != admit.id) continue;
    const dxwire::Meet meet = *link.meet;
    ENetPeer* waiting = peer;
    // Either way the link changes or goes: leave the loop first.
    if (meet.seq == admit.seq && meet.playerName == admit.playerName)
      Accept(waiting, meet);
    else
      Refuse(waiting, dxwire::RefuseReason::NotThisSession);
    return;
  }
}

bool SessionMesh::IsOldest(std::uint32_t memberId) const {
  const Member* candidate = FindMember(memberId);
  if (!candidate) return false;
  auto older = [](std::uint32_t seqA, std::uint32_t idA, std::uint32_t seqB, std::uint32_t idB) {
    return seqA < seqB || (seqA == seqB && idA < idB);
  };
  if (local_.id != 0 && older(local_.seq, local_.id, candidate->seq, candidate->id)) return false;
  return std::none_of(members_.begin(), members_.end(), [&](const Member& m) {
    return older(m.seq, m.id, candidate->seq, candidate->id);
  });
}

void SessionMesh::OnWelcome(ENetPeer* peer, const dxwire::Welcome& welcome) {
  if (joinState_ != JoinState::AwaitWelcome) return;
  // A welcome for a bigger session than the one announced would have us dial a crowd.
  if (announcedMax_ > 0 && welcome.maxMembers > announcedMax_) {
    joinState_ = JoinState::Failed;
    return;
  }
  local_.id = welcome.yourId;
  local_.seq = welcome.yourSeq;
  maxMembers_ = welcome.maxMembers;
  nextSeq_ = welcome.yourSeq + 1;
  const auto& hostEntry = welcome.members.front();
  members_.push_back({hostEntry.id, hostEntry.seq, hostEntry.name, peer, true, true});
  links_[peer] = {Role::Member, hostEntry.id, Clock::now(), {}};
  for (std::size_t i = 1; i < welcome.members.size(); ++i) {
    const auto& e = welcome.members[i];
    std::uint32_t addr = dxwire::FromOctets(e.address);
    ENetAddress to{addr == 0 ? peer->address.host : addr, e.port};
    ENetPeer* other = enet_host_connect(host_.get(), &to, 1, kConnectMagic);
    if (!other) {
      joinState_ = JoinState::Failed;
      return;
    }
    ConfigurePeer(other);
    links_[other] = {Role::ToMember, e.id, Clock::now(), {}};
    members_.push_back({e.id, e.seq, e.name, other, false, true});
    nextSeq_ = std::max(nextSeq_, e.seq + 1);
  }
  joinState_ = JoinState::Meeting;
}

void SessionMesh::OnDisconnect(ENetPeer* peer, std::uint32_t data) {
  auto it = links_.find(peer);
  if (it == links_.end()) return;
  Link link = it->second;
  links_.erase(it);
  if (link.role == Role::Incoming) return;
  if (Joining() && link.role != Role::Member) {
    joinState_ = JoinState::Failed;
    return;
  }
  auto m = std::find_if(members_.begin(), members_.end(),
                        [&](const Member& x) { return x.id == link.memberId; });
  if (m == members_.end()) return;
  bool initial = m->initial;
  members_.erase(m);
  if (Joining()) {
    // Someone we were told about is gone before we were in: the list we got no longer holds.
    if (initial) joinState_ = JoinState::Failed;
    if (!initial) Notify({MeshNotice::Kind::Delete, link.memberId, {}, {}});
    return;
  }
  Notify({MeshNotice::Kind::Delete, link.memberId, {}, {}});
  // Everyone else gone without a goodbye: it is we who lost the session. Not so for the host:
  // its session stays open, listed and joinable, whoever drops out of it.
  if (data != kGoodbye && members_.empty() && !isHost_) Notify({MeshNotice::Kind::Lost, 0, {}, {}});
  UpdateHost();
}

void SessionMesh::DropSilentMembers() {
  if (Joining()) return;
  // With datagrams still unread, silence may only be our own backlog: judge after the drain,
  // unless a flood never lets the socket drain.
  const auto now = Clock::now();
  pollfd p{static_cast<int>(host_->socket), POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && now - lastSilenceCheck_ < kSilenceCheckMaxDelay) return;
  lastSilenceCheck_ = now;
  std::vector<ENetPeer*> silent;
  for (const auto& [peer, link] : links_)
    if (link.role == Role::Member &&
        ENET_TIME_DIFFERENCE(host_->serviceTime, peer->lastReceiveTime) > kSilenceLimitMs)
      silent.push_back(peer);
  for (ENetPeer* peer : silent) {
    enet_peer_reset(peer);
    OnDisconnect(peer, 0);
  }
}

void SessionMesh::UpdateHost() {
  if (isHost_ || lost_) return;
  auto older = [&](const Member& m) {
    return m.seq < local_.seq || (m.seq == local_.seq && m.id < local_.id);
  };
  if (std::any_of(members_.begin(), members_.end(), older)) return;
  isHost_ = true;
  for (const auto& m : members_) nextSeq_ = std::max(nextSeq_, m.seq + 1);
  // Without the discovery port the session goes on, only unseen by searches.
  OpenResponder();
}

bool SessionMesh::Send(std::uint32_t to, std::span<const std::uint8_t> message) {
  std::lock_guard lock(mutex_);
  if (!host_) return false;
  auto bytes = dxwire::EncodeGameData(message);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  bool matched = to == 0;
  for (const auto& m : members_) {
    if (to != 0 && m.id != to) continue;
    matched = true;
    if (m.confirmed) enet_peer_send(m.peer, 0, packet);
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
  // Out now rather than at the next service tick: a message waits for nothing.
  enet_host_flush(host_.get());
  return matched;
}

void SessionMesh::SendPacket(ENetPeer* peer, const dxwire::Bytes& bytes) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_.get());
}

void SessionMesh::Leave(int waitMs) {
  std::lock_guard lock(mutex_);
  if (!host_) return;
  responder_.reset();
  std::vector<ENetPeer*> peers;
  for (auto& [peer, link] : links_) {
    // Messages already queued still go out before the goodbye.
    enet_peer_disconnect_later(peer, kGoodbye);
    peers.push_back(peer);
  }
  links_.clear();
  members_.clear();
  unknownPeers_.clear();
  queue_.Clear();
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  auto pending = [&] {
    return std::any_of(peers.begin(), peers.end(),
                       [](ENetPeer* p) { return p->state != ENET_PEER_STATE_DISCONNECTED; });
  };
  while (pending() && Clock::now() < deadline) {
    ENetEvent ev;
    if (enet_host_service(host_.get(), &ev, 5) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
      enet_packet_destroy(ev.packet);
  }
  host_.reset();
}

std::uint32_t SessionMesh::NewMemberId() {
  std::random_device rd;
  for (;;) {
    std::uint32_t id = rd();
    if (id != 0 && id != local_.id && !FindMember(id)) return id;
  }
}

SessionMesh::Member* SessionMesh::FindMember(std::uint32_t id) {
  for (auto& m : members_)
    if (m.id == id) return &m;
  return nullptr;
}

const SessionMesh::Member* SessionMesh::FindMember(std::uint32_t id) const {
  for (const auto& m : members_)
    if (m.id == id) return &m;
  return nullptr;
}

std::vector<FoundSession> EnetSessionNetwork::Search(const MeshSettings& settings,
                                                     const std::string& hostName, int searchMs) {
  return SearchSessions(settings.appId, hostName, settings.discoveryPort, searchMs);
}

std::unique_ptr<ISession> EnetSessionNetwork::Create(const MeshSettings& settings,
                                                     const std::string& sessionName,
                                                     const std::string& playerName) {
  return SessionMesh::Create(settings, sessionName, playerName);
}

std::unique_ptr<ISession> EnetSessionNetwork::Join(const MeshSettings& settings,
                                                   const FoundSession& session,
                                                   const std::string& playerName) {
  return SessionMesh::Join(settings, session, playerName);
}

}  // namespace tw
