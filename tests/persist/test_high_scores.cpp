/*
 * Tests the ten-entry high score table: which scores get in, where placeHighScore puts them and
 * what falls off the end, how long names may be, and what clearing does. It also checks that a
 * cleared table goes through SaveConfig and LoadConfig unchanged. The helpers Table, Plain and
 * Names build a table from plain numbers and read it back as vectors, so each case compares whole
 * tables.
 */
#include "persist/HighScores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "persist/ConfigFile.h"

namespace tw {
namespace {

// A table with the given plain scores, best first; entry i is named "P<i>".
THighScoreTable Table(const std::vector<std::uint32_t>& plain) {
  THighScoreTable table;
  // Runs over every entry of the table, so plain must hold at least as many numbers; at() throws
  // on a shorter list.
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i].Name.Assign("P" + std::to_string(i + 1));
    table[i].Score = TMaskedScore::FromPlain(plain.at(i));
  }
  return table;
}

std::vector<std::uint32_t> Plain(const THighScoreTable& table) {
  std::vector<std::uint32_t> scores;
  for (const auto& e : table) scores.push_back(e.Score.Plain());
  return scores;
}

std::vector<std::string> Names(const THighScoreTable& table) {
  std::vector<std::string> names;
  for (const auto& e : table) names.push_back(e.Name.Str());
  return names;
}

// Ten scores, best first; the last entry is 100, which is the bar a score must beat.
const std::vector<std::uint32_t> kDefaults = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

// Only the last entry changes from case to case. A score gets in only if it is strictly greater,
// compared as unsigned: 0x80000000 counts as 2147483648 and beats 100.
TEST(HighScoresTest, QualifiesOnlyAboveTheLastEntryComparedUnsigned) {
  struct Case {
    std::uint32_t score;
    std::uint32_t last;
    bool qualifies;
  } cases[] = {
      {100, 100, false},
      {101, 100, true},
      {0, 0, false},
      {0x80000000u, 100, true},        // past 2^31: large, not negative
      {100, 0x80000000u, false},
      {0xFFFFFFFFu, 0xFFFFFFFEu, true},
  };
  for (const auto& c : cases) {
    auto plain = kDefaults;
    plain.back() = c.last;
    EXPECT_EQ(qualifiesForTable(Table(plain), TMaskedScore::FromPlain(c.score)), c.qualifies)
        << c.score << " against " << c.last;
  }
}

TEST(HighScoresTest, APenaltyOnAnEmptyScoreDoesNotQualify) {
  // A -50 catch before any fish leaves 0, which stays below every entry of the table.
  TMaskedScore score;
  // Subtracting from a zero score stays at 0 instead of wrapping to a number near 2^32.
  score.Add(-50);
  EXPECT_EQ(score.Plain(), 0u);
  EXPECT_FALSE(qualifiesForTable(Table(kDefaults), score));
  auto table = Table(kDefaults);
  table.back().Score = TMaskedScore::FromPlain(0);
  EXPECT_FALSE(qualifiesForTable(table, score)) << "equal to the last entry is not enough";
}

// In "equal goes below equals", 700 goes in after the two 700s already at places 5 and 6, so it
// lands at place 7, and the old last entry, 300, drops out.
TEST(HighScoresTest, PlacementMovesLowerEntriesDownAndDropsTheLast) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> before;
    std::uint32_t score;
    std::size_t place;
    std::vector<std::uint32_t> after;
  } cases[] = {
      {"one above the last", kDefaults, 101, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}},
      {"above the best", kDefaults, 5000, 1, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {"equal goes below equals",
       {1000, 900, 800, 750, 700, 700, 600, 500, 400, 300},
       700,
       7,
       {1000, 900, 800, 750, 700, 700, 700, 600, 500, 400}},
      {"a score past 2^31 counts as large", kDefaults, 0x80000001u, 1,
       {0x80000001u, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
  };
  for (const auto& c : cases) {
    auto table = Table(c.before);
    const TMaskedScore score = TMaskedScore::FromPlain(c.score);
    EXPECT_EQ(placeHighScore(table, "NEW", score), c.place) << c.what;
    EXPECT_EQ(Plain(table), c.after) << c.what;
    // The score goes in as held, not re-masked or unmasked.
    EXPECT_EQ(table[c.place - 1].Score.Raw(), score.Raw()) << c.what;
    EXPECT_EQ(table[c.place - 1].Name, "NEW") << c.what;
  }
}

TEST(HighScoresTest, EntriesKeepTheirNamesAsTheyMoveDown) {
  auto table = Table(kDefaults);
  // 650 falls below 700 (place 4) and above 600, so it takes place 5; P10 drops out.
  ASSERT_EQ(placeHighScore(table, "Zed", TMaskedScore::FromPlain(650)), 5u);
  EXPECT_EQ(Names(table), (std::vector<std::string>{"P1", "P2", "P3", "P4", "Zed", "P5", "P6", "P7", "P8", "P9"}));
}

TEST(HighScoresTest, AScoreThatDoesNotQualifyLeavesTheTableAlone) {
  auto table = Table(kDefaults);
  const auto before = table;
  // A return of 0 means nothing was placed; 100 only equals the last entry.
  EXPECT_EQ(placeHighScore(table, "Late", TMaskedScore::FromPlain(100)), 0u);
  EXPECT_EQ(table, before);
}

TEST(HighScoresTest, NamesAreKeptToTwelveCharacters) {
  auto table = Table(kDefaults);
  placeHighScore(table, "ABCDEFGHIJKL", TMaskedScore::FromPlain(2000));
  EXPECT_EQ(table[0].Name, "ABCDEFGHIJKL");
  // A 14-character name keeps only its first 12 characters.
  placeHighScore(table, "ABCDEFGHIJKLMN", TMaskedScore::FromPlain(3000));
  EXPECT_EQ(table[0].Name, "ABCDEFGHIJKL");
}

TEST(HighScoresTest, ClearGivesAnonymousFromTenThousandDownAndAllAfterASave) {
  test::TTempFolder folder;
  TConfigRecord config = DefaultConfigRecord();
  // The table is changed first, so clearing has to overwrite real entries and not just leave the
  // defaults as they were.
  placeHighScore(config.highScores, "Someone", TMaskedScore::FromPlain(123456));

  clearHighScores(config.highScores);
  // The cleared scores run from 10000 down to 1000 in steps of 1000.
  const std::vector<std::uint32_t> cleared = {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000};
  EXPECT_EQ(Plain(config.highScores), cleared);
  EXPECT_EQ(Names(config.highScores), std::vector<std::string>(10, "Anonymous"));

  // The cleared table is what the next save stores and the next start reads.
  SaveConfig(config, folder.Path());
  // The callback fails the test if loading reports anything; defaultsUsed false shows the saved
  // file was read.
  const auto loaded = LoadConfig(folder.Path(), [](const std::string&) { FAIL() << "no message expected"; });
  EXPECT_FALSE(loaded.defaultsUsed);
  EXPECT_EQ(loaded.record.highScores, config.highScores);
}

}  // namespace
}  // namespace tw
