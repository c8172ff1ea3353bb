// The diagnostics line and its levels.
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace tw {
namespace {

TEST(Log, OneLineOfTimeAreaAndText) {
  std::vector<std::string> lines;
  // Only errors are enabled, and each written line is collected.
  const TLog log(TLogLevel::Error, [&](const std::string& line) { lines.push_back(line); });
  log.Error("config", "Can't save /x/Config.cfg:\nNo space left on device");
  ASSERT_EQ(lines.size(), 1u);
  // The newline inside the message comes out as a space, so each entry is one line: a time with
  // milliseconds, the area, a colon, then the text.
  EXPECT_THAT(lines[0], testing::MatchesRegex(
                            "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9][0-9][0-9] config: "
                            "Can't save /x/Config.cfg: No space left on device"));
}

TEST(Log, QuietByDefaultMoreWithTheNamedLevel) {
  struct Case {
    const char* setting;  // TARNWICK_LOG; null when unset
    int lines;            // of one error, one info and one debug line
  };
  // An unset, empty or unknown name leaves errors only. "off" writes nothing, "info" adds info and
  // "debug" adds everything.
  const Case cases[] = {{nullptr, 1}, {"", 1}, {"nonsense", 1}, {"off", 0}, {"info", 2}, {"debug", 3}};
  for (const Case& c : cases) {
    int written = 0;
    const TLog log(TLog::LevelNamed(c.setting ? c.setting : ""), [&](const std::string&) { ++written; });
    log.Error("box", "Session Lost!");
    log.Info("display", "video driver x11");
    log.Debug("net", "peer 2 joined");
    EXPECT_EQ(written, c.lines) << (c.setting ? c.setting : "unset");
  }
  int written = 0;
  // A default-constructed log has even errors disabled.
  TLog silent;
  silent.Error("box", "nobody hears this");
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(silent.Enabled(TLogLevel::Error));
}

}  // namespace
}  // namespace tw
