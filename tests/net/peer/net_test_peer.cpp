// A copy of the transport in a process of its own, for tests that need one: a member to kill,
// or a member inside another network namespace. It reports every event as one line on stdout
// and takes commands as lines on stdin.
//
//   net_test_peer host   <port> <host name> <session> <player>
//   net_test_peer join   <port> <host name> <session> <player>
//   net_test_peer search <port> <host name>
//
// A joiner joins the first row of its search that carries the session name.
//
// Output: "OPEN <members> <host 0|1>", "ADD <name> <index>", "DELETE <name> <index>",
// "MSG <name> <text>", "HOST" (took over as host), "LOST", "CLOSE", "FOUND <session> <members>
// <maximum>", "END", "ERROR <text>", "STALL <seconds>" (a stall begins). Input: "send <text>"
// (to every other member), "stall <seconds>" (the main loop sleeps that long without draining
// the transport, as behind an open message box), "quit"; end of input also quits.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "net/DXPlay.h"

namespace {

void Say(const std::string& line) {
  std::cout << line << std::endl;  // flushed: the test reads line by line
}

int Run(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string mode = argv[1];
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
  const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  tw::TDXPlay play(
      [wakeFd] {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
      },
      port);
  play.TCPIPSetting.HostName = argv[3];
  play.SelectProvider(tw::TDXPlay::kTCPIPProvider);

  if (mode == "search") {
    for (const auto& s : play.SessionList())
      Say("FOUND " + s.Name + " " + std::to_string(s.Members) + " " + std::to_string(s.MaxPlayers));
    Say("END");
    return 0;
  }
  if (argc < 6) return 2;
  auto index = [&play](const tw::TDXPlayPlayer& p) {
    return std::to_string(play.Players().IndexOf(p.ID()));
  };
  play.OnAddPlayer = [&](tw::TDXPlay&, const tw::TDXPlayPlayer& p) {
    Say("ADD " + p.Name() + " " + index(p));
  };
  play.OnDeletePlayer = [&](tw::TDXPlay&, const tw::TDXPlayPlayer& p) {
    Say("DELETE " + p.Name() + " " + index(p));
  };
  play.OnMessage = [&](tw::TDXPlay&, const tw::TDXPlayPlayer& from, const void* data, int size) {
    Say("MSG " + from.Name() + " " + std::string(static_cast<const char*>(data), size));
  };
  play.OnSessionLost = [&](tw::TDXPlay&) { Say("LOST"); };
  play.OnClose = [&](tw::TDXPlay&) { Say("CLOSE"); };

  if (mode == "host") {
    play.OpenSession(true, argv[4], argv[5]);
  } else {
    const auto& list = play.SessionList();
    int row = 0;
    while (row < static_cast<int>(list.size()) && list[static_cast<std::size_t>(row)].Name != argv[4]) ++row;
    play.JoinSession(row, argv[5]);
  }
  Say("OPEN " + std::to_string(play.Players().Count()) + " " + (play.IsHost() ? "1" : "0"));

  bool wasHost = play.IsHost();
  std::string input;
  for (;;) {
    pollfd fds[2] = {{0, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    ::poll(fds, 2, 50);
    if (fds[1].revents) {
      std::uint64_t count;
      [[maybe_unused]] auto n = ::read(wakeFd, &count, sizeof count);
    }
    play.Poll();
    if (play.IsHost() && !wasHost) Say("HOST");
    wasHost = play.IsHost();
    if (fds[0].revents) {
      char buf[256];
      ssize_t n = ::read(0, buf, sizeof buf);
      if (n <= 0) break;
      input.append(buf, static_cast<std::size_t>(n));
      for (auto nl = input.find('\n'); nl != std::string::npos; nl = input.find('\n')) {
        std::string line = input.substr(0, nl);
        input.erase(0, nl + 1);
        if (line == "quit") {
          play.CloseSession();
          return 0;
        }
        if (line.rfind("stall ", 0) == 0) {
          const double seconds = std::atof(line.c_str() + 6);
          Say("STALL " + line.substr(6));
          std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
        if (line.rfind("send ", 0) == 0) {
          std::string text = line.substr(5);
          play.SendToPlayers(0, text.data(), static_cast<int>(text.size()));
        }
      }
    }
  }
  play.CloseSession();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    Say(std::string("ERROR ") + e.what());
    return 1;
  }
}
