// The transport under clients that misbehave: trickled and oversized heads, bodies, too many
// connections, a full queue, forwarded addresses, and a stop with requests still in hand.
#include "server/HttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "RawHttp.h"

namespace tw::scores {
namespace {

using test::BodyOf;
using test::ClosedWithin;
using test::ConnectFrom;
using test::Get;
using test::RawRequest;
using test::ReadUntilClosed;
using test::SendAll;
using test::StatusOf;

// Holds the workers until the test lets them go.
class TGate {
 public:
  // Counts this worker and wakes WaitEntered, then blocks until Open is called.
  void Enter() {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  // Waits at most 10 s; on a timeout it returns false, so the test fails its assertion instead of
  // hanging.
  bool WaitEntered(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= count; });
  }
  // open_ never goes back to false, so any later Enter passes straight through.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

// Opens the gate when the test ends, also on a failed assertion, so the server can stop.
struct TOpenAtEnd {
  TGate& gate;
  ~TOpenAtEnd() { gate.Open(); }
};

// The server on 127.0.0.1 with the test's handlers, running until the object goes.
class TServing {
 public:
  // Binding port 0 lets the system pick a free port. Run blocks on its own thread, and ran_ keeps
  // its result for Ran().
  TServing(THttpServerOptions options, THttpServer::TFront front, THttpServer::TBack back)
      : server_(std::move(options), std::move(front), std::move(back), nullptr) {
    port_ = server_.Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { ran_ = server_.Run(); });
  }
  ~TServing() { Stop(); }
  // The joinable check lets both an explicit Stop and the destructor call this without stopping
  // twice.
  void Stop() {
    if (!thread_.joinable()) return;
    server_.Stop();
    thread_.join();
  }
  int Port() const { return port_; }
  bool Ran() const { return ran_; }

