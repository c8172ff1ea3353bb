/*
 * Exercises the score compiler, which turns a text score into an XmModule. Pitch words become MIDI
 * numbers, and channel lines fill pattern rows with notes, key-offs, drums and transposed phrases.
 * Declared instruments are synthesised, and any mistake raises a ScoreError naming its line.
 * Pattern cells are read back row-major: row r of channel c sits at index r times channels plus c.
 */
#include "tools/xmwriter/ScoreCompiler.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::xm {
namespace {

TEST(ScoreCompiler, ReadsPitchWords) {
  const struct {
    const char* word;
    int midi;
  } cases[] = {
      {"c4", 60}, {"a4", 69}, {"f#3", 54}, {"bb2", 46}, {"b3", 59}, {"eb5", 75}, {"cb4", 59}, {"c0", 12},
      {"g9", 127}, {"b", -1}, {"c", -1}, {"h4", -1}, {"c10", -1}, {"c-1", -1}, {"c+4", -1}, {"C4", -1}, {"bb", -1},
  };
  // Words are lowercase, with an optional # or b and an octave 0 to 9, where c0 is 12 and c4 is
  // 60. A flat may cross the octave, so cb4 is 59. A missing octave, uppercase, h, signs and
  // two-digit octaves give -1.
  for (const auto& c : cases) EXPECT_EQ(parsePitch(c.word), c.midi) << c.word;
}

// A two-channel score small enough to check cell by cell.
const char* kSmall = R"(
title Test Tune
tempo 100
speed 4
bar 4
channels 2
instrument lead flute
instrument thump kick
drum K thump c4 40
def up c4:1 e4 g4 c5
pattern one 2
  1 lead v32 : c4:2 ~ | r:1 e4@50 f#4:2 |
  2 -        : K:4 |
  2 lead     : up+2 |
end
pattern two 1
  1 lead : r:4 |
  2 -    : r:2 K |
end
order one two
order one
restart 2
)";

