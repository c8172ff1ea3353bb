#pragma once
// Session discovery over UDP: the search a joiner runs, and the responder that the host of a
// session keeps open on the discovery port. How a search reaches every host on a machine is
// explained with the wire format in DXPlayWire.cpp.
#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/DXPlayWire.h"
#include "net/UdpSocket.h"

namespace tw {

// A session that answered a search.
struct FoundSession {
  std::string name;
  dxwire::InstanceId instance{};
  int members = 0;
  int maxMembers = 0;
  Ipv4Endpoint host;  // the answering host's address and game port
  bool running = false;  // its match is under way: a joiner would be too late
};

class SearchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Searches for sessions of appId for searchMs milliseconds. A blank hostName searches the local
// network and this machine; otherwise the typed host (and, through it, every host on its
// machine): digits and dots are read as an address, a name is looked up for at most a few
// seconds (HostAddress.h). Sessions are listed once each, in the order their first reply came
// (a full session's host does not answer), at most kMaxFoundSessions of them; the search ends
// at its time whatever arrives. Throws SearchError when the address is not valid, the name does
// not resolve in time or no socket can be opened.
inline constexpr std::size_t kMaxFoundSessions = 64;
std::vector<FoundSession> SearchSessions(const std::string& appId, const std::string& hostName,
                                         std::uint16_t discoveryPort, int searchMs);

// What the host tells a searcher about its session.
struct SessionAdvert {
  dxwire::InstanceId instance{};
  std::uint16_t gamePort = 0;
  int members = 0;
  int maxMembers = 0;
  std::string name;
  bool running = false;
};

class DiscoveryResponder {
 public:
  // Binds the discovery port with address reuse; Valid() is false when that fails.
  DiscoveryResponder(std::string appId, std::uint16_t port);

  bool Valid() const { return socket_.Valid(); }
  int Fd() const { return socket_.Fd(); }
  // Answers the queries that wait, at most maxDatagrams of them, so that a flood cannot hold
  // the caller; anything malformed or for another application is dropped, and a full session
  // reads the queries without answering. A search is answered once however often its relay
  // reaches us, and searchers off this machine get answers and relays at a bounded rate.
  void Answer(const SessionAdvert& advert, int maxDatagrams);
  // Reads and forgets up to maxDatagrams waiting queries (a member that may not answer).
  void Drain(int maxDatagrams);

  // Answers and relays per second for searchers off this machine, and the burst allowed.
  static constexpr double kRemoteAnswersPerSecond = 50;

 private:
  using Clock = std::chrono::steady_clock;
  struct Answered {
    Ipv4Endpoint searcher;
    std::uint32_t nonce = 0;
    Clock::time_point when;
  };
  bool AnsweredRecently(const Ipv4Endpoint& searcher, std::uint32_t nonce, Clock::time_point now) const;
  void RememberAnswer(const Ipv4Endpoint& searcher, std::uint32_t nonce, Clock::time_point now);
  bool TakeRemoteToken(Clock::time_point now);

  std::string appId_;
  std::uint16_t port_;
  UdpSocket socket_;
  std::array<Answered, 32> answered_{};  // the latest direct answers, oldest overwritten
  std::size_t nextAnswered_ = 0;
  double remoteTokens_ = kRemoteAnswersPerSecond;
  Clock::time_point refilled_ = Clock::now();
};

}  // namespace tw
