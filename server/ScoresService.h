#pragma once
// The score server's HTTP side: "/cgi/version.pl" answers the game's server check (with a
// fresh one-time token), takes its submissions and shows the world table; "/" is the game's
// home page. One log line per request goes to the options' log.
//
//   ?version&prg=Tarnwick          -> "OK|1.0|Tarnwick|<token seconds>|<token>|"
//   ?hs&prg=Tarnwick&inf=<letters> -> "OK|stored|", or 400 "ERROR|<why>|" with nothing stored
//   ?prg=Tarnwick&show&type=0      -> the best 100 scores as an HTML page
// A client over the request limit gets 429 until it has been quiet for a while. The check's
// reply is never to be cached (every player needs a token of their own). The transport, and
// the limits that keep a slow or greedy client from taking the server down, are in HttpServer.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/LogText.h"
#include "server/HttpServer.h"
#include "server/RateLimiter.h"
#include "server/ScoreRules.h"
#include "server/ScoreStore.h"

namespace tw::scores {

struct TServiceOptions {
  char key = 'T';              // the letter submissions must carry
  int tokenSeconds = 600;      // how long a token stays good
  int requestsPerMinute = 60;  // per client address; 0: no limit
  int penaltySeconds = 300;    // how long a client over the limit is refused
  int threads = 16;                       // workers for the database calls
  std::size_t queueLength = 256;          // requests waiting for a worker; more get 503
  std::vector<std::string> trustedProxies;  // load balancers whose X-Forwarded-For is believed
  std::uint32_t maxScore = kScoreCeiling;  // submissions above it are refused
  // The clock, seconds since 1970 (tests move it).
  std::function<std::int64_t()> now;
  // Where the request log goes; none: no log.
  std::function<void(const std::string&)> log;
};

class TScoresService {
 public:
  // The store must outlive the service.
  TScoresService(IScoreStore& store, TServiceOptions options);
  ~TScoresService();
  TScoresService(const TScoresService&) = delete;
  TScoresService& operator=(const TScoresService&) = delete;

  // Binds host:port (port 0: any free one) and starts listening; returns the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when the server could not run.
  bool Run();
  // Ends Run: no new connections, the requests already received are answered (each valid
  // submission stored) within a few seconds. Safe from any thread, also before Run has started.
  void Stop();

 private:
  // Answered on the event thread: the rate limit, the home page, unknown paths.
  std::optional<THttpReply> Front(const THttpRequest& request);
  // Answered on a worker: what needs the database.
  THttpReply Back(const THttpRequest& request);
  void Log(const THttpRequest& request, int status);
  // Whether this request gets its log line (refused ones are sampled); logs the count of the
  // refusals left out when their interval ends.
  bool LogRequest(bool refused);

  IScoreStore& store_;
  TServiceOptions options_;
  TRateLimiter limiter_;
  std::mutex refusalsMutex_;
  TRefusalLog refusals_{20, 60};  // refused requests: 20 lines a minute, the rest counted
  std::unique_ptr<THttpServer> http_;
};

}  // namespace tw::scores