TEST(ScoreCompiler, WritesNotesRestsAndDrumsIntoTheirRows) {
  // Bars in kSmall hold 4 rows, so pattern one, declared as 2 bars, has 8 rows.
  const XmModule m = compileScore(kSmall);
  EXPECT_EQ(m.name, "Test Tune");
  EXPECT_EQ(m.bpm, 100);
  EXPECT_EQ(m.speed, 4);
  EXPECT_EQ(m.channels, 2);
  // Both order lines append: "one two", then "one", gives pattern indices 0, 1, 0.
  EXPECT_EQ(m.order, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(m.restartPosition, 2);
  ASSERT_EQ(m.patterns.size(), 2u);
  XmPattern one = m.patterns[0];
  ASSERT_EQ(one.rows, 8);
  const auto cell = [&](int row, int ch) { return one.at(row, ch, 2); };
  // Channel 1: c4 at the line volume, held; key-off; e4 at its own volume; f#4 for two rows.
  EXPECT_EQ(cell(0, 0).note, 49);
  EXPECT_EQ(cell(0, 0).instrument, 1);
  // The volume column stores 0x10 plus the level, so v32 becomes 0x30.
  EXPECT_EQ(cell(0, 0).volume, 0x10 + 32);
  // The held c4 leaves rows 1 to 3 empty, and the second row of f#4:2 leaves row 7 empty.
  for (int row : {1, 2, 3, 7}) EXPECT_TRUE(cell(row, 0).empty()) << "row " << row;
  // r:1 at row 4 writes a key-off because channel 1 plays a melodic instrument.
  EXPECT_EQ(cell(4, 0).note, kNoteOff);
  EXPECT_EQ(cell(5, 0).note, 53);
  EXPECT_EQ(cell(5, 0).volume, 0x10 + 50);
  EXPECT_EQ(cell(6, 0).note, 55);
  EXPECT_EQ(cell(6, 0).volume, 0x10 + 32);
  // Channel 2: the drum at its own volume, then the phrase a tone up on the second line.
  EXPECT_EQ(cell(0, 1).note, 49);
  EXPECT_EQ(cell(0, 1).instrument, 2);
  // The drum K carries its own volume 40 and instrument 2, thump, the second one declared.
  EXPECT_EQ(cell(0, 1).volume, 0x10 + 40);
  for (int i = 0; i < 4; ++i) {
    // Channel 2's second line continues at row 4, after K:4. Phrase up raised 2 semitones gives
    // MIDI 62, 66, 69 and 74, which are notes 51, 55, 58 and 63.
    EXPECT_EQ(cell(4 + i, 1).note, (std::vector<int>{51, 55, 58, 63})[size_t(i)]);
    EXPECT_EQ(cell(4 + i, 1).volume, 0) << "no line volume: the sample's own";
  }
  // A leading rest releases a melodic channel but leaves a drum channel alone.
  const XmPattern& two = m.patterns[1];
  // Index 0 is row 0 channel 1 and index 1 is row 0 channel 2. Index 5 is row 2 channel 2, where K
  // follows the two-row rest.
  EXPECT_EQ(two.cells[0].note, kNoteOff);
  EXPECT_TRUE(two.cells[1].empty());
  EXPECT_EQ(two.cells[2 * 2 + 1].note, 49);
}

TEST(ScoreCompiler, SynthesisesEachDeclaredInstrument) {
  const XmModule m = compileScore(kSmall);
  ASSERT_EQ(m.instruments.size(), 2u);
  EXPECT_EQ(m.instruments[0].name, "lead");
  // The flute has a loop and a sustain point; the kick has neither a loop nor envelope points.
  EXPECT_GT(m.instruments[0].sample.loopLength, 0u) << "the flute sustains on a loop";
  EXPECT_GE(m.instruments[0].volumeEnvelope.sustainPoint, 0) << "melodic notes release on key-off";
  EXPECT_EQ(m.instruments[1].sample.loopLength, 0u);
  EXPECT_TRUE(m.instruments[1].volumeEnvelope.points.empty());
}

TEST(ScoreCompiler, ReportsMistakesAtTheirLine) {
  const std::string head = "bar 4\nchannels 2\ninstrument lead pluck\n";  // three lines
  // With bar 4, pattern p 1 has 4 rows and p 2 has 8. So c4:3 stops mid-bar, and p 65 would need
  // 260 rows. A fault inside a phrase is reported on the line that uses it, not the def line.
  const struct {
    const char* body;
    int line;
    const char* says;
  } cases[] = {
      {"pattern p 1\n1 lead : c4:3 |\nend\norder p", 5, "does not end a bar"},
      {"pattern p 2\n1 lead : c4:4 |\nend\norder p", 6, "fills 4 of the pattern's 8 rows"},
      {"pattern p 1\n1 lead : c4:8\nend\norder p", 5, "runs past the end"},
      {"pattern p 1\n1 oboe : c4:4\nend\norder p", 5, "unknown instrument"},
      {"pattern p 1\n1 lead : tune\nend\norder p", 5, "unknown phrase"},
      {"def loop loop\npattern p 1\n1 lead : loop\nend\norder p", 6, "nested too deeply"},
      {"def hi c4:4\npattern p 1\n1 lead : hi+60\nend\norder p", 6, "outside the playable range"},
      {"pattern p 1\n1 - : c4:4\nend\norder p", 5, "needs an instrument"},
      {"pattern p 1\n1 lead : K:4\nend\norder p", 5, "unknown drum key"},
      {"pattern p 1\n3 lead : c4:4\nend\norder p", 5, "channel must be"},
      {"pattern p 1\n1 lead : c4:0\nend\norder p", 5, "duration must be"},
      {"pattern p 1\n1 lead : 4c\nend\norder p", 5, "not a note"},
      {"pattern p 1\n1 lead : x4\nend\norder p", 5, "unknown phrase"},
      {"pattern p 65\nend", 4, "at most 256 rows"},
      {"pattern p 1\n1 lead : c4:4\nend\norder p q", 7, "unknown pattern \"q\""},
      {"pattern p 1\n1 lead : c4:4", 5, "not closed"},
      {"instrument pad2 pad env=0:0,0:64\n", 4, "start at 0 and rise"},
      {"instrument x theremin\n", 4, "unknown instrument kind"},
      {"tempo fast\n", 4, "tempo must be"},
  };
  for (const auto& c : cases) {
    try {
      // A score that compiles counts as a failure. Otherwise the message must hold both the "line
      // N:" prefix and the expected phrase.
      compileScore(head + c.body);
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const ScoreError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("line " + std::to_string(c.line) + ":"), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST(ScoreCompiler, RefusesAScoreWithoutOrder) {
  // A pattern alone, with no order line, is refused.
  EXPECT_THROW(compileScore("pattern p 1\nend\n"), ScoreError);
}

}  // namespace
}  // namespace tw::xm
