#include "server/ScoresService.h"

#include <httplib.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "server/ScorePages.h"
#include "server/SubmissionCodec.h"
#include "server/TokenSource.h"

namespace tw::scores {
namespace {

constexpr int kTableRows = 100;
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
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return parts;
}

const std::string_view* Find(const std::vector<std::pair<std::string_view, std::string_view>>& parts,
                             std::string_view name) {
  for (const auto& part : parts)
    if (part.first == name) return &part.second;
  return nullptr;
}

void Answer(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

TScoresService::TScoresService(IScoreStore& store, TServiceOptions options)
    : store_(store),
      options_(std::move(options)),
      limiter_(options_.requestsPerMinute, options_.penaltySeconds),
      http_(std::make_unique<httplib::Server>()) {
  if (!options_.now) {
    options_.now = [] {
      return std::int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
    };
  }
  const int threads = std::max(1, options_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
  // Requests are a line and a few headers: nothing large is read, nobody is waited for long.
  http_->set_payload_max_length(1024);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_max_count(100);
  http_->set_keep_alive_timeout(2);
  // A reply goes out in several writes; without this each waits for the client's delayed ACK.
  http_->set_tcp_nodelay(true);
  Route();
}

TScoresService::~TScoresService() { Stop(); }

int TScoresService::Bind(const std::string& host, int port) {
  if (port == 0) return http_->bind_to_any_port(host);
  return http_->bind_to_port(host, port) ? port : -1;
}

bool TScoresService::Run() { return http_->listen_after_bind(); }

void TScoresService::Stop() { http_->stop(); }

void TScoresService::Route() {
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (limiter_.Allow(request.remote_addr, options_.now())) return httplib::Server::HandlerResponse::Unhandled;
    Answer(response, 429, "ERROR|too many requests|");
    return httplib::Server::HandlerResponse::Handled;
  });

  http_->Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(HomePage(), "text/html; charset=utf-8");
  });

  http_->Get("/cgi/version.pl", [this](const httplib::Request& request, httplib::Response& response) {
    const auto parts = QueryParts(request.target);
    const std::string_view* product = Find(parts, "prg");
    if (!product || *product != "Tarnwick") return Answer(response, 404, "ERROR|unknown game|");
    const std::int64_t now = options_.now();

    if (Find(parts, "version")) {
      const std::string token = NewToken();
      store_.IssueToken(token, now, now + options_.tokenSeconds);
      return Answer(response, 200, "OK|1.0|Tarnwick|" + std::to_string(options_.tokenSeconds) + "|" + token + "|");
    }

    if (Find(parts, "hs")) {
      const std::string_view* inf = Find(parts, "inf");
      const auto plain = inf ? DecodeSubmissionLetters(*inf) : std::nullopt;
      if (!plain) return Answer(response, 400, "ERROR|bad encoding|");
      std::string why;
      const auto submission = ParseSubmission(*plain, why);
      if (!submission) return Answer(response, 400, "ERROR|" + why + "|");
      if (submission->key != options_.key) return Answer(response, 400, "ERROR|bad key|");
      if (const auto impossible = ImpossibleScore(submission->score, options_.maxScore))
        return Answer(response, 400, "ERROR|" + *impossible + "|");
      const TScoreRow row{submission->name, submission->score, submission->add, now, request.remote_addr};
      if (!store_.StoreScore(submission->token, now, row)) return Answer(response, 400, "ERROR|bad token|");
      return Answer(response, 200, "OK|stored|");
    }

    const std::string_view* type = Find(parts, "type");
    if (Find(parts, "show") && type && *type == "0") {
      response.set_content(TablePage(store_.Best(kTableRows)), "text/html; charset=utf-8");
      return;
    }
    Answer(response, 400, "ERROR|unknown request|");
  });

  http_->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
    std::string why = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    if (options_.log) options_.log("error: " + why);
    Answer(response, 500, "ERROR|server error|");
  });

  http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (!options_.log) return;
    if (!LogRequest(response.status >= 400 && response.status < 500)) return;
    options_.log(CleanForLog(request.remote_addr, 64) + " " + CleanForLog(request.method, 16) + " " +
                 CleanForLog(request.target, kMaxLoggedTarget) + " " + std::to_string(response.status));
  });
}

bool TScoresService::LogRequest(bool refused) {
  TRefusalLog::TVerdict verdict;
  {
    std::lock_guard lock(refusalsMutex_);
    verdict = refusals_.Note(options_.now(), refused);
  }
  if (verdict.unlogged > 0)
    options_.log(std::to_string(verdict.unlogged) + " more refused requests not logged since " +
                 std::to_string(verdict.intervalStart));
  return !refused || verdict.logThis;
}

}  // namespace tw::scores
