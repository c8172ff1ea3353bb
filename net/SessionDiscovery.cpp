#include "net/SessionDiscovery.h"

#include "net/HostAddress.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <set>

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;
// How long a search waits for a host name to resolve before it gives up.
constexpr int kResolveWaitMs = 3000;
// How long a direct answer keeps a host from answering the same search's relay.
constexpr std::chrono::seconds kAnswerMemory{2};

std::uint32_t RandomNonce() {
  std::random_device rd;
  return rd();
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::vector<FoundSession> SearchSessions(const std::string& appId, const std::string& hostName,
                                         std::uint16_t discoveryPort, int searchMs) {
  // Unicast targets get the relay flag so that the other hosts on that machine answer too.
  struct Target {
    std::uint32_t host;
    bool relay;
  };
  std::vector<Target> targets;
  const std::uint32_t loopbackBroadcast = Ipv4FromOctets(127, 255, 255, 255);
  if (Blank(hostName)) {
    targets.push_back({Ipv4FromOctets(255, 255, 255, 255), false});
    for (auto b : InterfaceBroadcasts()) targets.push_back({b, false});
    targets.push_back({loopbackBroadcast, false});
  } else {
    auto host = ResolveHostAddress(hostName, kResolveWaitMs);
    if (!host) throw SearchError("cannot resolve " + hostName);
    if (IsLocalAddress(*host)) {
      targets.push_back({*host, false});
      targets.push_back({loopbackBroadcast, false});
    } else {
      targets.push_back({*host, true});
    }
  }

  UdpSocket socket = UdpSocket::Open(0, false);
  if (!socket.Valid()) throw SearchError("cannot open a discovery socket");
  const std::uint32_t nonce = RandomNonce();

  std::vector<FoundSession> found;
  std::set<dxwire::InstanceId> seen;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(std::max(searchMs, 1));
  // The query goes out three times early in the window, in case a datagram is lost.
  int sent = 0;
  std::array<std::uint8_t, 512> buf{};
  for (;;) {
    auto now = Clock::now();
    if (sent < 3 && now >= start + sent * std::chrono::milliseconds(searchMs / 6)) {
      for (const auto& t : targets) {
        auto query = dxwire::Encode(dxwire::SearchQuery{appId, nonce, t.relay});
        // A target without a route (no default route for 255.255.255.255) is skipped.
        socket.SendTo({t.host, discoveryPort}, query);
      }
      ++sent;
      continue;
    }
    if (now >= deadline) break;
    auto nextSend = sent < 3 ? start + sent * std::chrono::milliseconds(searchMs / 6) : deadline;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(nextSend, deadline) - now);
    if (!socket.WaitReadable(static_cast<int>(wait.count()) + 1)) continue;
    Ipv4Endpoint from;
    // Anyone who hears the query may answer, without end: the deadline holds inside the drain
    // too, and the list stops growing at its cap.
    while (Clock::now() < deadline) {
      auto n = socket.ReceiveFrom(buf, from);
      if (!n) break;
      if (*n > buf.size() || found.size() >= kMaxFoundSessions) continue;
      auto msg = dxwire::DecodeDiscovery(std::span(buf.data(), *n));
      if (!msg) continue;
      auto* reply = std::get_if<dxwire::SearchReply>(&*msg);
      if (!reply || reply->nonce != nonce || reply->appId != appId) continue;
      if (!seen.insert(reply->instance).second) continue;
      found.push_back({reply->sessionName, reply->instance, reply->members, reply->maxMembers,
                       {from.host, reply->gamePort}, reply->running});
    }
  }
  return found;
}

DiscoveryResponder::DiscoveryResponder(std::string appId, std::uint16_t port)
    : appId_(std::move(appId)), port_(port), socket_(UdpSocket::Open(port, true)) {}

