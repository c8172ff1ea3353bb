// The score server's contract, on both back ends, spoken to by the game's own HTTP client.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RawHttp.h"
#include "ServerFixture.h"
#include "server/SubmissionCodec.h"

namespace tw::scores {
namespace {

using test::BothStores;
using test::TRunningService;

TServiceOptions Unlimited() {
  TServiceOptions options;
  options.key = 'K';
  options.requestsPerMinute = 0;
  return options;
}

// The game's two requests; returns the submission's reply, or the error status it failed with.
std::string Submit(TIdHTTP& http, const TScoreServer& server, const std::string& name, std::uint32_t score,
                   char key = 'K', const std::string* token = nullptr) {
  // Fetches a fresh check before each submission, so every call uses a token of its own unless the
  // caller passes one in.
  const std::string check = http.Get(server.CheckAddress());
  EXPECT_EQ(check.substr(0, 3), "OK|");
  // A passed-in token replaces the one just issued. This lets the forged and expired cases reuse
  // the same path.
  const std::string text = SubmissionText(name, score, key, token ? *token : CutToken(check), "Opts");
  try {
    // A refusal comes back as its status code in text, so callers can compare it with "400" just
    // like a body.
    return http.Get(server.SubmissionAddress(encodeSubmission(text)));
  } catch (const THttpProtocolError& e) {
    return std::to_string(e.code);
  }
}

TEST_P(BothStores, ACheckThenASubmissionStoresOneRowAndTheTokenWorksOnce) {
  TRunningService service(*store, Unlimited());
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  const std::string check = http.Get(service.Server().CheckAddress());
  const std::string token = CutToken(check);
  EXPECT_TRUE(ServerCheckPassed(check));
  EXPECT_GE(token.size(), 16u);

  const std::string submission =
      service.Server().SubmissionAddress(encodeSubmission(SubmissionText("Rules", 4320, 'K', token, "Opts")));
  // Sending the exact same address twice proves the token is taken on first use. The replay must
  // fail with 400 and must add no second row.
  EXPECT_EQ(http.Get(submission), "OK|stored|");
  try {
    http.Get(submission);  // the same token again
    ADD_FAILURE() << "a replayed token was taken";
  } catch (const THttpProtocolError& e) {
    EXPECT_EQ(e.code, 400);
  }

  const auto rows = store->Best(100);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Rules");
  EXPECT_EQ(rows[0].score, 4320u);
  EXPECT_EQ(rows[0].add, "Opts");
  EXPECT_EQ(rows[0].address, "127.0.0.1");
  // The stored time comes from the test's movable clock, not the wall clock.
  EXPECT_EQ(rows[0].time, service.now.load());
}

// Each case below is one reason to refuse, tried on its own. The store must still be empty after
// all of them.
TEST_P(BothStores, EveryMalformedOrUnauthorisedSubmissionStoresNothing) {
  TRunningService service(*store, Unlimited());
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  const TScoreServer server = service.Server();
  const std::string forged = "AAAAAAAAAAAAAAAAAAAA";
  struct Case {
    const char* name;
    std::function<std::string()> send;
  };
  const std::vector<Case> cases = {
      {"wrong key", [&] { return Submit(http, server, "Rules", 10, 'Q'); }},
      {"forged token", [&] { return Submit(http, server, "Rules", 10, 'K', &forged); }},
      {"name too long", [&] { return Submit(http, server, "ThirteenChars", 10); }},
      {"name with markup", [&] { return Submit(http, server, "<b>", 10); }},
      {"forged top score", [&] { return Submit(http, server, "Rules", 4294967295u); }},
      {"score above the ceiling", [&] { return Submit(http, server, "Rules", kScoreCeiling + 5); }},
      {"score no game can make", [&] { return Submit(http, server, "Rules", 1234); }},
      {"letter outside the alphabet", [&] {
         // A check is still fetched first, so the request fails on its encoding and not for lack
         // of a prior check.
         http.Get(server.CheckAddress());
         try {
           return http.Get(server.SubmissionAddress("IIIIIIII"));
         } catch (const THttpProtocolError& e) {
           return std::to_string(e.code);
         }
       }},
      {"oversized submission", [&] {
         http.Get(server.CheckAddress());
         try {
           // Eight characters past kMaxEncodedSubmission, all from the alphabet, so only the
           // length is at fault.
           return http.Get(server.SubmissionAddress(std::string(kMaxEncodedSubmission + 8, 'A')));
         } catch (const THttpProtocolError& e) {
           return std::to_string(e.code);
         }
       }},
      {"score not a number", [&] {
         const std::string token = CutToken(http.Get(server.CheckAddress()));
         const std::string text = "type=0|name=Rules|score=12a|key=K|p=" + token + "|add=|z=";
         try {
           // Pads the text with '0' to a multiple of five characters before encoding. For example,
           // a length of 52 gets 3 zeros and a length of 55 gets none. The score field "12a" is
           // then the fault being tested.
           return http.Get(server.SubmissionAddress(encodeSubmission(text + std::string((5 - text.size() % 5) % 5, '0'))));
         } catch (const THttpProtocolError& e) {
           return std::to_string(e.code);
         }
       }},
      {"expired token", [&] {
         const std::string token = CutToken(http.Get(server.CheckAddress()));
         // Moves the clock 601 s past the token's issue, so it is too old by the time Submit sends
         // it.
         service.now += 601;
         return Submit(http, server, "Rules", 10, 'K', &token);
       }},
  };
  // Every case must be answered with exactly 400, not merely with some failure.
  for (const Case& c : cases) EXPECT_EQ(c.send(), "400") << c.name;
  EXPECT_TRUE(store->Best(100).empty());
}

// What the sender sees cannot tell a blocked sender from a stored one; a nameless entry is kept.
TEST_P(BothStores, BlockedSendersAreAnsweredAsStoredAndNamelessEntriesAreKept) {
  TRunningService service(*store, Unlimited());
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  const TScoreServer server = service.Server();
  // Blocks the name before any submission, so the reply to "Cheat" is that of a blocked sender.
  ASSERT_TRUE(store->Block(TBlockKind::Name, "Cheat", 0));
  EXPECT_EQ(Submit(http, server, "Cheat", 9995), "OK|stored|");
  // An empty name is kept, not refused; it is still stored after the address block below is added.
  EXPECT_EQ(Submit(http, server, "", 120), "OK|stored|");
  ASSERT_TRUE(store->Block(TBlockKind::Address, "127.0.0.1", 0));
  EXPECT_EQ(Submit(http, server, "Fair", 50), "OK|stored|");

  const auto rows = store->Best(100);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Opts");  // the sender's options name stands in for the empty one
  EXPECT_EQ(rows[0].score, 120u);
}

TEST_P(BothStores, TheTablePageListsTheBestFirstWithNamesEscaped) {
  // The store takes any name; the page must not let one become markup.
  for (auto [name, score] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"Middle", 500}, {"<b>", 900}, {"Low", 100}, {"Tie", 500}}) {
    // Rows go straight into the store with one shared time. The page's order then depends only on
    // score and order of storing: "Middle" is stored before "Tie".
    store->IssueToken("t" + name, 0, 100);
    ASSERT_TRUE(store->StoreScore("t" + name, 1, {name, score, "", 1'800'000'000, "127.0.0.1"}));
  }
  TRunningService service(*store, Unlimited());
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  // The service starts after the rows exist and reads them from the same store.
  const std::string page = http.Get(service.Server().TablePage());
  const std::size_t top = page.find("&lt;b&gt;"), middle = page.find("Middle"), tie = page.find("Tie"),
                    low = page.find("Low");
  ASSERT_NE(top, std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_LT(top, middle);
  EXPECT_LT(middle, tie);  // equal scores: the earlier first
  EXPECT_LT(tie, low);
  // The score appears as bare cell text between tags.
  EXPECT_NE(page.find(">900<"), std::string::npos);

  const std::string home = http.Get(service.Server().HomePage());
  // Query separators in the link must be written as &amp; in the page.
  EXPECT_NE(home.find("href=\"/cgi/version.pl?prg=Tarnwick&amp;show&amp;type=0\""), std::string::npos);
}

// Eight threads, each with its own socket and client, send 25 submissions each, so 200 checks and
// 200 submissions overlap.
TEST_P(BothStores, TwoHundredSubmissionsFromEightClientsAtOnceAreAllStoredOnce) {
  TRunningService service(*store, Unlimited());
  const TScoreServer server = service.Server();
  std::vector<std::thread> clients;
  std::atomic<int> stored{0};
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      TPosixHttpSocket socket;
      TIdHTTP http(socket);
      // Names differ for every (c, i) pair. Scores c*1000 + i*5 are multiples of 5 and reach at
      // most 7120, so no entry is refused as impossible.
      for (int i = 0; i < 25; ++i)
        if (Submit(http, server, "P" + std::to_string(c) + "x" + std::to_string(i), std::uint32_t(c * 1000 + i * 5)) ==
            "OK|stored|")
          ++stored;
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(stored.load(), 200);
  const auto rows = store->Best(1000);
  std::set<std::string> names;
  for (const auto& row : rows) names.insert(row.name);
  EXPECT_EQ(rows.size(), 200u);
  // 200 distinct names show that no submission was stored twice and none was lost.
  EXPECT_EQ(names.size(), 200u);
}

TEST_P(BothStores, AClientAskingTooOftenIsRefusedForAWhile) {
  TServiceOptions options = Unlimited();
  options.requestsPerMinute = 5;
  options.penaltySeconds = 300;
  TRunningService service(*store, options);
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  auto status = [&] {
    try {
      http.Get(service.Server().CheckAddress());
      return 200;
    } catch (const THttpProtocolError& e) {
      return e.code;
    }
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status(), 200);
  // The sixth request within the minute is the first refused.
  EXPECT_EQ(status(), 429);
  // Still inside the 300 s penalty, so the fresh minute does not restore the allowance.
  service.now += 61;  // a new minute, but still refused
  EXPECT_EQ(status(), 429);
  service.now += 301;
  // By now 362 s have passed since the refusal, beyond the penalty.
  EXPECT_EQ(status(), 200);
}

TEST_P(BothStores, BehindATrustedProxyEachPlayerIsCountedAndStoredByTheirOwnAddress) {
  TServiceOptions options = Unlimited();
  options.requestsPerMinute = 2;
  options.trustedProxies = {"127.0.0.3"};
  TRunningService service(*store, options);
  const TScoreServer server = service.Server();
  auto send = [&](const std::string& address, const std::string& player) {
    return test::RawRequest(service.Port(), test::Get(address.substr(server.Base().size()), "X-Forwarded-For: " + player + "\r\n"),
                            "127.0.0.3");
  };
  const std::string check = send(server.CheckAddress(), "203.0.113.9");
  EXPECT_NE(check.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << check;
  const std::string text = SubmissionText("Proxied", 55, 'K', CutToken(test::BodyOf(check)), "");
  // The check and this submission use up the player's allowance of 2 for the minute.
  EXPECT_EQ(test::BodyOf(send(server.SubmissionAddress(encodeSubmission(text)), "203.0.113.9")), "OK|stored|");
  const auto rows = store->Best(10);
  ASSERT_EQ(rows.size(), 1u);
  // The row records the forwarded address, not the proxy's.
  EXPECT_EQ(rows[0].address, "203.0.113.9");

  // The first player has used up the minute; the next one behind the same proxy has not.
  EXPECT_EQ(test::StatusOf(send(server.CheckAddress(), "203.0.113.9")), 429);
  // A second player behind the same proxy has an allowance of its own.
  EXPECT_EQ(test::StatusOf(send(server.CheckAddress(), "198.51.100.4")), 200);
}

// Each instance is named by its back end, "sqlite" or "postgres".
INSTANTIATE_TEST_SUITE_P(Backends, BothStores, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tw::scores
