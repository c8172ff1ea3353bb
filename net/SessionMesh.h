#pragma once
// SessionMesh: one open session on ENet. Every member holds a connection to every other member
// (a full mesh), so messages go straight from sender to receiver in the sender's order, and when
// the host leaves nobody has to reconnect: the oldest remaining member (lowest join sequence
// number) is the host from that moment, answers searches and admits joiners. Each member works
// this out for itself from the same member list, so no hand-over message is needed.
//
// The mesh turns traffic into notices (a member came, left, sent a message; the session was
// lost). The component fires them as events; the mesh itself never calls game code.
//
// Threads: after the open, all ENet work happens in Service() on the transport's thread, so
// keep-alives, acknowledgements, retransmissions, the silence check and answers to searches go
// on while the game's main thread is blocked. The main thread only sends (Send) and takes
// notices from the queue (Next). One mutex guards ENet and the mesh's state; the queue has its
// own, so taking notices never waits for network work.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/DXPlayWire.h"
#include "net/EnetHostOwner.h"
#include "net/NoticeQueue.h"
#include "net/SessionDiscovery.h"
#include "net/SessionNetwork.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace tw {

class SessionMesh final : public ISession {
 public:
  // ENet's connect data and the goodbye in a disconnect (see DXPlayWire.cpp).
  static constexpr std::uint32_t kConnectMagic = 0x544E5731;
  static constexpr std::uint32_t kGoodbye = 0x54574259;
  // Keep-alive: ENet pings a quiet connection every kPingMs, so a member heard from for
  // kSilenceLimitMs is gone. We watch the silence ourselves because ENet tests its own time-outs
  // only at retransmissions, whose spacing doubles each time, which drifts its verdict between
  // 5 and 8 s. ENet's own time-out stays behind ours as a backstop.
  static constexpr std::uint32_t kPingMs = 500, kSilenceLimitMs = 4000;
  static constexpr std::uint32_t kTimeoutMinimumMs = 5000, kTimeoutMaximumMs = 6000;
  // A connection that has not introduced itself by then is dropped, and no more than
  // kStrangerLimit such connections are kept: a newer one pushes out the oldest. The peer slots
  // are sized so that strangers can never take the slots members need.
  static constexpr std::chrono::milliseconds kHelloTimeout{2000};
  static constexpr std::size_t kStrangerLimit = 16;

  // Creates a session as its host: binds the game port (the discovery port + 1 when free, so
  // that it can be forwarded, else any) and the discovery port. Throws MeshError.
  static std::unique_ptr<SessionMesh> Create(const MeshSettings& settings,
                                             const std::string& sessionName,
                                             const std::string& playerName);
  // Joins a found session: asks its host, then meets every member the host names. Blocks
  // until all answered or the join time-out passed. Throws MeshError.
  static std::unique_ptr<SessionMesh> Join(const MeshSettings& settings, const FoundSession& session,
                                           const std::string& playerName);
  // Leaves with a goodbye if Leave has not been called.
  ~SessionMesh() override;
  SessionMesh(const SessionMesh&) = delete;
  SessionMesh& operator=(const SessionMesh&) = delete;

  const MeshMember& Local() const override { return local_; }
  std::vector<MeshMember> InitialMembers() const override;
  bool IsHost() const override { return isHost_.load(); }
  // Sockets the transport's thread waits on.
  std::vector<int> Fds() const override;
  // Called with the discovery socket when this member becomes host and opens it.
  void SetNewFdListener(std::function<void(int)> listener) override { onNewFd_ = std::move(listener); }