 private:
  THttpServer server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> ran_{false};
};

// Returning nothing from the front handler passes every request on to the back handler.
THttpServer::TFront PassOn() {
  return [](const THttpRequest&) { return std::nullopt; };
}
// Answers with the request target as the body, so a test can tell which request got which reply.
THttpServer::TBack Echo() {
  return [](const THttpRequest& request) { return THttpReply{200, "text/plain", request.target, {}}; };
}

// The idle limit is set far above the head limit, so a connection closed within 15 s must have
// been closed by the head deadline.
TEST(HttpServer, AHeadThatTricklesOrNeverComesIsCutAtItsDeadlineWhileOthersAreServed) {
  THttpServerOptions options;
  options.headSeconds = 1;
  options.idleSeconds = 60;  // only the head's deadline may end these connections
  TServing serving(options, PassOn(), Echo());

  const int silent = ConnectFrom("127.0.0.2", serving.Port());
  const int trickling = ConnectFrom("127.0.0.3", serving.Port());
  ASSERT_GE(silent, 0);
  ASSERT_GE(trickling, 0);
  // One byte every 100 ms: each read is fresh, the whole head would take 20 s.
  std::atomic<bool> sentAll{false};
  // The head is 190 bytes, so at one byte per 100 ms it would take about 19 s, far past the 1 s
  // head limit, even though no single wait is long.
  std::thread trickle([&] {
    const std::string head = "GET /slow HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(150, 'a') + "\r\n\r\n";
    for (char c : head) {
      if (!SendAll(trickling, std::string(1, c))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sentAll = true;
  });
  // While both stalled heads are open, another connection is still answered.
  EXPECT_EQ(BodyOf(RawRequest(serving.Port(), Get("/fast"))), "/fast");
  EXPECT_TRUE(ClosedWithin(silent, 15));
  EXPECT_TRUE(ClosedWithin(trickling, 15));
  ::shutdown(trickling, SHUT_RDWR);
  trickle.join();
  EXPECT_FALSE(sentAll);
  ::close(silent);
  ::close(trickling);
}

// The first head has 1.5 million lines of at least 8 bytes each, so over 12 MB; the second is a 32
// MB line with no end. SendAll failing shows that the server closed the connection before taking
// it all.
TEST(HttpServer, AnOversizedHeadIsRefusedBeforeItIsReadWhole) {
  TServing serving(THttpServerOptions{}, PassOn(), Echo());
  const struct {
    const char* name;
    std::string head;
  } cases[] = {
      {"many short lines", "GET / HTTP/1.1\r\n" + [] {
         std::string lines;
         for (int i = 0; i < 1'500'000; ++i) lines += "X-" + std::to_string(i) + ": y\r\n";
         return lines;
       }()},
      {"one endless line", "GET / HTTP/1.1\r\nX-Long: " + std::string(32'000'000, 'a')},
  };
  for (const auto& c : cases) {
    const int fd = ConnectFrom("127.0.0.1", serving.Port());
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(SendAll(fd, c.head)) << c.name << ": the server read " << c.head.size() << " bytes of head";
    ::close(fd);
  }
  // Refusing those heads leaves the server able to answer a normal request.
  EXPECT_EQ(StatusOf(RawRequest(serving.Port(), Get("/after"))), 200);
}

// A declared body or a chunked body gets 413, and POST gets 405; the counter shows the back
// handler never ran.
TEST(HttpServer, RequestsWithABodyOrAnotherMethodAreRefusedWithoutReachingTheHandlers) {
  std::atomic<int> handled{0};
  TServing serving(THttpServerOptions{}, PassOn(), [&](const THttpRequest&) {
    ++handled;
    return THttpReply{};
  });
  const struct {
    std::string head;
    int status;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 413},
      {"GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(RawRequest(serving.Port(), c.head)), c.status) << c.head;
  EXPECT_EQ(handled.load(), 0);
}

// Address .2 is held to 2 connections. The trusted proxy .3 keeps 4 open and is still served on a
// fifth.
TEST(HttpServer, ConnectionsPerAddressAreBoundedExceptForTrustedProxies) {
  THttpServerOptions options;
  options.connectionsPerAddress = 2;
  options.trustedProxies = {"127.0.0.3"};
  TServing serving(options, PassOn(), Echo());

  std::vector<int> held;
  for (int i = 0; i < 2; ++i) held.push_back(ConnectFrom("127.0.0.2", serving.Port()));
  const int third = ConnectFrom("127.0.0.2", serving.Port());
  EXPECT_TRUE(ClosedWithin(third, 5)) << "a third connection from one address was kept";
  ::close(third);
  EXPECT_EQ(StatusOf(RawRequest(serving.Port(), Get("/"), "127.0.0.4")), 200) << "another address was refused";

  std::vector<int> proxy;
  for (int i = 0; i < 4; ++i) proxy.push_back(ConnectFrom("127.0.0.3", serving.Port()));
  EXPECT_EQ(StatusOf(RawRequest(serving.Port(), Get("/"), "127.0.0.3")), 200) << "the proxy was limited";

  for (int fd : held) ::close(fd);
  for (int fd : proxy) ::close(fd);
  // Once its connections are gone, the address may connect again (poll: the close takes a turn).
  int status = 0;
  // Tries up to 100 times, 50 ms apart, about 5 s in all, because the server notices the closed
  // connections only on a later turn of its loop.
  for (int i = 0; i < 100 && status != 200; ++i) {
    status = StatusOf(RawRequest(serving.Port(), Get("/"), "127.0.0.2"));
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 200);
}

// With one worker and a queue of one, a third request that arrives while the worker is held by the
// gate has nowhere to go.
TEST(HttpServer, AFullQueueIsAnswered503AtOnceAndTheQueuedAreServedLater) {
  THttpServerOptions options;
  options.workers = 1;
  options.queueLength = 1;
  TGate gate;
  TServing serving(options, PassOn(), [&](const THttpRequest& request) {
    gate.Enter();
    return THttpReply{200, "text/plain", request.target, {}};
  });
  TOpenAtEnd release{gate};
  const int first = ConnectFrom("127.0.0.1", serving.Port());
  ASSERT_TRUE(SendAll(first, Get("/first")));
  ASSERT_TRUE(gate.WaitEntered(1));
  // The worker is busy: of the next two, one waits in the queue and one is turned away.
  const int second = ConnectFrom("127.0.0.1", serving.Port());
  const int third = ConnectFrom("127.0.0.1", serving.Port());
  ASSERT_TRUE(SendAll(second, Get("/second")));
  ASSERT_TRUE(SendAll(third, Get("/third")));
  pollfd both[2] = {{second, POLLIN, 0}, {third, POLLIN, 0}};
  // Exactly one of the two sockets must become readable, and that one is the reply turning it
  // away; which of the two it is depends on arrival order.
  ASSERT_EQ(::poll(both, 2, 10'000), 1) << "none or both answered while the worker was busy";
  const int refused = (both[0].revents & POLLIN) ? second : third;
  const int waiting = refused == second ? third : second;
  EXPECT_EQ(StatusOf(ReadUntilClosed(refused)), 503);
  // Only after the 503 has been read is the worker let go, so the queued request is served
  // afterwards.
  gate.Open();
  EXPECT_EQ(StatusOf(ReadUntilClosed(first)), 200);
  EXPECT_EQ(StatusOf(ReadUntilClosed(waiting)), 200);
  for (int fd : {first, second, third}) ::close(fd);
}

// The front handler answers with the address the server settled on, so the back handler is never
// reached. The cases cover a header from an untrusted peer being ignored, the rightmost entry
// being used, trusted entries being skipped from the right, IPv6, and unparsable entries falling
// back to the peer.
TEST(HttpServer, TheClientAddressIsForwardedOnlyByATrustedProxy) {
  THttpServerOptions options;
  options.trustedProxies = {"127.0.0.3", "127.0.0.5"};
  TServing serving(options, [](const THttpRequest& request) {
    return std::optional<THttpReply>(THttpReply{200, "text/plain", request.address, {}});
  }, Echo());
  const struct {
    const char* peer;
    const char* forwarded;  // nullptr: no header
    const char* client;
  } cases[] = {
      {"127.0.0.2", "203.0.113.9", "127.0.0.2"},  // anyone may send the header
      {"127.0.0.3", nullptr, "127.0.0.3"},
      {"127.0.0.3", "203.0.113.9", "203.0.113.9"},
      {"127.0.0.3", "198.51.100.1, 203.0.113.9", "203.0.113.9"},  // only the proxy's own entry counts
      {"127.0.0.3", "203.0.113.9, 127.0.0.5", "203.0.113.9"},     // through two of ours
      {"127.0.0.3", "2001:db8::1", "2001:db8::1"},
      {"127.0.0.3", "somewhere", "127.0.0.3"},
      {"127.0.0.3", "203.0.113.9, junk", "127.0.0.3"},
  };
  for (const auto& c : cases) {
    const std::string header = c.forwarded ? std::string("X-Forwarded-For: ") + c.forwarded + "\r\n" : "";
    EXPECT_EQ(BodyOf(RawRequest(serving.Port(), Get("/", header), c.peer)), c.client)
        << c.peer << " forwarding " << (c.forwarded ? c.forwarded : "nothing");
  }
}

// The front handler counts requests taken in; the back handler holds the one worker at the gate.
// Received reaching 2 means the second request was read while the first was being worked on.
TEST(HttpServer, StopAnswersTheRequestsAlreadyReceivedAndAcceptsNoMore) {
  THttpServerOptions options;
  options.workers = 1;
  TGate gate;
  std::atomic<int> received{0};
  auto serving = std::make_unique<TServing>(
      options,
      [&](const THttpRequest&) {
        ++received;
        return std::nullopt;
      },
      [&](const THttpRequest& request) {
        gate.Enter();
        return THttpReply{200, "text/plain", request.target, {}};
      });
  TOpenAtEnd release{gate};
  const int port = serving->Port();
  const int working = ConnectFrom("127.0.0.1", port);
  const int queued = ConnectFrom("127.0.0.1", port);
  ASSERT_TRUE(SendAll(working, Get("/working")));
  ASSERT_TRUE(gate.WaitEntered(1));
  ASSERT_TRUE(SendAll(queued, Get("/queued")));
  // Polls for up to 10 s until the front handler has seen both requests.
  for (int i = 0; i < 1000 && received < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(received.load(), 2);

  // Stop runs on its own thread because it waits for the requests in hand, and the first of those
  // is held at the gate.
  std::thread stopper([&] { serving->Stop(); });
  // Stopping: no new connection is taken.
  bool refused = false;
  // Connects up to 100 times, 20 ms apart, until a connection is refused, which shows that
  // stopping closed the listener.
  for (int i = 0; i < 100 && !refused; ++i) {
    const int late = ConnectFrom("127.0.0.1", port);
    refused = late < 0;
    if (late >= 0) {
      ::close(late);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  EXPECT_TRUE(refused);
  // The gate opens only after new connections are refused, so both answers below come while the
  // server is stopping.
  gate.Open();
  EXPECT_EQ(BodyOf(ReadUntilClosed(working)), "/working");
  EXPECT_EQ(BodyOf(ReadUntilClosed(queued)), "/queued");
  stopper.join();
  // Run must have returned true after the stop.
  EXPECT_TRUE(serving->Ran());
  ::close(working);
  ::close(queued);
}

}  // namespace
}  // namespace tw::scores
