// What clients send reaches the log only as plain text, and refusals only in measure.
#include <gtest/gtest.h>

#include "server/LogText.h"

namespace tw::scores {
namespace {

TEST(LogText, EscapesEverythingATerminalOrALineToolCouldTakeForControl) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{
           {"/cgi/version.pl?version&prg=Tarnwick", "/cgi/version.pl?version&prg=Tarnwick"},
           {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
           {std::string("\x1b[31m\x9b" "2J\x7f"), "\\x1b[31m\\x9b2J\\x7f"},
           {"\xc3\xa9\xff", "\\xc3\\xa9\\xff"},
           {"back\\x41slash", "back\\x5cx41slash"},  // a real backslash cannot pass for an escape
           {std::string("\0z", 2), "\\x00z"},
       }) {
    EXPECT_EQ(CleanForLog(c.in), c.out) << c.out;
  }
  EXPECT_EQ(CleanForLog("abcdef", 4), "abcd...");
  EXPECT_EQ(CleanForLog("abcd", 4), "abcd");
}

TEST(LogText, RefusalsAreLoggedAFewAMinuteAndTheRestCounted) {
  TRefusalLog log(3, 60);
  int lines = 0;
  for (int i = 0; i < 1000; ++i) {
    const auto verdict = log.Note(100 + i / 100, true);
    lines += verdict.logThis;
    EXPECT_EQ(verdict.unlogged, 0u);
  }
  EXPECT_EQ(lines, 3);
  EXPECT_FALSE(log.Note(150, false).logThis);  // a served request is not counted
  const auto next = log.Note(160, true);       // a new minute: the count of the last one
  EXPECT_TRUE(next.logThis);
  EXPECT_EQ(next.unlogged, 997u);
  EXPECT_EQ(next.intervalStart, 100);
  EXPECT_EQ(log.Note(161, false).unlogged, 0u);
}

}  // namespace
}  // namespace tw::scores
