// Which scores a game can end with, and the tokens that go with a server check.
#include <gtest/gtest.h>

#include <set>

#include "server/ScoreRules.h"
#include "server/TokenSource.h"

namespace tw::scores {
namespace {

TEST(ScoreRules, RefusesScoresNoGameCanMake) {
  struct Case {
    std::uint32_t score;
    bool possible;
  };
  for (const Case c : std::vector<Case>{
           {0, true},
           {5, true},
           {123455, true},
           {kScoreCeiling, true},
           {kScoreCeiling + 5, false},
           {4294967295u, false},        // the forged maximum
           {4294967296u - 50, false},   // a score of -50, wrapped round
           {1234, false},               // not a multiple of 5
           {7, false},
       }) {
    EXPECT_EQ(!ImpossibleScore(c.score).has_value(), c.possible) << c.score;
  }
  EXPECT_TRUE(ImpossibleScore(1005, 1000));  // the ceiling is the operator's to lower
  EXPECT_FALSE(ImpossibleScore(1000, 1000));
}

TEST(TokenSource, TokensAreLettersAndDigitsAndNeverRepeat) {
  std::set<std::string> seen;
  std::set<char> letters;
  for (int i = 0; i < 2000; ++i) {
    const std::string token = NewToken();
    ASSERT_EQ(token.size(), kTokenLength);
    for (char c : token) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << token;
      letters.insert(c);
    }
    EXPECT_TRUE(seen.insert(token).second) << token;
  }
  EXPECT_EQ(letters.size(), 57u);  // every letter of the alphabet turns up
}

}  // namespace
}  // namespace tw::scores
