/*
 * Escapes client bytes for the log and rations refusal lines; Note rolls the interval over before
 * it counts, so a verdict reports the previous interval's silent refusals.
 */
#include "server/LogText.h"

namespace tw::scores {

std::string CleanForLog(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string clean;
  clean.reserve(std::min(text.size(), limit) + 3);
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
      clean += "\\x";
      clean += kHex[byte >> 4];
      clean += kHex[byte & 15];
    } else {
      clean += char(byte);
    }
  }
  if (text.size() > limit) clean += "...";
  return clean;
}

TRefusalLog::TVerdict TRefusalLog::Note(std::int64_t now, bool refused) {
  TVerdict verdict;
  // A clock that steps back also starts a fresh interval; with 3 lines per interval, a fourth and
  // a fifth refusal are only counted, and the next interval's first verdict reports unlogged 2.
  if (now - intervalStart_ >= intervalSeconds_ || now < intervalStart_) {
    verdict.unlogged = unlogged_;
    verdict.intervalStart = intervalStart_;
    intervalStart_ = now;
    logged_ = 0;
    unlogged_ = 0;
  }
  if (!refused) return verdict;
  if (logged_ < linesPerInterval_) {
    ++logged_;
    verdict.logThis = true;
  } else {
    ++unlogged_;
  }
  return verdict;
}

}  // namespace tw::scores
