// The world high scores' texts: the encoding, the submission's plain text, the token and the
// server's addresses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "persist/WorldScores.h"

namespace tw {
namespace {

TEST(WorldScores, EncodesFiveBitsPerLetterWithZerosInFront) {
  EXPECT_EQ(encodeSubmission("abc"), "GC2VD");
  EXPECT_EQ(encodeSubmission(""), "");
  // Five bytes are exactly eight letters; 0x00 and 0xFF reach both ends of the alphabet.
  EXPECT_EQ(encodeSubmission(std::string(5, '\0')), "AAAAAAAA");
  EXPECT_EQ(encodeSubmission(std::string(5, '\xff')), "99999999");
}

TEST(WorldScores, TheSubmissionTextIsFilledToAMultipleOfFive) {
  // A 2-letter name, a 4-digit score, a 2-letter token and no options name: 44 characters,
  // one "0" after "|z=", 72 letters encoded.
  const std::string text = SubmissionText("Al", 1234, 'T', "XY", "");
  EXPECT_EQ(text, "type=0|name=Al|score=1234|key=T|p=XY|add=|z=0");
  EXPECT_EQ(text.size(), 45u);
  EXPECT_EQ(encodeSubmission(text).size(), 72u);
  // The score goes out as a plain unsigned number, zero and the top of the range included.
  EXPECT_EQ(SubmissionText("A", 0, 'K', "", "Opt"), "type=0|name=A|score=0|key=K|p=|add=Opt|z=0000");
  EXPECT_EQ(SubmissionText("A", 4294967295u, 'K', "t", "").find("|score=4294967295|"), 13u);
}

TEST(WorldScores, TheTokenIsTheFifthFieldOfTheCheck) {
  struct Case {
    const char* reply;
    const char* token;
    bool passed;
  };
  for (const Case& c : std::vector<Case>{
           {"OK|1.0|Tarnwick|600|TOKEN|", "TOKEN", true},
           {"OK|1.0|Tarnwick|600|TOKEN|more|fields", "TOKEN", true},
           {"OK|1.0|Tarnwick|600|TOKEN", "", true},  // no "|" after the token
           {"OK||||", "", true},
           {"OK", "", true},
           {"NO|1|2|3|TOKEN|", "TOKEN", false},
           {"", "", false},
           {"O", "", false},
       }) {
    EXPECT_EQ(CutToken(c.reply), c.token) << c.reply;
    EXPECT_EQ(ServerCheckPassed(c.reply), c.passed) << c.reply;
  }
}

TEST(WorldScores, AllThreeAddressesAreOnOneServerWhichTheEnvironmentMayName) {
  const TScoreServer server("http://127.0.0.1:8080/");
  EXPECT_EQ(server.HomePage(), "http://127.0.0.1:8080/");
  EXPECT_EQ(server.CheckAddress(), "http://127.0.0.1:8080/cgi/version.pl?version&prg=Tarnwick");
  EXPECT_EQ(server.SubmissionAddress("GC2VD"), "http://127.0.0.1:8080/cgi/version.pl?hs&prg=Tarnwick&inf=GC2VD");
  EXPECT_EQ(server.TablePage(), "http://127.0.0.1:8080/cgi/version.pl?prg=Tarnwick&show&type=0");

  const char* before = ::getenv("TARNWICK_SCORE_SERVER");
  const std::string saved = before ? before : "";
  ::setenv("TARNWICK_SCORE_SERVER", "http://scores.test:9", 1);
  EXPECT_EQ(ConfiguredScoreServer().HomePage(), "http://scores.test:9/");
  ::unsetenv("TARNWICK_SCORE_SERVER");
  EXPECT_NE(ConfiguredScoreServer().Base(), "http://scores.test:9");
  if (before) ::setenv("TARNWICK_SCORE_SERVER", saved.c_str(), 1);
  EXPECT_TRUE(SubmissionKey() >= 'A' && SubmissionKey() <= 'Z');
}

}  // namespace
}  // namespace tw
