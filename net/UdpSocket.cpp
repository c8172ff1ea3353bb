/*
 * Owns one IPv4 datagram descriptor, closes it on destruction or move assignment, and moves leave
 * the source at -1 so only one object ever closes it. Open makes a non-blocking socket that may
 * broadcast and binds it to any local address. Because the socket is non-blocking, a caller waits
 * with WaitReadable and then drains datagrams with ReceiveFrom until it returns nullopt. The
 * interface helpers walk the system's list of IPv4 interfaces that are up.
 */
#include "net/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

UdpSocket::~UdpSocket() {
  if (fd_ >= 0) ::close(fd_);
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

UdpSocket UdpSocket::Open(std::uint16_t port, bool reuse) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return UdpSocket();
  // Wrapped at once so that each early return below closes fd through s's destructor.
  UdpSocket s(fd);
  int on = 1;
  if (reuse && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return UdpSocket();
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return UdpSocket();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return UdpSocket();
  return s;
}

std::uint16_t UdpSocket::LocalPort() const {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

bool UdpSocket::SendTo(const Ipv4Endpoint& to, std::span<const std::uint8_t> bytes) const {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = to.host;
  addr.sin_port = htons(to.port);
  // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE. The result is true only when the whole
  // datagram was accepted.
  return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                  reinterpret_cast<sockaddr*>(&addr), sizeof addr) ==
         static_cast<ssize_t>(bytes.size());
}

std::optional<std::size_t> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buf,
                                                  Ipv4Endpoint& from) const {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  for (;;) {
    // With MSG_TRUNC, n is the datagram's full length even when buf is smaller. A 1500-byte
    // datagram read into 512 bytes returns 1500 with only 512 stored, so callers must compare n
    // with buf.size().
    ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&addr), &len);
    if (n >= 0) {
      from.host = addr.sin_addr.s_addr;
      from.port = ntohs(addr.sin_port);
      return static_cast<std::size_t>(n);
    }
    // An ICMP error left on the socket by an earlier send: skip it and look again.
    if (errno == ECONNREFUSED || errno == EINTR) continue;
    // EAGAIN from the non-blocking socket, meaning nothing waits, ends up here along with every
    // other error.
    return std::nullopt;
  }
}

bool UdpSocket::WaitReadable(int timeoutMs) const {
  pollfd p{fd_, POLLIN, 0};
  // A negative timeout becomes 0, so poll checks once instead of waiting for ever. A poll error
  // also returns false.
  int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  return r > 0;
}

std::uint32_t Ipv4FromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  // The octets are taken in reading order: (192,168,1,255) yields the bytes C0 A8 01 FF in memory,
  // as sin_addr expects.
  return htonl((std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d);
}

bool IsLoopback(std::uint32_t host) { return (ntohl(host) >> 24) == 127; }

namespace {

template <typename F>
void ForEachIpv4Interface(F&& f) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    f(*i);
  }
  ::freeifaddrs(list);
}

}  // namespace

std::vector<std::uint32_t> InterfaceBroadcasts() {
  std::vector<std::uint32_t> out;
  ForEachIpv4Interface([&](const ifaddrs& i) {
    if ((i.ifa_flags & IFF_LOOPBACK) || !(i.ifa_flags & IFF_BROADCAST) || !i.ifa_broadaddr) return;
    auto b = reinterpret_cast<const sockaddr_in*>(i.ifa_broadaddr)->sin_addr.s_addr;
    // No duplicates are removed, so interfaces sharing a broadcast address each add it.
    if (b != 0) out.push_back(b);
  });
  return out;
}

bool IsLocalAddress(std::uint32_t host) {
  if (IsLoopback(host)) return true;
  bool found = false;
  ForEachIpv4Interface([&](const ifaddrs& i) {
    // Both values are in network byte order, so the raw words compare directly.
    if (reinterpret_cast<const sockaddr_in*>(i.ifa_addr)->sin_addr.s_addr == host) found = true;
  });
  return found;
}

}  // namespace tw
