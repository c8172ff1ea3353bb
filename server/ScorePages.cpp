/*
 * Builds the two HTML pages as strings: Page wraps a title and body with the shared style sheet,
 * TablePage ranks and escapes the rows in the order given, and Date renders each submission time
 * as a UTC calendar day.
 */
#include "server/ScorePages.h"

#include <ctime>

namespace tw::scores {
namespace {

// The ampersands are already written as &amp; because this path is placed straight into an href
// attribute.
constexpr const char* kTablePath = "/cgi/version.pl?prg=Tarnwick&amp;show&amp;type=0";

const char* const kStyle = R"(<style>
body{margin:0;font-family:"Comic Neue","Comic Sans MS",sans-serif;color:#16324f;
background:linear-gradient(#7ec8f0 0,#2f7fbf 55%,#0d3b66 100%) fixed;min-height:100vh}
main{max-width:720px;margin:0 auto;padding:32px 16px}
h1{font-size:44px;margin:0 0 4px;color:#ffd200;text-shadow:2px 2px 0 #0d3b66}
p.lead{margin:0 0 24px;color:#fff}
a{color:#ffd200}
table{width:100%;border-collapse:collapse;background:rgba(255,255,255,.92);border-radius:10px;overflow:hidden;
box-shadow:0 6px 24px rgba(0,0,0,.25)}
th{background:#287dff;color:#fff;text-align:left;padding:10px 14px;font-size:15px}
td{padding:8px 14px;border-top:1px solid #d6e6f5;font-size:16px}
tr:nth-child(-n+4) td{font-weight:bold}
td.rank,td.score{text-align:right;font-variant-numeric:tabular-nums}
td.empty{text-align:center;color:#557}
footer{margin-top:18px;color:#dbeefa;font-size:13px}
</style>)";

// Title and body go in as they are, so any client text must be escaped by the caller first.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         title + "</title>" + kStyle + "</head>\n<body><main>\n" + body + "</main></body></html>\n";
}

// gmtime_r fills the local tm rather than a shared one; 86400 seconds renders as 1970-01-02.
std::string Date(std::int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

}  // namespace

// Each of the five characters becomes an entity, so a name such as <b> shows as text in a cell or
// attribute; every other byte passes unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HomePage() {
  return Page("Tarnwick",
              "<h1>Tarnwick</h1>\n<p class=\"lead\">An arcade fishing game: lower the hook, reel in the fish on your "
              "list before the clock runs out, and beat the anglers of the world.</p>\n"
              "<p class=\"lead\"><a href=\"" + std::string(kTablePath) + "\">The world high scores</a></p>\n");
}

std::string TablePage(const std::vector<TScoreRow>& rows) {
  std::string body = "<h1>World High Scores</h1>\n<p class=\"lead\">The best anglers of Tarnwick.</p>\n"
                     "<table>\n<tr><th>#</th><th>Name</th><th>Score</th><th>Date</th></tr>\n";
  // The rank is the position in the given rows, so equal scores still get different ranks.
  int rank = 0;
  for (const TScoreRow& row : rows) {
    body += "<tr><td class=\"rank\">" + std::to_string(++rank) + "</td><td>" + HtmlEscape(row.name) +
            "</td><td class=\"score\">" + std::to_string(row.score) + "</td><td>" + Date(row.time) + "</td></tr>\n";
  }
  // An empty table keeps one spanning row so the page never shows a bare header.
  if (rows.empty()) body += "<tr><td class=\"empty\" colspan=\"4\">No scores yet: be the first!</td></tr>\n";
  body += "</table>\n<footer><a href=\"/\">Tarnwick</a></footer>\n";
  return Page("Tarnwick - World High Scores", body);
}

}  // namespace tw::scores
