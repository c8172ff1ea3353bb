// The operator's commands on both back ends: in-process for the details, and once through the
// real program the way an operator types them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <sstream>

#include "ServerFixture.h"
#include "server/AdminCommand.h"

namespace tw::scores {
namespace {

using test::BothStores;

// Exit status and captured output of one operator command.
struct TAdminRun {
  int status;
  std::string out, err;
};

// Runs with a fixed current time, so the timestamps in listings and blocks are the same on every
// run.
TAdminRun Admin(IScoreStore& store, const std::vector<std::string>& words) {
  std::ostringstream out, err;
  const int status = RunAdminOnStore(store, words, 1'800'000'000, out, err);
  return {status, out.str(), err.str()};
}

TEST_P(BothStores, TheOperatorListsDeletesBlocksAndUnblocks) {
  store->IssueToken("a", 0, 2'000'000'000);
  store->IssueToken("b", 0, 2'000'000'000);
  ASSERT_TRUE(store->StoreScore("a", 1, {"Ann", 500, "Opts", 1'800'000'000, "203.0.113.5"}));
  ASSERT_TRUE(store->StoreScore("b", 1, {"Bob", 700, "", 1'800'000'060, "203.0.113.6"}));
  // Latest returns the newest first, and Bob was stored 60 seconds after Ann, so index 1 is Ann.
  const std::int64_t annId = store->Latest(2)[1].id;

  const TAdminRun list = Admin(*store, {"list"});
  EXPECT_EQ(list.status, 0);
  // Each listing line holds id, time, address, score, name and options, separated by tabs.
  const std::string annLine =
      std::to_string(annId) + "\t2027-01-15T08:00:00Z\t203.0.113.5\t500\tAnn\tOpts\n";
  EXPECT_NE(list.out.find(annLine), std::string::npos) << list.out;
  EXPECT_LT(list.out.find("Bob"), list.out.find("Ann"));  // newest first
  // "list 1" shows only the newest entry, which is Bob's.
  EXPECT_EQ(Admin(*store, {"list", "1"}).out.find("Ann"), std::string::npos);

  EXPECT_EQ(Admin(*store, {"delete", std::to_string(annId)}).status, 0);
  // Deleting an id that no longer exists exits with 1, not the usage status 2.
  EXPECT_EQ(Admin(*store, {"delete", std::to_string(annId)}).status, 1);  // gone already
  ASSERT_EQ(store->Best(10).size(), 1u);

  EXPECT_EQ(Admin(*store, {"block", "address", "203.0.113.9"}).status, 0);
  EXPECT_EQ(Admin(*store, {"block", "name", "Cheat"}).status, 0);
  // Blocking the same name twice exits with 1.
  EXPECT_EQ(Admin(*store, {"block", "name", "Cheat"}).status, 1);
  EXPECT_EQ(Admin(*store, {"blocks"}).out,
            "address\t203.0.113.9\t2027-01-15T08:00:00Z\nname\tCheat\t2027-01-15T08:00:00Z\n");
  store->IssueToken("c", 0, 2'000'000'000);
  // The score from the blocked address is reported as stored, yet Best still lists only one entry.
  EXPECT_TRUE(store->StoreScore("c", 1, {"Eve", 900, "", 1, "203.0.113.9"}));
  EXPECT_EQ(store->Best(10).size(), 1u);
  EXPECT_EQ(Admin(*store, {"unblock", "address", "203.0.113.9"}).status, 0);
  EXPECT_EQ(Admin(*store, {"unblock", "address", "203.0.113.9"}).status, 1);
  EXPECT_EQ(Admin(*store, {"blocks"}).out, "name\tCheat\t2027-01-15T08:00:00Z\n");
}

// Each mistake must exit with 2 and print "usage:" to stderr. The cases cover a typo, an
// out-of-range or non-numeric count, a wrong kind, extra words, a name with a control character
// and an empty address.
TEST_P(BothStores, TheOperatorsMistakesAreUsageErrorsThatChangeNothing) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {},
           {"lsit"},
           {"list", "many"},
           {"list", "0"},
           {"delete"},
           {"delete", "12x"},
           {"delete", "-3"},
           {"block", "name"},
           {"block", "person", "Ann"},
           {"block", "name", "Ann", "Bob"},
           {"block", "name", std::string("A\x1b[2J", 5)},
           {"block", "address", ""},
       }) {
    const TAdminRun run = Admin(*store, words);
    EXPECT_EQ(run.status, 2) << (words.empty() ? "" : words[0]);
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
  }
  // None of the refused block commands may have added a block.
  EXPECT_TRUE(store->Blocks().empty());
}

// The program's own command line, with the same database options as the server.
TEST_P(BothStores, TheProgramRunsTheOperatorsCommands) {
  store->IssueToken("a", 0, 2'000'000'000);
  ASSERT_TRUE(store->StoreScore("a", 1, {"Ann", 500, "", 1'800'000'000, "203.0.113.5"}));
  // Builds a shell command from the fixture's database options, each in single quotes, and merges
  // stderr into stdout so usage text is captured as well.
  auto run = [&](const std::string& command) {
    std::string line = std::string(TARNWICK_BUILD_DIR) + "/tarnwick-scores admin";
    for (const std::string& option : database->Options()) line += " '" + option + "'";
    line += " " + command + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    // A program that does not exit normally gives status -1.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
  };
  const auto list = run("list 5");
  EXPECT_EQ(list.first, 0);
  EXPECT_NE(list.second.find("\t203.0.113.5\t500\tAnn\t"), std::string::npos) << list.second;
  EXPECT_EQ(run("block name Ann").first, 0);
  // An unknown command exits with 2, the same as a usage error in process.
  EXPECT_EQ(run("frobnicate").first, 2);
  // The block made by the separate program shows up through the test's store, so both used the
  // same database.
  ASSERT_EQ(store->Blocks().size(), 1u);
  EXPECT_EQ(store->Blocks()[0].value, "Ann");
}

TEST(AdminCommand, AMissingSqliteFileIsNotCreated) {
  const std::string path = (std::filesystem::temp_directory_path() / "tarnwick-no-such.db").string();
  std::ostringstream out, err;
  // Status 1, and the path still does not exist afterwards.
  EXPECT_EQ(RunAdminCommand({"--db", path, "list"}, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tw::scores
