#pragma once
// TDXPlay: the session transport the game owns as DXPlay1. It finds sessions of this game on the
// local network or at an address, creates or joins one under a player name, keeps the member
// list, delivers byte messages reliably and in order, and reports members that come and go and
// a lost session. Everything the game sees happens on the main thread, inside Poll() (and the
// operations it calls). The network work itself (keep-alives, acknowledgements, retransmission,
// the silence check, answers to searches) runs on the transport's own thread, which queues what
// happened, in order, for Poll(): a main thread blocked for a minute (a message box) keeps its
// member in the session and afterwards receives, complete and in order, what was sent to it.
// The queue holds at most ReceiveQueueLimit bytes; past them the session is lost.
//
// Build: sessions ride on ENet, one connection between every two members; discovery is a UDP
// socket of its own (SessionDiscovery.h, wire formats in DXPlayWire.cpp, the mesh in
// SessionMesh.h). IPv4 only. Headless tests give it a LocalSessionNetwork instead.
//
// Main loop: construct it with a wakeMainLoop that posts an event to the loop, and call Poll()
// when that event arrives and on every pass of the loop as well, so that a lost wake-up never
// leaves anything waiting. A Poll() with nothing queued is one atomic read.
//
// The host is always the oldest member: the creator, and after it leaves the member that joined
// earliest; its IsHost() turns true at once and it answers searches from then on.
// A member that leaves says goodbye and is deleted at once everywhere; one that vanishes is
// deleted after 4 s of silence. The host is never lost that way: its silent members are
// deleted one by one and its session stays open, listed and joinable. Any other member loses
// the session when such a time-out, not a goodbye, leaves it alone: every other member is gone
// without a word, so most likely it is we who are cut off. OnSessionLost fires, then the
// session closes (OnClose).
//
// Sessions: the list holds only sessions that can be joined (not full). Joining goes by row of
// that list (JoinSession), never by name, since two sessions may share one.
//
// Typed addresses: TCPIPSetting.HostName of digits and dots is read as four decimal parts
// (leading zeros allowed) and never looked up; a name with letters is looked up for at most a
// few seconds. Either failing makes the search fail ("Session list cannot be acquired").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/DXPlayError.h"
#include "net/DXPlayPlayers.h"
#include "net/DXPlayRecvThread.h"
#include "net/SessionDiscovery.h"
#include "net/SessionNetwork.h"

namespace tw {

// One session found by a search.
struct TDXPlaySession {
  std::string Name;
  int Members = 0;
  int MaxPlayers = 0;
  FoundSession Where;  // instance and address, for joining
};

struct TDXPlayTCPIPSetting {
  // " " searches the local network and this machine; otherwise an address or host name.
  std::string HostName = " ";
  // Discovery port for searching and hosting; 0 = the transport's own default.
  std::uint16_t Port = 0;
};

class TDXPlay {
 public:
  static constexpr const char* kGameGUID = "{D32OR6U6-V98A-42VA-833Z-054165599ERO}";
  static constexpr const char* kTCPIPProvider = "Internet TCP/IP Connection";
  static constexpr std::uint16_t kDefaultDiscoveryPort = 29740;

  using PlayerEvent = std::function<void(TDXPlay& sender, const TDXPlayPlayer& player)>;
  using MessageEvent = std::function<void(TDXPlay& sender, const TDXPlayPlayer& from,
                                          const void* data, int dataSize)>;
  using NotifyEvent = std::function<void(TDXPlay& sender)>;

  // wakeMainLoop is called from the transport's thread whenever Poll() has work; it must be
  // thread-safe and cheap (post an event to the main loop). discoveryPort is the default for
  // TCPIPSetting.Port 0, so that tests and a running game keep out of each other's way.
  explicit TDXPlay(std::function<void()> wakeMainLoop = {},
                   std::uint16_t discoveryPort = kDefaultDiscoveryPort);
  // The same transport on another network (LocalSessionNetwork in headless tests), which must
  // outlive it.
  TDXPlay(ISessionNetwork& network, std::function<void()> wakeMainLoop = {},
          std::uint16_t discoveryPort = kDefaultDiscoveryPort);
  // Leaves an open session with a goodbye but fires no events.
  ~TDXPlay();
  TDXPlay(const TDXPlay&) = delete;
  TDXPlay& operator=(const TDXPlay&) = delete;

