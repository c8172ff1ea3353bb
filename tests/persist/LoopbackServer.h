#pragma once
// A scripted HTTP server on 127.0.0.1 for the client's tests: it records every request as
// received and answers each with the next reply of its script, byte for byte. It serves one
// connection at a time, as the game's client uses one; once it has gone silent it still
// accepts (and counts) new connections, but answers none of them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tw::test {

class TLoopbackServer {
 public:
  struct TStep {
    std::string reply;   // sent as it stands
    bool close = false;  // close the connection after the reply
    bool silent = false; // never answer (the connection stays open)
    int trickleMs = 0;   // > 0: the reply goes a byte at a time, this far apart
    int delayMs = 0;     // the wait before the reply (or before closing, with no reply)
  };

  explicit TLoopbackServer(std::vector<TStep> steps) : steps_(std::move(steps)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TLoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int Connections() const { return connections_; }

 private:
  bool Readable(int fd) const {
    pollfd p{fd, POLLIN, 0};
    while (!stop_)
      if (::poll(&p, 1, 20) > 0) return true;
    return false;
  }

  // Keeps fd and every later connection open without a word until the server stops.
  void HoldSilent(int fd) {
    std::vector<int> held{fd};
    while (Readable(listener_)) {
      const int next = ::accept(listener_, nullptr, nullptr);
      if (next < 0) continue;
      ++connections_;
      held.push_back(next);
    }
    for (int f : held) ::close(f);
  }

  void Serve() {
    std::size_t next = 0;
    while (!stop_) {
      if (!Readable(listener_)) return;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      std::string pending;
      bool open = true;
      while (open && !stop_) {
        // One request: everything up to the empty line (a GET has no body).
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
          char buffer[4096];
          if (!Readable(fd)) break;
          const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          pending.append(buffer, std::size_t(n));
        }
        if (end == std::string::npos) break;
        {
          std::lock_guard lock(mutex_);
          requests_.push_back(pending.substr(0, end + 4));
        }
        pending.erase(0, end + 4);
        const TStep step = next < steps_.size() ? steps_[next++] : TStep{"HTTP/1.1 500 No More\r\n\r\n", true};
        if (step.silent) {
          HoldSilent(fd);
          return;
        }
        for (int waited = 0; waited < step.delayMs && !stop_; waited += 10) ::usleep(10000);
        if (step.trickleMs > 0) {
          for (std::size_t i = 0; i < step.reply.size() && !stop_; ++i) {
            if (::send(fd, step.reply.data() + i, 1, MSG_NOSIGNAL) != 1) break;
            ::usleep(useconds_t(step.trickleMs) * 1000);
          }
        } else {
          ::send(fd, step.reply.data(), step.reply.size(), MSG_NOSIGNAL);
        }
        open = !step.close;
      }
      ::close(fd);
    }
  }

  std::vector<TStep> steps_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace tw::test
