// The HTTP client against real sockets on loopback: what it sends, which replies it reads and
// which it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "persist/HttpClient.h"
#include "persist/PosixHttpSocket.h"

namespace tw {
namespace {

using test::TLoopbackServer;
using Steps = std::vector<TLoopbackServer::TStep>;

const std::string kOkHello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// The server records each request head byte for byte, so this checks the order and spelling of
// every header. The server listens on a port the system picks, never 80, so Host must carry
// ":port".
TEST(HttpClient, SendsTheFixedHeadersInOrderAndHostWithItsPort) {
  TLoopbackServer server(Steps{{kOkHello}});
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  EXPECT_EQ(http.Get(server.Base() + "/cgi/version.pl?version&prg=Tarnwick"), "hello");
  // The ASSERT stops the test before Requests()[0] is indexed if no request arrived.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET /cgi/version.pl?version&prg=Tarnwick HTTP/1.1\r\n"
            "Content-Type: text/html\r\n"
            "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"
            "Accept: text/html, */*\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "\r\n");
}

// BuildGetRequest needs no socket. With the default port, Host is the bare name, and the cookie
// line comes after User-Agent, just before the empty line.
TEST(HttpClient, HostOnPort80HasNoPortAndTheCookieGoesLast) {
  TUrl url = ParseUrl("http://scores.example/x?y");
  EXPECT_EQ(BuildGetRequest(url, "a=1; b=2"),
            "GET /x?y HTTP/1.1\r\n"
            "Content-Type: text/html\r\n"
            "Host: scores.example\r\n"
            "Accept: text/html, */*\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "Cookie: a=1; b=2\r\n"
            "\r\n");
}

TEST(HttpClient, SplitsAddresses) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* target;
  };
  for (const Case& c : std::vector<Case>{
           {"http://a.example", "a.example", 80, "/"},
           {"a.example:8080/p?q=1", "a.example", 8080, "/p?q=1"},
           {"HTTP://a.example?x", "a.example", 80, "/?x"},
           {"http://127.0.0.1:65535/", "127.0.0.1", 65535, "/"},
       }) {
    const TUrl url = ParseUrl(c.url);
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.target, c.target) << c.url;
  }
  // Refused: any scheme other than http, an empty host, port 0 or above 65535, a space in the host
  // or target, and a CR LF that would start a new header line.
  for (const char* bad : {"https://a.example/", "ftp://a.example/", "http://:80/", "http://a.example:0/",
                          "http://a.example:70000/", "http://a b/", "http://a.example/x y", "http://a.example/\r\nX: 1"}) {
    EXPECT_THROW(ParseUrl(bad), THttpError) << bad;
  }
}

