#pragma once
// TDXPlay: the session transport the game owns as DXPlay1. It finds sessions of this game on the
// local network or at an address, creates or joins one under a player name, keeps the member
// list, delivers byte messages reliably and in order, and reports members that come and go and
// a lost session. Everything the game sees happens on the main thread, inside Poll() (and the
// operations it calls); the receive thread only wakes the main loop.
//
// Build: sessions ride on ENet, one connection between every two members; discovery is a UDP
// socket of its own (SessionDiscovery.h, wire formats in DXPlayWire.cpp, the mesh in
// SessionMesh.h). IPv4 only. Headless tests give it a LocalSessionNetwork instead.
//
// Main loop: construct it with a wakeMainLoop that posts an event to the loop, and call Poll()
// whenever that event arrives (calling it every frame as well does no harm). While a session is
// open the receive thread wakes the loop at least every 100 ms so keep-alives keep going.
//
// The host is always the oldest member: the creator, and after it leaves the member that joined
// earliest; its IsHost() turns true at once and it answers searches from then on.
// A member that leaves says goodbye and is deleted at once everywhere; one that vanishes is
// deleted after 4 s of silence. The session counts as lost when such a time-out, not a goodbye,
// leaves the local member alone: every other member is gone without a word, so most likely it
// is we who are cut off. OnSessionLost fires, then the session closes (OnClose).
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

  // wakeMainLoop is called from the receive thread whenever Poll() has work; it must be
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
  // Creates (create = true) or joins (by name, from the session list) a session; blocks while
  // joining. Fires OnAddPlayer for the local member. Throws EDXPlayError; nothing stays open
  // after a failure.
  void OpenSession(bool create, const std::string& sessionName, const std::string& playerName);
  // Leaves the session (goodbye to the others), fires OnClose if one was open, forgets the
  // transport and the member list. Safe when nothing is open.
  void CloseSession();
  // Sends size bytes to one member, or with toId 0 to every other member. Nothing happens while
  // closed. Throws "The message form is illegal" below 4 bytes (and above 4096); to our own id
  // the OnMessage handler runs at once.
  void SendToPlayers(std::uint32_t toId, const void* data, int size);
  // Main thread: handles what arrived and fires the events. Cheap when nothing waits; a
  // handler's exception ends this drain and reaches the caller, the rest waits for the next.
  void Poll();

  // ---- member queries ----
  // The members: the local one first, then those present at the join, then later joiners.
  const TDXPlayPlayers& Players() const { return players_; }
  // The local member; throws when no session is open.
  const TDXPlayPlayer& LocalPlayer() const;
  // True for the creator of the session, and for a member once the host role passed to it.
  bool IsHost() const { return isHost_; }
  // True while a session is open.
  bool Opened() const { return opened_; }

 private:
  struct Service {
    std::string hostName;
    std::uint16_t port;
  };

  void Fire(MeshNotice& notice);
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
