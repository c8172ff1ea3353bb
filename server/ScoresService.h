#pragma once
// The score server's HTTP side: "/cgi/version.pl" answers the game's server check (with a
// fresh one-time token), takes its submissions and shows the world table; "/" is the game's
// home page. One log line per request goes to the options' log.
//
//   ?version&prg=Tarnwick          -> "OK|1.0|Tarnwick|<token seconds>|<token>|"
//   ?hs&prg=Tarnwick&inf=<letters> -> "OK|stored|", or 400 "ERROR|<why>|" with nothing stored
//   ?prg=Tarnwick&show&type=0      -> the best 100 scores as an HTML page
// A client over the request limit gets 429 until it has been quiet for a while.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/LogText.h"
#include "server/RateLimiter.h"
#include "server/ScoreRules.h"
#include "server/ScoreStore.h"

namespace httplib {
class Server;
}

namespace tw::scores {

struct TServiceOptions {
  char key = 'T';              // the letter submissions must carry
  int tokenSeconds = 600;      // how long a token stays good
  int requestsPerMinute = 60;  // per client address; 0: no limit
  int penaltySeconds = 300;    // how long a client over the limit is refused
  int threads = 16;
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
  // Ends Run; safe from any thread, also before Run has started.
  void Stop();

 private:
  void Route();
  // Whether this request gets its log line (refused ones are sampled); logs the count of the
  // refusals left out when their interval ends.
  bool LogRequest(bool refused);

  IScoreStore& store_;
  TServiceOptions options_;
  TRateLimiter limiter_;
  std::mutex refusalsMutex_;
  TRefusalLog refusals_{20, 60};  // refused requests: 20 lines a minute, the rest counted
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace tw::scores
