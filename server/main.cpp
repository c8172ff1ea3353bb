// tarnwick-scores: the world high-score server of Tarnwick.
//   tarnwick-scores --port N [--bind ADDR] [--db FILE | --postgres URI] [--key LETTER]
//                   [--rate N] [--threads N] [--trusted-proxy ADDR]...
//   tarnwick-scores admin ...   the operator's commands (server/AdminCommand.h)
// Logs one line per request to stderr. SIGTERM or SIGINT end it cleanly with status 0: no new
// connections, and the requests already received are answered within 5 s.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/AdminCommand.h"
#include "server/ScoresService.h"

namespace {

struct TArguments {
  int port = -1;
  std::string bind = "0.0.0.0";
  std::string db = "tarnwick-scores.db";
  std::string postgres;
  char key = 'T';
  int rate = 60;
  int threads = 16;
  std::vector<std::string> trustedProxies;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "tarnwick-scores: %s\n"
               "usage: tarnwick-scores --port N [--bind ADDR] [--db FILE | --postgres URI] [--key LETTER]\n"
               "                       [--rate REQUESTS_PER_MINUTE] [--threads N] [--trusted-proxy ADDR]...\n",
               why);
  std::exit(2);
}

int Number(const char* text, int low, int high, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < low || value > high) Usage(what);
  return int(value);
}

TArguments Parse(int argc, char** argv) {
  TArguments a;
  bool haveDb = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) Usage(("missing value for " + option).c_str());
    const char* value = argv[++i];
    if (option == "--port") a.port = Number(value, 0, 65535, "bad --port");
    else if (option == "--bind") a.bind = value;
    else if (option == "--db") a.db = value, haveDb = true;
    else if (option == "--postgres") a.postgres = value;
    else if (option == "--key") {
      if (value[0] < 'A' || value[0] > 'Z' || value[1]) Usage("--key takes one uppercase letter");
      a.key = value[0];
    } else if (option == "--rate") a.rate = Number(value, 0, 1000000, "bad --rate");
    else if (option == "--threads") a.threads = Number(value, 1, 256, "bad --threads");
    else if (option == "--trusted-proxy") a.trustedProxies.push_back(value);
    else Usage(("unknown option " + option).c_str());
  }
  if (a.port < 0) Usage("--port is required");
  if (haveDb && !a.postgres.empty()) Usage("--db and --postgres exclude each other");
  return a;
}

// One line at a time, with the time in front.
void Log(const std::string& line) {
  static std::mutex mutex;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "admin")
    return tw::scores::RunAdminCommand({argv + 2, argv + argc}, std::cout, std::cerr);
  const TArguments arguments = Parse(argc, argv);

  // The signals go to one waiting thread only: the request threads started below inherit the
  // mask, and the waiting thread turns a signal into an orderly stop.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // Every open connection is a descriptor, and idle ones are cheap: allow as many as we may.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    auto store = arguments.postgres.empty() ? tw::scores::OpenSqliteStore(arguments.db)
                                            : tw::scores::OpenPostgresStore(arguments.postgres, {arguments.threads});
    tw::scores::TServiceOptions options;
    options.key = arguments.key;
    options.requestsPerMinute = arguments.rate;
    options.threads = arguments.threads;
    options.trustedProxies = arguments.trustedProxies;
    options.log = Log;
    tw::scores::TScoresService service(*store, options);
    const int port = service.Bind(arguments.bind, arguments.port);
    if (port < 0) {
      Log("cannot listen on " + arguments.bind + ":" + std::to_string(arguments.port));
      return 1;
    }
    std::atomic<bool> served{false};
    std::thread waiter([&service, &served, stopSignals] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      if (!served) Log(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
      // A stop that comes before the server runs would be lost: ask until it has ended.
      while (!served) {
        service.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    Log("listening on " + arguments.bind + ":" + std::to_string(port) + " with " +
        (arguments.postgres.empty() ? "SQLite " + arguments.db : std::string("PostgreSQL")));
    const bool ok = service.Run();
    served = true;
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter if no signal came
    waiter.join();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    Log(std::string("error: ") + e.what());
    return 1;
  }
}