// The first reply sets a cookie with attributes. Only its name=value pair must come back on the
// second request, and both requests must use one connection.
TEST(HttpClient, SendsACookieBackOnTheSameKeptConnection) {
  TLoopbackServer good(Steps{
      {"HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/; HttpOnly\r\nContent-Length: 2\r\n\r\nOK"},
      {kOkHello},
  });
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  EXPECT_EQ(http.Get(good.Base() + "/one"), "OK");
  EXPECT_EQ(http.Get(good.Base() + "/two"), "hello");
  const auto requests = good.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(requests[1].find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\nCookie: session=abc\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(good.Connections(), 1);
}

TEST(HttpClient, ReadsSizedChunkedAndCloseDelimitedBodies) {
  struct Case {
    const char* name;
    TLoopbackServer::TStep step;
    std::string body;
  };
  // Chunk sizes are hex, extensions and the trailer after the last chunk are skipped, and 4+9
  // bytes give "OK|1|2|3|TOK|". An HTTP/1.0 reply without a length is read until the server
  // closes. 204 and 304 have no body even with Content-Length 99, and the interim 100 reply is
  // skipped.
  const std::vector<Case> cases = {
      {"sized", {kOkHello}, "hello"},
      {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "4;ext=1\r\nOK|1\r\n9\r\n|2|3|TOK|\r\n0\r\nTrailer: x\r\n\r\n"}, "OK|1|2|3|TOK|"},
      {"closed", {"HTTP/1.0 200 OK\r\n\r\nuntil the end", true}, "until the end"},
      {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, ""},
      {"not modified", {"HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n"}, ""},
      {"after 100", {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK"}, "OK"},
  };
  for (const Case& c : cases) {
    TLoopbackServer server(Steps{c.step});
    TPosixHttpSocket socket;
    TIdHTTP http(socket);
    EXPECT_EQ(http.Get(server.Base() + "/"), c.body) << c.name;
  }
}

// A THttpProtocolError is caught first, so it must carry the case's code; any other THttpError is
// accepted only for cases marked 0.
TEST(HttpClient, EveryOtherStatusAndEveryBrokenReplyFails) {
  struct Case {
    const char* name;
    std::string reply;
    int code;  // 0: not a status failure
  };
  // One byte over kMaxReplyBody, used both as a declared length and as a body read until close.
  const std::string big(kMaxReplyBody + 1, 'x');
  // The 17 hex digits of "chunk too large" exceed any 64-bit size. "chunks too large" must fail on
  // the total of two chunks of 0x80000 and 0x80001 bytes, 0x100001 in all.
  const std::vector<Case> cases = {
      {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 3\r\n\r\nbye", 302},
      {"unauthorised", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", 401},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", 404},
      {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", 500},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n", 0},
      {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 0},
      {"body too large", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big, 0},
      {"close-delimited too large", "HTTP/1.0 200 OK\r\n\r\n" + big, 0},
      {"chunk too large", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF\r\n", 0},
      {"chunks too large", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000\r\n" +
                               std::string(0x80000, 'a') + "\r\n80001\r\n" + std::string(0x80001, 'b') +
                               "\r\n0\r\n\r\n", 0},
      {"folded header", "HTTP/1.1 200 OK\r\nA: x\r\n y\r\nContent-Length: 0\r\n\r\n", 0},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 0},
      {"line too long", "HTTP/1.1 200 OK\r\nX: " + std::string(kMaxReplyLine, 'y') + "\r\n\r\n", 0},
      {"too many headers", "HTTP/1.1 200 OK\r\n" + [] {
         std::string many;
         // Writes kMaxReplyHeaders + 1 header lines, one more than the limit.
         for (std::size_t i = 0; i <= kMaxReplyHeaders; ++i) many += "X: 1\r\n";
         return many;
       }() + "\r\n", 0},
  };
  for (const Case& c : cases) {
    // Each reply is followed by a close, so a client that waits for more bytes sees the end of the
    // stream instead of hanging.
    TLoopbackServer server(Steps{{c.reply, true}});
    TPosixHttpSocket socket;
    TIdHTTP http(socket);
    try {
      http.Get(server.Base() + "/");
      // Reached only if Get returned normally, which no case allows.
      ADD_FAILURE() << c.name << " succeeded";
    } catch (const THttpProtocolError& e) {
      EXPECT_EQ(e.code, c.code) << c.name;
      // A 404 also carries the reply's body, "gone", as its text.
      if (c.code == 404) {
        EXPECT_EQ(e.text, "gone");
      }
    } catch (const THttpError&) {
      EXPECT_EQ(c.code, 0) << c.name;
    }
  }
}

TEST(HttpClient, EveryRequestEndsWithinItsTimeLimitInAll) {
  // However the server stalls, a request fails with a time-out once its limit has run out, and
  // not much later: a kept connection that stayed silent is not tried again, and a second try
  // after the server closed a kept connection gets what is left of the time, not a fresh limit.
  // The cases run side by side, each against its own server.
  using std::chrono::milliseconds;
  constexpr milliseconds kLimit{2000};
  // The head is 40 bytes and the body 200, so 240 bytes at 20 ms each take about 4.8 s. The limit
  // must cover the whole request, not each 20 ms gap between bytes.
  const std::string trickled = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + std::string(200, 'x');
  struct Case {
    const char* name;
    Steps steps;      // with kept, the first step answers a request made before the one timed
    bool kept;
    int connections;  // that the server accepted in all
  };
  // In the last case, the kept connection closes without a reply 1.3 s into the timed request. The
  // client then connects again and gets only the remaining 0.7 s, for 2 s in all.
  const std::vector<Case> cases = {
      {"silent", {{"", false, true}}, false, 1},
      {"trickled, 5 s in all", {{trickled, true, false, 20}}, false, 1},
      {"silent on a kept connection", {{kOkHello}, {"", false, true}}, true, 1},
      {"a kept connection closed late, then silent", {{kOkHello}, {"", true, false, 0, 1300}, {"", false, true}}, true, 2},
  };
  // The four cases run on their own threads, so the test takes about one limit instead of four.
  std::vector<std::thread> runs;
  for (const Case& c : cases) {
    // c is captured by reference; this is sound because every thread is joined before cases goes
    // out of scope.
    runs.emplace_back([&c, kLimit] {
      TLoopbackServer server(c.steps);
      TPosixHttpSocket socket;
      TIdHTTP http(socket, kLimit);
      if (c.kept) {
        EXPECT_EQ(http.Get(server.Base() + "/first"), "hello") << c.name;
      }
      const auto start = std::chrono::steady_clock::now();
      EXPECT_THROW(http.Get(server.Base() + "/timed"), THttpTimeout) << c.name;
      const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
      // Each wait ends at the deadline, never before; a second limit would take 3.3 s or more.
      EXPECT_GE(took, kLimit) << c.name;
      // 1.5 × 2 s = 3 s, less than the 3.3 s that a fresh limit after the 1.3 s close would need.
      EXPECT_LT(took, kLimit * 3 / 2) << c.name;
      // A silent kept connection is not tried again, so it stays at 1; the one closed by the
      // server is tried once more, giving 2.
      EXPECT_EQ(server.Connections(), c.connections) << c.name;
    });
  }
  // Joining here keeps cases alive for as long as any thread reads it.
  for (std::thread& run : runs) run.join();
}

TEST(HttpClient, NoServerFailsAndHttpsIsRefusedBeforeConnecting) {
  std::uint16_t freePort;
  { freePort = TLoopbackServer(Steps{}).Port(); }  // listened once, closed now
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  EXPECT_THROW(http.Get("http://127.0.0.1:" + std::to_string(freePort) + "/"), THttpError);
  // An https address is refused while the URL is parsed, before any connection is tried.
  EXPECT_THROW(http.Get("https://127.0.0.1/"), THttpError);
}

TEST(HttpClient, AKeptConnectionTheServerDroppedIsOpenedAfresh) {
  // The server closes after the first reply without saying so; the second request finds the
  // connection dead before a byte of reply and tries once on a new one.
  TLoopbackServer server(Steps{{kOkHello, true}, {kOkHello}});
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  EXPECT_EQ(http.Get(server.Base() + "/a"), "hello");
  EXPECT_EQ(http.Get(server.Base() + "/b"), "hello");
  EXPECT_EQ(server.Connections(), 2);
}

}  // namespace
}  // namespace tw