  // ---- settings ----
  std::string GUID = kGameGUID;  // only sessions of this application are listed and joined
  int MaxPlayers = 6;            // members allowed in a session this copy creates (1..255)
  int SearchTime = 1000;         // ms a search collects replies
  int JoinTimeout = 5000;        // ms a join may take before it fails
  // Bytes of events and messages that may wait for Poll(); past them the session is lost.
  std::size_t ReceiveQueueLimit = 16u << 20;
  TDXPlayTCPIPSetting TCPIPSetting;

  // ---- events (main thread; a player passed in stays valid for the whole handler) ----
  PlayerEvent OnAddPlayer;
  PlayerEvent OnDeletePlayer;
  MessageEvent OnMessage;
  NotifyEvent OnSessionLost;
  NotifyEvent OnClose;

  // ---- operations ----
  // The transports on offer; select ours by kTCPIPProvider.
  const std::vector<std::string>& ProviderList() const { return providers_; }
  // Closes any open session, then readies the named transport with the current TCPIPSetting;
  // an empty name leaves none. Throws "Provider '%s' not found".
  void SelectProvider(const std::string& name);
  // The selected transport's name ("" when none).
  const std::string& ProviderName() const { return providerName_; }
  // Searches (blocking, SearchTime ms) and replaces the session list. Throws when no
  // transport is selected or the search cannot run.
  void RefreshSessionList();
  // The session list, searched first if it is not valid (it lapses at every close).
  const std::vector<TDXPlaySession>& SessionList();
  // Creates a session (create must be true: joins go through JoinSession). Fires OnAddPlayer
  // for the local member. Throws EDXPlayError; nothing stays open after a failure.
  void OpenSession(bool create, const std::string& sessionName, const std::string& playerName);
  // Joins the session at this row of the session list as last searched (0-based); blocks
  // while joining. Fires OnAddPlayer for the local member. Throws EDXPlayError: "Session '%s'
  // not found" for a row outside the list (or with no search since the last close; "%s" is
  // then "#row"), "Session %s cannot be opened" with the row's name when its host refuses
  // (full by now) or does not answer; nothing stays open after a failure.
  void JoinSession(int row, const std::string& playerName);
  // Leaves the session (goodbye to the others), fires OnClose if one was open, forgets the
  // transport and the member list. Safe when nothing is open.
  void CloseSession();
  // Sends size bytes to one member, or with toId 0 to every other member. Nothing happens while
  // closed. Throws "The message form is illegal" below 4 bytes (and above 4096); to our own id
  // the OnMessage handler runs at once.
  void SendToPlayers(std::uint32_t toId, const void* data, int size);
  // Main thread: fires the events of what arrived, in order, at most 4096 per call. One
  // atomic read when nothing waits, so call it on every pass of the main loop; a handler's
  // exception ends this drain and reaches the caller, the rest waits for the next.
  void Poll();

  // ---- member queries ----
  // The members: the local one first, then those present at the join, then later joiners.
  const TDXPlayPlayers& Players() const { return players_; }
  // The local member; throws when no session is open.
  const TDXPlayPlayer& LocalPlayer() const;
  // True for the creator of the session, and for a member once the host role passed to it.
  bool IsHost() const { return isHost_; }
  // The id of the member that hosts the open session (the oldest one), 0 while none is open.
  std::uint32_t HostId() const;
  // True while a session is open.
  bool Opened() const { return opened_; }

 private:
  struct Service {
    std::string hostName;
    std::uint16_t port;
  };

  void Fire(MeshNotice& notice);
  // The session just created or joined becomes the open one.
  void StartOpenSession();
  MeshSettings Settings() const;
  std::string RowName(int row) const;
  void TearDown();
  std::uint16_t DiscoveryPort() const;

  std::unique_ptr<ISessionNetwork> ownNetwork_;
  ISessionNetwork* network_;
  std::uint16_t defaultPort_;
  std::vector<std::string> providers_{kTCPIPProvider};
  std::string providerName_;
  std::unique_ptr<Service> service_;
  std::vector<TDXPlaySession> sessions_;
  bool sessionsValid_ = false;
  bool opened_ = false;
  bool isHost_ = false;
  TDXPlayPlayers players_;
  std::unique_ptr<ISession> mesh_;
  // Counts closes, so a drain notices that a handler closed the session under it.
  std::uint64_t generation_ = 0;
  TDXPlayRecvThread recvThread_;
};

}  // namespace tw
