/*
 * Wires the score service into the HTTP server. Each request first passes Front on the event
 * thread, which applies the per-address rate limit, serves the home page and refuses unknown
 * paths. Only "/cgi/version.pl" falls through to Back on a worker, which reads the query and then
 * issues a token, stores a decoded submission or renders the table from the store. Log is handed
 * each request with its final status; 4xx ones go through a refusal sampler shared under a mutex.
 * The constructor fills in a clock when none was given, so every later options_.now() call may
 * assume one is set.
 */
#include "server/ScoresService.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "server/ScorePages.h"
#include "server/SubmissionCodec.h"
#include "server/TokenSource.h"

namespace tw::scores {
namespace {

constexpr int kTableRows = 100;
// Passed to CleanForLog as the bound for the request target.
constexpr std::size_t kMaxLoggedTarget = 200;

// The query's parts: "a&b=1" -> {"a", ""}, {"b", "1"}; taken as they stand (the game sends
// only letters and digits, so nothing is percent-decoded).
std::vector<std::pair<std::string_view, std::string_view>> QueryParts(std::string_view target) {
  std::vector<std::pair<std::string_view, std::string_view>> parts;
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return parts;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    const std::size_t equals = part.find('=');
    parts.emplace_back(part.substr(0, equals),
                       equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1));
    // A trailing '&' leaves query empty and ends the loop without adding an empty part; "a&&b"
    // yields {"", ""} between its two parts.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return parts;
}

// Returns the first match, so a repeated name keeps its first value. A pointer, not a view, lets a
// name with no '=' (an empty value) still count as present; the flags "version", "hs" and "show"
// rely on that.
const std::string_view* Find(const std::vector<std::pair<std::string_view, std::string_view>>& parts,
                             std::string_view name) {
  for (const auto& part : parts)
    if (part.first == name) return &part.second;
  return nullptr;
}

THttpReply Answer(int status, const std::string& text) { return THttpReply{status, "text/plain; charset=utf-8", text, {}}; }

THttpReply Page(std::string html) { return THttpReply{200, "text/html; charset=utf-8", std::move(html), {}}; }

}  // namespace

TScoresService::TScoresService(IScoreStore& store, TServiceOptions options)
    : store_(store), options_(std::move(options)), limiter_(options_.requestsPerMinute, options_.penaltySeconds) {
  // The limiter, token expiry and refusal sampling all read time through options_.now, in whole
  // seconds.
  if (!options_.now) {
    options_.now = [] {
      return std::int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
    };
  }
  THttpServerOptions http;
  // At least one worker, even when threads is zero or negative.
  http.workers = std::max(1, options_.threads);
  http.queueLength = options_.queueLength;
  http.trustedProxies = options_.trustedProxies;
  // Each connection is a descriptor: leave room for the database and the log.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
    http.connections = int(std::clamp<rlim_t>(files.rlim_cur, 128, rlim_t(http.connections) + 64) - 64);
  // The callbacks capture this; http_ is declared last, so it is destroyed before the members they
  // use.
  http_ = std::make_unique<THttpServer>(
      http, [this](const THttpRequest& request) { return Front(request); },
      [this](const THttpRequest& request) { return Back(request); },
      [this](const THttpRequest& request, int status) { Log(request, status); });
}

TScoresService::~TScoresService() { Stop(); }

int TScoresService::Bind(const std::string& host, int port) { return http_->Bind(host, port); }

bool TScoresService::Run() { return http_->Run(); }

void TScoresService::Stop() { http_->Stop(); }

std::optional<THttpReply> TScoresService::Front(const THttpRequest& request) {
  // The limit is checked before anything else, so an over-limit client costs no parsing, and it
  // covers the home page too.
  if (!limiter_.Allow(request.address, options_.now())) return Answer(429, "ERROR|too many requests|");
  // With no '?', find gives npos and substr keeps the whole target.
  const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
  if (path == "/") return Page(HomePage());
  if (path != "/cgi/version.pl") return Answer(404, "ERROR|not found|");
  // Returning nothing hands the request on to Back.
  return std::nullopt;
}

THttpReply TScoresService::Back(const THttpRequest& request) {
  try {
    const auto parts = QueryParts(request.target);
    const std::string_view* product = Find(parts, "prg");
    if (!product || *product != "Tarnwick") return Answer(404, "ERROR|unknown game|");
    const std::int64_t now = options_.now();

    // The flags are tested in this order: a query carrying both version and hs gets a token and
    // stores nothing.
    if (Find(parts, "version")) {
      const std::string token = NewToken();
      store_.IssueToken(token, now, now + options_.tokenSeconds);
      THttpReply reply = Answer(200, "OK|1.0|Tarnwick|" + std::to_string(options_.tokenSeconds) + "|" + token + "|");
      reply.headers.emplace_back("Cache-Control", "no-store");
      return reply;
    }

    if (Find(parts, "hs")) {
      const std::string_view* inf = Find(parts, "inf");
      // A missing inf is treated like undecodable letters.
      const auto plain = inf ? DecodeSubmissionLetters(*inf) : std::nullopt;
      if (!plain) return Answer(400, "ERROR|bad encoding|");
      std::string why;
      const auto submission = ParseSubmission(*plain, why);
      if (!submission) return Answer(400, "ERROR|" + why + "|");
      if (submission->key != options_.key) return Answer(400, "ERROR|bad key|");
      if (const auto impossible = ImpossibleScore(submission->score, options_.maxScore))
        return Answer(400, "ERROR|" + *impossible + "|");
      const TScoreRow row{submission->name, submission->score, submission->add, now, request.address};
      // StoreScore returns false for a token it does not accept, and the row is then not written.
      if (!store_.StoreScore(submission->token, now, row)) return Answer(400, "ERROR|bad token|");
      return Answer(200, "OK|stored|");
    }

    const std::string_view* type = Find(parts, "type");
    // Only show together with type=0 gives the table; any other query reaching here is a 400.
    if (Find(parts, "show") && type && *type == "0") return Page(TablePage(store_.Best(kTableRows)));
    return Answer(400, "ERROR|unknown request|");
  } catch (const std::exception& e) {
    if (options_.log) options_.log(std::string("error: ") + e.what());
    return Answer(500, "ERROR|server error|");
  }
}

void TScoresService::Log(const THttpRequest& request, int status) {
  if (!options_.log) return;
  // Every 4xx, including 429 and 404, counts as a refusal for sampling.
  if (!LogRequest(status >= 400 && status < 500)) return;
  options_.log(CleanForLog(request.address, 64) + " " + CleanForLog(request.method, 16) + " " +
               CleanForLog(request.target, kMaxLoggedTarget) + " " + std::to_string(status));
}

bool TScoresService::LogRequest(bool refused) {
  TRefusalLog::TVerdict verdict;
  {
    std::lock_guard lock(refusalsMutex_);
    // Only Note runs under the mutex; the summary line below is written outside it.
    verdict = refusals_.Note(options_.now(), refused);
  }
  // The count of dropped refusals goes out as its own line, before this request's line.
  if (verdict.unlogged > 0)
    options_.log(std::to_string(verdict.unlogged) + " more refused requests not logged since " +
                 std::to_string(verdict.intervalStart));
  // A request that was not refused is always logged; a refused one only when the sampler allows
  // it.
  return !refused || verdict.logThis;
}

}  // namespace tw::scores
