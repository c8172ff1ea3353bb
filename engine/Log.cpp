/*
 * Turns log calls into finished lines for a sink. Write drops any level the log does not enable,
 * stamps local time to the millisecond, adds the area and flattens line breaks. ToStderr pairs the
 * level that LevelNamed reads with a sink that writes to stderr.
 */
#include "engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tw {

TLog TLog::ToStderr(const char* value) {
  return TLog(LevelNamed(value ? value : ""), [](const std::string& line) {
    // One call per line, so lines from the transport's thread never interleave mid-line.
    std::fprintf(stderr, "%s\n", line.c_str());
  });
}

TLogLevel TLog::LevelNamed(std::string_view value) {
  if (value == "off") return TLogLevel::Off;
  if (value == "info") return TLogLevel::Info;
  if (value == "debug") return TLogLevel::Debug;
  return TLogLevel::Error;
}

void TLog::Write(TLogLevel level, std::string_view area, std::string_view text) const {
  if (!Enabled(level)) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds within the current second: a time ending in 31.207 s gives 207, which the
  // format pads to three digits.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(ms));
  std::string line(stamp);
  line += ' ';
  line += area;
  line += ": ";
  // One event, one line.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  sink_(line);
}

}  // namespace tw
