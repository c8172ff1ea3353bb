/*
 * Serves HTTP requests with libmicrohttpd, driven by an epoll loop on the thread that calls Run.
 * That thread answers each request's head through the front callback, or queues it for worker
 * threads that run back. A queued connection is suspended until a worker stores the reply, resumes
 * it and wakes the loop through an eventfd. The loop then sends that reply on the library's next
 * call. The event thread alone keeps the table of open connections, the per-address counts and the
 * in-flight count; the queue is the only state under a mutex. Stop sets a flag that Run acts on.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace tw::scores {
namespace {

using Clock = std::chrono::steady_clock;

// After Stop, requests already in the sockets' buffers are read for at least this long before
// the server may decide that nothing is left to answer.
constexpr auto kSettle = std::chrono::milliseconds(200);
// The event loop wakes at least this often to enforce the head deadline.
constexpr int kTickMilliseconds = 250;

// "127.0.0.1", "::1"; an IPv4 address reached through an IPv6 socket reads as IPv4.
std::string AddressText(const sockaddr* address) {
  // Null addresses and families other than IPv4 and IPv6 give an empty text.
  char text[INET6_ADDRSTRLEN] = "";
  if (!address) return "";
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    const in6_addr& six = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    // An IPv4-mapped IPv6 address is shown as plain IPv4 from its last 4 bytes. One client
    // therefore gets the same key in perAddress and proxies over either socket type.
    if (IN6_IS_ADDR_V4MAPPED(&six)) inet_ntop(AF_INET, &six.s6_addr[12], text, sizeof text);
    else inet_ntop(AF_INET6, &six, text, sizeof text);
  }
  return text;
}

// The address in its usual spelling, or none when the text is not an address.
std::optional<std::string> Normalised(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Longer text cannot be an address, and the limit keeps the copy small.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);
  sockaddr_in6 six{};
  sockaddr_in four{};
  if (inet_pton(AF_INET, copy.c_str(), &four.sin_addr) == 1) {
    four.sin_family = AF_INET;
    return AddressText(reinterpret_cast<const sockaddr*>(&four));
  }
  if (inet_pton(AF_INET6, copy.c_str(), &six.sin6_addr) == 1) {
    six.sin6_family = AF_INET6;
    return AddressText(reinterpret_cast<const sockaddr*>(&six));
  }
  return std::nullopt;
}

}  // namespace

// Everything one server owns. Only the queue fields are shared between threads, and they are
// guarded by queueMutex.
struct THttpServer::TImpl {
  // One request from its head to its reply.
  struct TExchange {
    THttpRequest request;
    // A worker writes the reply before MHD_resume_connection, and the event thread reads it only
    // in the Access call that follows the resume.
    std::optional<THttpReply> reply;  // written by a worker before it resumes the connection
  };
  struct TJob {
    TExchange* exchange;
    MHD_Connection* connection;
  };
  // What the event thread knows of one open connection.
  struct TConnection {
    int fd = -1;
    std::string address;
    // CutLateHeads looks only at connections in this state. Access clears it when a head arrives
    // and Completed sets it again after the reply.
    bool awaitingHead = true;  // no request of it is being answered
    bool cut = false;          // shut down for missing its deadline
    Clock::time_point since;   // opened, or its last reply sent
  };

  THttpServerOptions options;
  TFront front;
  TBack back;
  TLog log;
  // Normalised texts, so they compare equal to AddressText output.
  std::unordered_set<std::string> proxies;

  int listenFd = -1;
  int wakeFd = -1;
  // Atomic because Stop may be called on a thread other than Run's.
  std::atomic<bool> stopRequested{false};
  bool stopping = false;  // event thread only

  // Event thread only: every open connection, and how many each address has.
  std::unordered_map<MHD_Connection*, TConnection> open;
  std::unordered_map<std::string, int> perAddress;
  // Exchanges created by Access and not yet freed by Completed. The stop loop and the final flush
  // wait for it to reach zero.
  int inFlight = 0;

  std::mutex queueMutex;
  std::condition_variable queueChanged;
  std::deque<TJob> queue;
  bool queueClosed = false;
  std::vector<std::thread> workers;

  TImpl(THttpServerOptions o, TFront f, TBack b, TLog l)
      : options(std::move(o)), front(std::move(f)), back(std::move(b)), log(std::move(l)) {
    // A bad entry throws from the constructor, before any socket exists.
    for (const auto& proxy : options.trustedProxies) {
      const auto address = Normalised(proxy);
      if (!address) throw std::invalid_argument("not an IP address: " + proxy);
      proxies.insert(*address);
    }
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) throw std::runtime_error("eventfd failed");
  }
  ~TImpl() {
    if (listenFd >= 0) ::close(listenFd);
    ::close(wakeFd);
  }

  void Wake() const {
    const std::uint64_t one = 1;
    // The eventfd only needs a nonzero counter to show as readable. Run's read sets it back to
    // zero.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
  }

  // The client behind a request: the peer, unless the peer is a trusted proxy that says whom it
  // forwards for.
  std::string ClientAddress(MHD_Connection* connection, const std::string& peer) const {
    // Only a trusted peer's X-Forwarded-For is read; any other peer is the client itself.
    if (!proxies.count(peer)) return peer;
    const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
    if (!forwarded) return peer;
    std::string_view list(forwarded);
    // Walks the list from the right, the nearest hop, skipping trusted proxies. The first
    // untrusted entry is the client. If every entry is trusted, the peer stands.
    while (!list.empty()) {
      const std::size_t comma = list.rfind(',');
      const std::string_view entry = comma == std::string_view::npos ? list : list.substr(comma + 1);
      const auto address = Normalised(entry);
      if (!address) return peer;  // a malformed chain: trust nothing in it
      if (!proxies.count(*address)) return *address;
      list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
    }
    return peer;
  }

  // The path and the query arguments in the order received. The library has decoded them; the
  // game sends only letters and digits, so for its requests this is the target as sent.
  static std::string Target(MHD_Connection* connection, const char* url) {
    // The query is rebuilt from the decoded arguments: "?" before the first, "&" before the rest,
    // and a key with no value is added bare.
    std::string target = url;
    std::size_t arguments = 0;
    struct TState {
      std::string* target;
      std::size_t* arguments;
    } state{&target, &arguments};
    MHD_get_connection_values(
        connection, MHD_GET_ARGUMENT_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
          auto* s = static_cast<TState*>(cls);
          *s->target += (*s->arguments)++ == 0 ? '?' : '&';
          *s->target += key;
          if (value) *s->target += std::string("=") + value;
          return MHD_YES;
        },
        &state);
    return target;
  }

  MHD_Result Send(MHD_Connection* connection, const THttpRequest& request, const THttpReply& reply) {
    // MUST_COPY lets the reply, and the exchange holding it, be freed before the library sends the
    // bytes.
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    for (const auto& [name, value] : reply.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    // During a stop, clients are told not to reuse the connection.
    if (stopping) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    if (log) log(request, reply.status);
    return queued;
  }

  static THttpReply Plain(int status, const char* text) { return THttpReply{status, "text/plain; charset=utf-8", text, {}}; }

  MHD_Result Access(MHD_Connection* connection, const char* url, const char* method, size_t* uploadSize,
                    void** context) {
    // The library calls this again for the same request after a resume. The exchange stored in
    // *context tells the later calls from the first.
    auto* exchange = static_cast<TExchange*>(*context);
    if (exchange) {
      *uploadSize = 0;  // never kept: a request with a body was answered on its first call
      // Without a reply the request is still with a worker, and MHD_YES keeps waiting.
      return exchange->reply ? Send(connection, exchange->request, *exchange->reply) : MHD_YES;
    }
    exchange = new TExchange;
    *context = exchange;
    // Counted here and uncounted in Completed, including requests refused below.
    ++inFlight;
    const auto found = open.find(connection);
    // An unknown connection gives an empty peer, and the client address is worked out from that.
    const std::string peer = found == open.end() ? "" : found->second.address;
    // The head has arrived, so CutLateHeads leaves this connection alone until Completed.
    if (found != open.end()) found->second.awaitingHead = false;
    exchange->request.method = method;
    exchange->request.target = Target(connection, url);
    exchange->request.address = ClientAddress(connection, peer);

    const std::string_view verb(method);
    if (verb != "GET" && verb != "HEAD") return Send(connection, exchange->request, Plain(405, "ERROR|method not allowed|"));
    // Any sign of a body is refused at once with 413. The request then never reaches the library's
    // upload calls, which Access does not handle.
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) ||
        (length && std::string_view(length) != "0"))
      return Send(connection, exchange->request, Plain(413, "ERROR|a request takes no body|"));

    // A front reply is sent on the event thread and skips the queue and the workers.
    if (auto reply = front(exchange->request)) return Send(connection, exchange->request, *reply);
    {
      std::lock_guard lock(queueMutex);
      // A full or closed queue is answered 503 at once instead of suspending the connection.
      if (queueClosed || queue.size() >= options.queueLength) {
        exchange->reply = Plain(503, "ERROR|busy, try again|");
      } else {
        // Queueing and suspending happen under the lock, so no worker can take the job and resume
        // the connection before it is suspended.
        queue.push_back({exchange, connection});
        MHD_suspend_connection(connection);
        queueChanged.notify_one();
        return MHD_YES;
      }
    }
    return Send(connection, exchange->request, *exchange->reply);
  }

  // Frees the exchange and starts the next head deadline from now. A kept-alive client gets its
  // full headSeconds for the next request.
  void Completed(MHD_Connection* connection, void** context) {
    auto* exchange = static_cast<TExchange*>(*context);
    if (!exchange) return;
    delete exchange;
    *context = nullptr;
    --inFlight;
    const auto found = open.find(connection);
    if (found == open.end()) return;
    found->second.awaitingHead = true;
    found->second.since = Clock::now();
  }

  void Notify(MHD_Connection* connection, MHD_ConnectionNotificationCode code) {
    // A new connection is recorded with its descriptor and printed peer address. Its address's
    // count goes up by one.
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      TConnection entry;
      if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        entry.fd = info->connect_fd;
      if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        entry.address = AddressText(info->client_addr);
      entry.since = Clock::now();
      ++perAddress[entry.address];
      open.emplace(connection, std::move(entry));
      return;
    }
    const auto found = open.find(connection);
    if (found == open.end()) return;
    const auto count = perAddress.find(found->second.address);
    // The count is removed when it reaches zero, so perAddress holds only addresses with open
    // connections.
    if (count != perAddress.end() && --count->second <= 0) perAddress.erase(count);
    open.erase(found);
  }

  // Runs before a connection is recorded, so the count covers only connections already open. With
  // connectionsPerAddress at 4, a fifth one from the same address is refused. Trusted proxies
  // carry many clients and have no limit.
  bool Admit(const sockaddr* address) const {
    const std::string text = AddressText(address);
    if (proxies.count(text)) return true;
    const auto count = perAddress.find(text);
    return count == perAddress.end() || count->second < options.connectionsPerAddress;
  }

  // Cuts every connection that has not delivered its request's head in time. Runs on the event
  // thread between two turns of the library, so the descriptor is still the connection's own.
  void CutLateHeads() {
    // A connection waiting since before this point has missed its head deadline.
    const auto late = Clock::now() - std::chrono::seconds(options.headSeconds);
    for (auto& [connection, entry] : open) {
      if (entry.awaitingHead && !entry.cut && entry.since < late && entry.fd >= 0) {
        ::shutdown(entry.fd, SHUT_RDWR);
        entry.cut = true;
      }
    }
  }

  void Work() {
    for (;;) {
      TJob job{};
      {
        std::unique_lock lock(queueMutex);
        queueChanged.wait(lock, [this] { return queueClosed || !queue.empty(); });
        // An empty queue after the wait means the queue is closed, so the worker ends. Jobs still
        // queued are taken first.
        if (queue.empty()) return;
        job = queue.front();
        queue.pop_front();
      }
      try {
        // An exception from back becomes a 500 reply, so the suspended connection is always
        // resumed.
        job.exchange->reply = back(job.exchange->request);
      } catch (...) {
        job.exchange->reply = Plain(500, "ERROR|server error|");
      }
      MHD_resume_connection(job.connection);
      Wake();  // the library's own wake-up does not reach an outside event loop
    }
  }

  // Answers 503 to what no worker has taken yet and lets the workers end.
  void CloseQueue() {
    // Swapping under the lock empties the queue, so woken workers end once their current job is
    // done. The jobs left over are resumed with a 503 that their next Access call sends.
    std::deque<TJob> left;
    {
      std::lock_guard lock(queueMutex);
      queueClosed = true;
      left.swap(queue);
    }
    queueChanged.notify_all();
    for (const TJob& job : left) {
      job.exchange->reply = Plain(503, "ERROR|shutting down, try again|");
      MHD_resume_connection(job.connection);
    }
    Wake();
  }

  // The connections the system has already accepted for us are served like the others: a
  // client that connected before the stop may have sent a score.
  static void TakeBacklog(MHD_Daemon* daemon, int listening) {
    // Accepts until the non-blocking accept fails, which includes the point where nothing is left.
    for (;;) {
      sockaddr_storage address{};
      socklen_t length = sizeof address;
      const int fd = ::accept4(listening, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&address), length);  // closes fd on failure
    }
  }

  bool Run() {
    // Bind must have succeeded first.
    if (listenFd < 0) return false;
    // MHD_USE_EPOLL with no internal thread: this loop drives the library through MHD_run.
    // headBytes becomes the per-connection memory limit, which bounds how large a request head can
    // be.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0,
        [](void* cls, const sockaddr* address, socklen_t) -> MHD_Result {
          return static_cast<TImpl*>(cls)->Admit(address) ? MHD_YES : MHD_NO;
        },
        this,
        [](void* cls, MHD_Connection* connection, const char* url, const char* method, const char*, const char*,
           size_t* uploadSize, void** context) -> MHD_Result {
          return static_cast<TImpl*>(cls)->Access(connection, url, method, uploadSize, context);
        },
        this, MHD_OPTION_LISTEN_SOCKET, listenFd, MHD_OPTION_CONNECTION_MEMORY_LIMIT, options.headBytes,
        MHD_OPTION_CONNECTION_LIMIT, unsigned(options.connections), MHD_OPTION_CONNECTION_TIMEOUT,
        unsigned(options.idleSeconds), MHD_OPTION_NOTIFY_COMPLETED,
        static_cast<MHD_RequestCompletedCallback>(
            [](void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
              static_cast<TImpl*>(cls)->Completed(connection, context);
            }),
        this, MHD_OPTION_NOTIFY_CONNECTION,
        static_cast<MHD_NotifyConnectionCallback>(
            [](void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
              static_cast<TImpl*>(cls)->Notify(connection, code);
            }),
        this, MHD_OPTION_END);
    if (!daemon) return false;
    // The daemon now owns the listening socket, so the destructor must not close it.
    listenFd = -1;  // the daemon's now

    // The daemon's own epoll descriptor and wakeFd are watched together, so either library
    // activity or a Wake ends the wait.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = info->epoll_fd;
    epoll_ctl(poller, EPOLL_CTL_ADD, info->epoll_fd, &watch);
    watch.data.fd = wakeFd;
    epoll_ctl(poller, EPOLL_CTL_ADD, wakeFd, &watch);

    // At least one worker runs even when options.workers is zero or negative.
    for (int i = 0; i < std::max(1, options.workers); ++i) workers.emplace_back([this] { Work(); });

    Clock::time_point stopAt{};
    for (;;) {
      // Each turn runs the library, then cuts late heads, then checks for a stop, so a Stop is
      // seen within one wait.
      MHD_run(daemon);
      CutLateHeads();
      if (stopRequested && !stopping) {
        stopping = true;
        stopAt = Clock::now();
        // The daemon stops listening and hands back the socket. Connections the system has already
        // accepted are taken in and served before the socket is closed.
        const MHD_socket listening = MHD_quiesce_daemon(daemon);
        if (listening != MHD_INVALID_SOCKET) {
          TakeBacklog(daemon, listening);
          ::close(listening);
        }
      }
      if (stopping) {
        const auto waited = Clock::now() - stopAt;
        // Example: if nothing is in flight 150 ms after the stop, the loop keeps going and ends at
        // 200 ms. One slow request keeps it going until drainMilliseconds.
        if ((inFlight == 0 && waited >= kSettle) || waited >= std::chrono::milliseconds(options.drainMilliseconds))
          break;
      }
      // The wait is the library's timeout capped at 250 ms. With no timeout from the library, it
      // is the full tick.
      MHD_UNSIGNED_LONG_LONG due = kTickMilliseconds;
      if (MHD_get_timeout(daemon, &due) != MHD_YES) due = kTickMilliseconds;
      epoll_event events[2];
      const int n = epoll_wait(poller, events, 2, int(std::min<MHD_UNSIGNED_LONG_LONG>(due, kTickMilliseconds)));
      for (int e = 0; e < n; ++e) {
        // Only wakeFd needs reading here; MHD_run handles the library's events.
        if (events[e].data.fd != wakeFd) continue;
        std::uint64_t count;
        [[maybe_unused]] const ssize_t r = ::read(wakeFd, &count, sizeof count);
      }
    }

    // What is still queued is answered 503; what a worker holds is finished and sent.
    CloseQueue();
    for (auto& worker : workers) worker.join();
    workers.clear();
    // Gives the replies resumed by CloseQueue and the workers up to 500 ms to be sent.
    const auto flushUntil = Clock::now() + std::chrono::milliseconds(500);
    while (inFlight > 0 && Clock::now() < flushUntil) {
      MHD_run(daemon);
      epoll_event event;
      epoll_wait(poller, &event, 1, 10);
    }
    ::close(poller);
    MHD_stop_daemon(daemon);
    return true;
  }
};

THttpServer::THttpServer(THttpServerOptions options, TFront front, TBack back, TLog log)
    : impl_(std::make_unique<TImpl>(std::move(options), std::move(front), std::move(back), std::move(log))) {}

THttpServer::~THttpServer() = default;

// Takes only a numeric IPv4 or IPv6 host, with no name lookup. Returns the bound port, which
// reports the port the system picked when port is 0, or -1 on failure. A later Bind replaces the
// socket of an earlier one.
int THttpServer::Bind(const std::string& host, int port) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* four = reinterpret_cast<sockaddr_in*>(&storage);
  auto* six = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, host.c_str(), &four->sin_addr) == 1) {
    four->sin_family = AF_INET;
    four->sin_port = htons(std::uint16_t(port));
    length = sizeof *four;
  } else if (inet_pton(AF_INET6, host.c_str(), &six->sin6_addr) == 1) {
    six->sin6_family = AF_INET6;
    six->sin6_port = htons(std::uint16_t(port));
    length = sizeof *six;
  } else {
    return -1;
  }
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    ::close(fd);
    return -1;
  }
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  impl_->listenFd = fd;
  return ntohs(storage.ss_family == AF_INET ? four->sin_port : six->sin6_port);
}

bool THttpServer::Run() { return impl_->Run(); }

// Needs only the atomic flag and the eventfd write, so it can be called from a thread other than
// Run's.
void THttpServer::Stop() {
  impl_->stopRequested = true;
  impl_->Wake();
}

}  // namespace tw::scores
