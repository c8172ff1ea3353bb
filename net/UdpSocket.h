#pragma once
// UdpSocket: a non-blocking IPv4 UDP socket for session discovery, and the local addresses a
// search needs. Closed when destroyed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

struct Ipv4Endpoint {
  std::uint32_t host = 0;  // network byte order, as in sockaddr_in
  std::uint16_t port = 0;  // host byte order
};

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens a socket bound to any address at port (0 = ephemeral), allowed to broadcast; with
  // reuse, other sockets may bind the same port. Returns an invalid socket on failure.
  static UdpSocket Open(std::uint16_t port, bool reuse);

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The bound port, or 0.
  std::uint16_t LocalPort() const;
  // Sends one datagram; false when the system refused it.
  bool SendTo(const Ipv4Endpoint& to, std::span<const std::uint8_t> bytes) const;
  // Receives one waiting datagram into buf (truncated ones are reported by their full size);
  // nullopt when none waits.
  std::optional<std::size_t> ReceiveFrom(std::span<std::uint8_t> buf, Ipv4Endpoint& from) const;
  // Waits up to timeoutMs for a datagram; false on time-out.
  bool WaitReadable(int timeoutMs) const;

 private:
  explicit UdpSocket(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Address helpers, in network byte order.
std::uint32_t Ipv4FromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
bool IsLoopback(std::uint32_t host);
// The broadcast address of every IPv4 interface that is up and can broadcast (loopback excluded).
std::vector<std::uint32_t> InterfaceBroadcasts();
// True when host is one of this machine's addresses (loopback included).
bool IsLocalAddress(std::uint32_t host);

}  // namespace tw
