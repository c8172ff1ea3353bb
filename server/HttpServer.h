#pragma once
// The score server's HTTP transport, built to stay up on the open Internet.
//
// One event thread (the caller of Run) owns every connection through libmicrohttpd in its
// external epoll mode, so a slow, idle or greedy client costs a socket and a few kilobytes, never
// a thread. A request whose answer needs the database is suspended and handed to a small pool of
// workers through a bounded queue; a full queue is answered 503 at once. The limits:
//   - a request's head (request line and headers) must be complete within headSeconds of the
//     connection opening or of the previous reply on it, however slowly it trickles;
//   - the head may take at most headBytes; more is answered 431 and the connection closed;
//   - a request with a body (GET and HEAD only are served) is answered 413 without reading it;
//   - at most connectionsPerAddress connections from one address, connections in all.
// A peer listed in trustedProxies is a load balancer: it is exempt from the per-address
// connection limit, and the client address of its requests is taken from X-Forwarded-For (the
// rightmost entry that is not itself a trusted proxy).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::scores {

struct THttpRequest {
  std::string method;
  std::string target;   // path and query as received, e.g. "/cgi/version.pl?version&prg=Tarnwick"
  std::string address;  // the client: the socket peer, or the forwarded address from a trusted proxy
};

struct THttpReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct THttpServerOptions {
  int workers = 16;                 // threads for the answers that wait on the database
  std::size_t queueLength = 256;    // requests waiting for a worker; more are answered 503
  int headSeconds = 5;              // to deliver a request's line and headers
  int idleSeconds = 10;             // of silence while a reply is sent
  std::size_t headBytes = 8192;     // the request line and headers together
  int connections = 4096;           // open at once, in all
  int connectionsPerAddress = 32;   // open at once from one address
  int drainMilliseconds = 4000;     // after Stop, for the requests already received
  std::vector<std::string> trustedProxies;
};

class THttpServer {
 public:
  // Runs on the event thread: a reply to send at once, or none to hand the request to a worker.
  using TFront = std::function<std::optional<THttpReply>(const THttpRequest&)>;
  // Runs on a worker; may block.
  using TBack = std::function<THttpReply(const THttpRequest&)>;
  // Called once per answered request, on the event thread.
  using TLog = std::function<void(const THttpRequest&, int status)>;

  THttpServer(THttpServerOptions options, TFront front, TBack back, TLog log);
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // Binds host:port (port 0: any free one) and listens; returns the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop, then stops accepting, answers what was received (at most
  // drainMilliseconds, then 503 for what is still queued), waits for the workers and returns;
  // false when the server could not run.
  bool Run();
  // Ends Run; safe from any thread, also before Run has started.
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace tw::scores
