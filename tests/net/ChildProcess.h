/*
 * Starts a program with posix_spawnp, its standard input and output wired to pipes, so a test can
 * write lines to it and wait for output lines by prefix; destruction stops it. ReadSome polls the
 * output pipe, splits whatever arrives on newlines into lines_ and keeps an unfinished tail in
 * partial_. WaitForLine and WaitForLines rescan every collected line before each read, so a line
 * that arrived earlier still matches. Exited and Kill share reaped_ so the child is waited for
 * only once.
 */
#pragma once
// ChildProcess: a program started with pipes on its stdin and stdout, for tests that need a
// process of their own (one to kill, one inside a network namespace).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tw::nettest {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int in[2], out[2];
    // Close-on-exec keeps the spawned program from inheriting the raw pipe ends; dup2 gives it
    // fresh copies at 0 and 1 without that flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // With pid_ at -1, Started() reports false and the destructor skips waiting.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps only the write end of the child's input and the read end of its output.
    stdin_ = in[1];
    stdout_ = out[0];
  }

  ~ChildProcess() {
    // Closing input first gives the child end-of-file, so a program reading stdin can leave on its
    // own within the wait of up to a second (100 × 10 ms).
    CloseInput();
    if (pid_ > 0) {
      // Give it a moment to leave politely, then make sure.
      for (int i = 0; i < 100 && !Exited(); ++i) ::usleep(10000);
      if (!Exited()) Kill();
    }
    if (stdout_ >= 0) ::close(stdout_);
  }

  bool Started() const { return pid_ > 0; }

  void Write(const std::string& line) {
    std::string l = line + "\n";
    [[maybe_unused]] auto n = ::write(stdin_, l.data(), l.size());
  }
  void CloseInput() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }
  void Kill() {
    if (pid_ > 0 && !Exited()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      reaped_ = true;
    }
  }

  // The first output line so far, or coming within timeout, that starts with prefix.
  std::optional<std::string> WaitForLine(const std::string& prefix,
                                         std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // Lines are never consumed, so the same line can satisfy several calls.
      for (const auto& line : lines_)
        if (line.rfind(prefix, 0) == 0) return line;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Gives up once the deadline passes, poll times out, or the pipe reports an error or end of
      // output.
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return std::nullopt;
    }
  }
  // Waits until at least count output lines start with prefix; false on time-out.
  bool WaitForLines(const std::string& prefix, std::size_t count, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::size_t n = 0;
      for (const auto& line : lines_) n += line.rfind(prefix, 0) == 0;
      if (n >= count) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  bool Exited() {
    if (reaped_) return true;
    // WNOHANG returns 0 while the child runs; once reaped, reaped_ keeps later calls from waiting
    // on the pid again.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
  }
  bool ReadSome(int timeoutMs) {
    pollfd p{stdout_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[512];
    ssize_t n = ::read(stdout_, buf, sizeof buf);
    if (n <= 0) return false;
    partial_.append(buf, static_cast<std::size_t>(n));
    // For example "ab\ncd" yields "ab" and leaves "cd" in partial_ until its newline arrives;
    // output that never ends with a newline never reaches lines_.
    for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int stdin_ = -1, stdout_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace tw::nettest
