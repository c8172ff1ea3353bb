// The tarnwick-scores program itself: its log, its end on SIGTERM, and two copies sharing one
// PostgreSQL database.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>

#include "RawHttp.h"
#include "ServerFixture.h"

// The process environment, handed to posix_spawn so the spawned programs see the test's own
// variables.
extern char** environ;

namespace tw::scores {
namespace {

using test::PostgresUri;
using test::TScratchDatabase;

// The program with its stderr read line by line; killed if it outlives the test.
class TServerProcess {
 public:
  // Port 0 lets the system choose a free port. The actual port is read back from the program's
  // "listening on" log line.
  explicit TServerProcess(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {std::string(TARNWICK_BUILD_DIR) + "/tarnwick-scores", "--port", "0",
                                     "--bind", "127.0.0.1", "--key", "K"};
    argv.insert(argv.end(), options.begin(), options.end());
    int err[2];
    // O_CLOEXEC keeps the pipe out of other children. The dup2 onto descriptor 2 leaves the
    // child's stderr open across exec.
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // On a failed spawn pid_ is -1. No "listening on" line can then arrive, port_ stays -1, and
    // Serving() is false.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    stderr_ = err[0];
    // Waits up to 5 s; without a matching line, or a ":N with" in it, the port stays -1.
    if (const auto line = WaitForLine("listening on ")) {
      std::smatch m;
      if (std::regex_search(*line, m, std::regex(":([0-9]+) with"))) port_ = std::stoi(m[1]);
    }
  }
  // Kills only a program that Terminate has not already reaped.
  ~TServerProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stderr_ >= 0) ::close(stderr_);
  }

  TScoreServer Server() const { return TScoreServer("http://127.0.0.1:" + std::to_string(port_)); }
  bool Serving() const { return port_ > 0; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }

  // Sends SIGTERM and returns the exit status (-1 when it did not end within `seconds`).
  int Terminate(int seconds = 5) {
    ::kill(pid_, SIGTERM);
    // Checks every 10 ms, seconds*100 times. A death by signal N is reported as 128+N, so only a
    // clean exit gives 0.
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // Collects the log lines written just before exit, so Lines() is complete after Terminate.
        ReadAll();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::usleep(10000);
    }
    return -1;
  }

  // The first line containing text, waiting up to 5 s for it.
  std::optional<std::string> WaitForLine(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      // Scans every line read so far on each pass, so a line that arrived earlier still matches.
      for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return line;
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      ReadSome(100);
    }
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // Reads one chunk of up to 4096 bytes and splits off each complete line. A partial line waits in
  // pending_ for the rest. It returns false on timeout, end of file or error.
  bool ReadSome(int timeoutMs) {
    pollfd p{stderr_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(stderr_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, std::size_t(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
      lines_.push_back(pending_.substr(0, end));
    return true;
  }
  // Drains until 50 ms pass with nothing more, or until end of file.
  void ReadAll() {
    while (ReadSome(50)) {
    }
  }

  pid_t pid_ = -1;
  int stderr_ = -1;
  int port_ = -1;
  bool exited_ = false;
  std::string pending_;
  std::vector<std::string> lines_;
};

TEST(ServerProcess, LogsOneLinePerRequestAndEndsWithStatusZeroOnSigterm) {
  TScratchDatabase database("sqlite");
  TServerProcess server(database.Options());
  ASSERT_TRUE(server.Serving());
  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  EXPECT_TRUE(ServerCheckPassed(http.Get(server.Server().CheckAddress())));
  http.Get(server.Server().HomePage());
  // Another program name is answered 404, which the client raises as an error.
  EXPECT_THROW(http.Get(server.Server().Base() + "/cgi/version.pl?prg=Other&version"), THttpProtocolError);
  // Waiting for the 404 line makes sure all three requests are logged before SIGTERM.
  ASSERT_TRUE(server.WaitForLine("GET /cgi/version.pl?prg=Other&version 404"));
  EXPECT_EQ(server.Terminate(), 0);
  int requests = 0;
  for (const auto& line : server.Lines())
    if (line.find("127.0.0.1 GET /") != std::string::npos) ++requests;
  // The check, the home page and the 404: one log line each, all from 127.0.0.1.
  EXPECT_EQ(requests, 3);
}

TEST(ServerProcess, TwoServersOnOnePostgresDatabaseTakeEachOthersTokensOnce) {
  if (PostgresUri().empty()) GTEST_SKIP() << "no PostgreSQL: set TARNWICK_TEST_POSTGRES (scripts/test.sh does)";
  TScratchDatabase database("postgres");
  TServerProcess first(database.Options());
  ASSERT_TRUE(first.Serving());
  TServerProcess second(database.Options());
  ASSERT_TRUE(second.Serving());

  TPosixHttpSocket socket;
  TIdHTTP http(socket);
  // The token is issued by the first server, used at the second, and then refused by both. The two
  // servers therefore share token state through the database.
  const std::string token = CutToken(http.Get(first.Server().CheckAddress()));
  const std::string encoded = encodeSubmission(SubmissionText("Shared", 75, 'K', token, ""));
  EXPECT_EQ(http.Get(second.Server().SubmissionAddress(encoded)), "OK|stored|");
  EXPECT_THROW(http.Get(first.Server().SubmissionAddress(encoded)), THttpProtocolError);
  EXPECT_THROW(http.Get(second.Server().SubmissionAddress(encoded)), THttpProtocolError);
  const std::string page = http.Get(first.Server().TablePage());
  EXPECT_NE(page.find("Shared"), std::string::npos);
  EXPECT_EQ(first.Terminate(), 0);
  EXPECT_EQ(second.Terminate(), 0);
}

// Runs a program to its end (killed after `seconds`); its exit status, or -1.
int RunToEnd(std::vector<std::string> argv, int seconds) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST(ServerProcess, SlowIdleAndFloodingClientsLeaveAPoliteOneServedAndTheMemorySmall) {
  TScratchDatabase database("sqlite");
  std::vector<std::string> options = database.Options();
  // The rate limit is turned off, so the flooding connections test the server's capacity rather
  // than its refusals.
  options.insert(options.end(), {"--rate", "0"});
  TServerProcess server(options);
  ASSERT_TRUE(server.Serving());
  // 50 slow, 300 idle and 2 flooding connections for 4 s; exit 0: every polite check was
  // answered and the server stayed under 100 MB.
  EXPECT_EQ(RunToEnd({std::string(TARNWICK_BUILD_DIR) + "/scores_hostile", std::to_string(server.Port()),
                      std::to_string(server.Pid()), "50", "300", "2", "4", "100"},
                     60),
            0);
  // Gives ten seconds to end, as the hostile connections may still be closing.
  EXPECT_EQ(server.Terminate(10), 0);
}

TEST(ServerProcess, ASubmissionSentJustBeforeSigtermIsAnsweredAndStored) {
  std::vector<std::string> backends = {"sqlite"};
  if (!PostgresUri().empty()) backends.push_back("postgres");
  for (const std::string& backend : backends) {
    TScratchDatabase database(backend);
    TServerProcess server(database.Options());
    ASSERT_TRUE(server.Serving());
    // Connections trickling their heads keep the server busy with nothing it could answer.
    std::vector<int> slow;
    for (int i = 0; i < 16; ++i) {
      slow.push_back(test::ConnectFrom("127.0.0.2", server.Port()));
      test::SendAll(slow.back(), "GET /cgi/version.pl?version&prg=Tarnwick HTTP/1.1\r\nX-Slow: ");
    }
    TPosixHttpSocket socket;
    TIdHTTP http(socket);
    const std::string token = CutToken(http.Get(server.Server().CheckAddress()));
    const std::string address =
        server.Server().SubmissionAddress(encodeSubmission(SubmissionText("Last", 320, 'K', token, "")));
    const int submission = test::ConnectFrom("127.0.0.1", server.Port());
    // The submission is sent by hand, and its reply is read only after the program has exited.
    ASSERT_TRUE(test::SendAll(submission, test::Get(address.substr(server.Server().Base().size()))));
    // A status of 0 while the slow connections are still open means they did not hold up the
    // shutdown.
    EXPECT_EQ(server.Terminate(10), 0) << backend;
    EXPECT_EQ(test::BodyOf(test::ReadUntilClosed(submission)), "OK|stored|") << backend;
    ::close(submission);
    for (int fd : slow) ::close(fd);
    // A new store opened after the program is gone shows the row reached the database.
    const auto rows = database.Open()->Best(10);
    ASSERT_EQ(rows.size(), 1u) << backend;
    EXPECT_EQ(rows[0].name, "Last");
  }
}

}  // namespace
}  // namespace tw::scores