  // Transport's thread: services ENet, answers searches, drops strangers and silent members.
  // Each call does a bounded amount of work.
  bool Service() override;
  bool HasNotices() const override { return !queue_.Empty(); }
  bool Next(MeshNotice& out) override { return queue_.Pop(out); }
  // Sends a game message reliably to one member or, with id 0, to every other member.
  // False when id names no member.
  bool Send(std::uint32_t to, std::span<const std::uint8_t> message) override;
  void SetMatchRunning(bool running) override { running_ = running; }
  // Says goodbye to everyone, waits up to waitMs for the goodbyes to be taken, and shuts down.
  void Leave(int waitMs) override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class Role { Incoming, ToHost, ToMember, Member };
  struct Link {
    Role role = Role::Incoming;
    std::uint32_t memberId = 0;
    Clock::time_point since;
    std::optional<dxwire::Meet> meet;  // an incoming meet waiting for the host's admit
  };
  // A joiner the host told us about, until it meets us.
  struct Admission {
    std::uint32_t seq = 0;
    std::string name;
    Clock::time_point since;
  };
  struct Member {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;
    std::string name;
    _ENetPeer* peer = nullptr;
    bool confirmed = false;  // met: messages may go to it
    bool initial = false;    // listed when we joined, not announced by a notice
  };
  enum class JoinState { None, Connecting, AwaitWelcome, Meeting, Failed };

  explicit SessionMesh(const MeshSettings& settings);
  void Notify(MeshNotice notice);
  void Housekeep();
  void DropStrangers();
  void EvictOldestStranger();
  void OpenHost(std::uint16_t preferredPort);
  void ConfigurePeer(_ENetPeer* peer);
  bool OpenResponder();
  void Handle(const _ENetEvent& ev);
  void OnConnect(_ENetPeer* peer, std::uint32_t data);
  void OnReceive(_ENetPeer* peer, std::span<const std::uint8_t> bytes);
  void OnDisconnect(_ENetPeer* peer, std::uint32_t data);
  void OnJoinRequest(_ENetPeer* peer, const dxwire::JoinRequest& req);
  void OnMeet(_ENetPeer* peer, const dxwire::Meet& meet);
  void OnWelcome(_ENetPeer* peer, const dxwire::Welcome& welcome);
  void OnAdmit(const Link& from, const dxwire::Admit& admit);
  void Accept(_ENetPeer* peer, const dxwire::Meet& meet);
  bool IsOldest(std::uint32_t memberId) const;
  void MarkLost();
  void Refuse(_ENetPeer* peer, dxwire::RefuseReason reason);
  void SendPacket(_ENetPeer* peer, const dxwire::Bytes& bytes);
  void UpdateHost();
  void DropSilentMembers();
  std::uint32_t NewMemberId();
  Member* FindMember(std::uint32_t id);
  const Member* FindMember(std::uint32_t id) const;
  bool Joining() const { return joinState_ != JoinState::None; }
  SessionAdvert Advert() const;

  // Guards ENet and everything below except the queue.
  mutable std::mutex mutex_;
  std::string appId_;
  std::uint16_t discoveryPort_;
  int maxMembers_;
  int joinTimeoutMs_;
  std::string sessionName_;
  dxwire::InstanceId instance_{};
  MeshMember local_;
  TEnetHostPtr host_;
  std::atomic<bool> isHost_ = false;
  std::atomic<bool> running_ = false;  // set by the main thread, read by the answers to searches
  std::uint32_t nextSeq_ = 1;
  int announcedMax_ = 0;  // a joiner: the maximum the session announced to our search
  bool lost_ = false;     // the Lost notice is queued: never host again, never admit
  Clock::time_point lastSilenceCheck_ = Clock::now();
  std::unordered_map<std::uint32_t, Admission> admitted_;  // by the joiner's id
  std::vector<Member> members_;  // remote members in list order
  std::unordered_map<_ENetPeer*, Link> links_;
  NoticeQueue queue_;
  bool notified_ = false;  // a notice was queued during this Service()
  // ENet peers busy with a connection we know nothing of yet, and since when.
  std::unordered_map<_ENetPeer*, Clock::time_point> unknownPeers_;
  std::optional<DiscoveryResponder> responder_;
  std::function<void(int)> onNewFd_;
  JoinState joinState_ = JoinState::None;
};

}  // namespace tw