void DiscoveryResponder::Answer(const SessionAdvert& advert, int maxDatagrams) {
  // A full session stays silent: searchers list only sessions they can join.
  const bool full = advert.members >= advert.maxMembers;
  std::array<std::uint8_t, 512> buf{};
  Ipv4Endpoint from;
  for (int i = 0; i < maxDatagrams; ++i) {
    auto n = socket_.ReceiveFrom(buf, from);
    if (!n) return;
    if (*n > buf.size()) continue;
    auto msg = dxwire::DecodeDiscovery(std::span(buf.data(), *n));
    if (!msg) continue;

    const auto now = Clock::now();
    Ipv4Endpoint searcher;
    std::uint32_t nonce = 0;
    if (auto* q = std::get_if<dxwire::SearchQuery>(&*msg)) {
      if (q->appId != appId_) continue;
      searcher = from;
      nonce = q->nonce;
      // The source of a datagram from afar may be forged: a bounded rate of answers for it.
      if (!IsLoopback(from.host) && !TakeRemoteToken(now)) continue;
      RememberAnswer(searcher, nonce, now);
      // Pass a directed query on to the other hosts of this machine, who cannot hear it.
      if (q->relay && !IsLoopback(from.host)) {
        auto relay = dxwire::Encode(
            dxwire::SearchRelay{appId_, nonce, dxwire::ToOctets(from.host), from.port});
        socket_.SendTo({Ipv4FromOctets(127, 255, 255, 255), port_}, relay);
      }
    } else if (auto* r = std::get_if<dxwire::SearchRelay>(&*msg)) {
      // Only our own machine may relay, or anyone could aim our replies at a third party.
      if (r->appId != appId_ || !IsLoopback(from.host)) continue;
      searcher = {dxwire::FromOctets(r->searcher), r->searcherPort};
      nonce = r->nonce;
      // Our own relay comes back to us too: that search has its answer already.
      if (AnsweredRecently(searcher, nonce, now)) continue;
      if (!IsLoopback(searcher.host) && !TakeRemoteToken(now)) continue;
    } else {
      continue;
    }
    if (full) continue;
    dxwire::SearchReply reply;
    reply.appId = appId_;
    reply.nonce = nonce;
    reply.instance = advert.instance;
    reply.gamePort = advert.gamePort;
    int maxMembers = std::clamp(advert.maxMembers, 1, 255);
    reply.members = static_cast<std::uint8_t>(std::clamp(advert.members, 1, maxMembers));
    reply.maxMembers = static_cast<std::uint8_t>(maxMembers);
    reply.sessionName = advert.name;
    reply.running = advert.running;
    socket_.SendTo(searcher, dxwire::Encode(reply));
  }
}

}  // namespace tw

namespace tw {

void DiscoveryResponder::Drain(int maxDatagrams) {
  std::array<std::uint8_t, 512> buf{};
  Ipv4Endpoint from;
  for (int i = 0; i < maxDatagrams && socket_.ReceiveFrom(buf, from); ++i) {
  }
}

bool DiscoveryResponder::AnsweredRecently(const Ipv4Endpoint& searcher, std::uint32_t nonce,
                                          Clock::time_point now) const {
  return std::any_of(answered_.begin(), answered_.end(), [&](const Answered& a) {
    return a.nonce == nonce && a.searcher.host == searcher.host && a.searcher.port == searcher.port &&
           a.when.time_since_epoch().count() != 0 && now - a.when < kAnswerMemory;
  });
}

void DiscoveryResponder::RememberAnswer(const Ipv4Endpoint& searcher, std::uint32_t nonce,
                                        Clock::time_point now) {
  answered_[nextAnswered_] = {searcher, nonce, now};
  nextAnswered_ = (nextAnswered_ + 1) % answered_.size();
}

bool DiscoveryResponder::TakeRemoteToken(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - refilled_).count();
  refilled_ = now;
  remoteTokens_ = std::min(kRemoteAnswersPerSecond, remoteTokens_ + seconds * kRemoteAnswersPerSecond);
  if (remoteTokens_ < 1) return false;
  remoteTokens_ -= 1;
  return true;
}

}  // namespace tw
