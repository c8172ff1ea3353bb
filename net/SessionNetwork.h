#pragma once
// The platform side of the transport, behind two small interfaces so that TDXPlay runs the
// same way on real sockets (EnetSessionNetwork: SessionMesh and SessionDiscovery) and in memory
// for headless tests (LocalSessionNetwork). TDXPlay keeps the member list, the errors and the
// events; a network only finds, creates and joins sessions, and a session only turns traffic
// into notices.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/DXPlayWire.h"
#include "net/SessionDiscovery.h"

namespace tw {

// Something that happened in the session, in the order the component fires it.
struct MeshNotice {
  enum class Kind { Add, Delete, Message, Lost };
  Kind kind = Kind::Add;
  std::uint32_t id = 0;
  std::string name;     // Add
  dxwire::Bytes bytes;  // Message
};

struct MeshMember {
  std::uint32_t id = 0;
  std::uint32_t seq = 0;  // join order: the lowest is the oldest member, and the host
  std::string name;
};

// Creating or joining failed; the component reports it with its own text.
class MeshError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MeshSettings {
  std::string appId;
  std::uint16_t discoveryPort = 0;
  int maxMembers = 6;
  int joinTimeoutMs = 5000;
  // Bytes that may wait for the main thread; past them the session is lost.
  std::size_t queueLimitBytes = 16u << 20;
};

// One open session, seen from its local member. Two threads use it: the transport's thread
// calls Service, the main thread everything else; a session guards its own state.
class ISession {
 public:
  virtual ~ISession() = default;
  virtual const MeshMember& Local() const = 0;
  // The other members present when the session was opened, in list order.
  virtual std::vector<MeshMember> InitialMembers() const = 0;
  // True while the local member is the oldest, that is the host.
  virtual bool IsHost() const = 0;
  // Sockets for the transport's thread to wait on; none for a session without sockets.
  virtual std::vector<int> Fds() const = 0;
  // Called (on the transport's thread) with each socket opened later: a new host's discovery
  // socket. Set before the thread starts.
  virtual void SetNewFdListener(std::function<void(int)> listener) = 0;
  // Transport's thread: does the network work that is due (keep-alives, acknowledgements,
  // answers to searches, strangers, silent members) and queues what happened. True when new
  // notices were queued.
  virtual bool Service() = 0;
  // Any thread, lock-free: true when a notice waits for Next. Cheap enough for every frame.
  virtual bool HasNotices() const = 0;
  // Main thread: the oldest queued notice, if any.
  virtual bool Next(MeshNotice& out) = 0;
  // Sends a game message to one member or, with id 0, to every other; false when id is no member.
  virtual bool Send(std::uint32_t to, std::span<const std::uint8_t> message) = 0;
  // Main thread: whether the local member's match is under way; the host's answers to searches
  // say so.
  virtual void SetMatchRunning(bool running) = 0;
  // Leaves with a goodbye, waiting at most waitMs for it to be taken. The transport's thread
  // has stopped by then.
  virtual void Leave(int waitMs) = 0;
};

class ISessionNetwork {
 public:
  virtual ~ISessionNetwork() = default;
  // Sessions of settings.appId at hostName (blank: the local network). Throws SearchError.
  virtual std::vector<FoundSession> Search(const MeshSettings& settings, const std::string& hostName,
                                           int searchMs) = 0;
  // Throws MeshError.
  virtual std::unique_ptr<ISession> Create(const MeshSettings& settings, const std::string& sessionName,
                                           const std::string& playerName) = 0;
  // Throws MeshError.
  virtual std::unique_ptr<ISession> Join(const MeshSettings& settings, const FoundSession& session,
                                         const std::string& playerName) = 0;
};

// The real network: UDP discovery and ENet sessions.
class EnetSessionNetwork final : public ISessionNetwork {
 public:
  std::vector<FoundSession> Search(const MeshSettings& settings, const std::string& hostName,
                                   int searchMs) override;
  std::unique_ptr<ISession> Create(const MeshSettings& settings, const std::string& sessionName,
                                   const std::string& playerName) override;
  std::unique_ptr<ISession> Join(const MeshSettings& settings, const FoundSession& session,
                                 const std::string& playerName) override;
};

}  // namespace tw
