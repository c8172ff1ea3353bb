#pragma once
// Writing what clients send into the log safely, and not too much of it.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::scores {

// text made safe for a terminal and for line-based tools: control characters, DEL, bytes
// 0x80-0xFF (a lone 0x9B is a terminal escape) and the backslash itself written as \xNN;
// cut after `limit` bytes of text, marked "...".
std::string CleanForLog(std::string_view text, std::size_t limit = 200);

// Refused requests (bad input, over the rate limit) are logged a few per interval, and the rest
// counted: a flood cannot fill the disk, and the operator still sees how much was refused.
// Not thread-safe on its own: the caller holds a lock.
class TRefusalLog {
 public:
  TRefusalLog(int linesPerInterval, int intervalSeconds)
      : linesPerInterval_(linesPerInterval), intervalSeconds_(intervalSeconds) {}

  struct TVerdict {
    bool logThis = false;          // give this refusal its own line
    std::uint64_t unlogged = 0;    // refusals of the interval that just ended without a line
    std::int64_t intervalStart = 0;
  };
  // Counts a request at `now` (seconds), refused or not, and says what to log.
  TVerdict Note(std::int64_t now, bool refused);

 private:
  const int linesPerInterval_;
  const int intervalSeconds_;
  std::int64_t intervalStart_ = 0;
  int logged_ = 0;
  std::uint64_t unlogged_ = 0;
};

}  // namespace tw::scores
