// Reading the game's submissions back: the letters to text, the text to fields.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "persist/WorldScores.h"
#include "server/SubmissionCodec.h"

namespace tw::scores {
namespace {

TEST(SubmissionCodec, DecodesWhatTheGameEncodes) {
  for (const std::string text : {std::string("abc"), std::string(), SubmissionText("Rules", 4294967295u, 'T', "tok", "Opt"),
                                 std::string("\0\xff\x80\x01\x7f", 5)}) {
    EXPECT_EQ(DecodeSubmissionLetters(encodeSubmission(text)), text);
  }
  EXPECT_EQ(DecodeSubmissionLetters("GC2VD"), "abc");
  EXPECT_EQ(DecodeSubmissionLetters("9C2VD"), std::nullopt);  // a fill bit that is not zero
  EXPECT_EQ(DecodeSubmissionLetters("GC2VI"), std::nullopt);  // no I in the alphabet
  EXPECT_EQ(DecodeSubmissionLetters("gc2vd"), std::nullopt);
  EXPECT_EQ(DecodeSubmissionLetters("AGC2VD"), std::nullopt);  // more fill than the encoder writes
  EXPECT_EQ(DecodeSubmissionLetters(std::string(kMaxEncodedSubmission + 8, 'A')), std::nullopt);
}

TEST(SubmissionCodec, TakesOnlyWellFormedTexts) {
  std::string why;
  const auto good = ParseSubmission("type=0|name=Al|score=1234|key=T|p=XY|add=|z=0", why);
  ASSERT_TRUE(good) << why;
  EXPECT_EQ(good->name, "Al");
  EXPECT_EQ(good->score, 1234u);
  EXPECT_EQ(good->key, 'T');
  EXPECT_EQ(good->token, "XY");
  EXPECT_EQ(good->add, "");

  // Each is the good text with one thing wrong, filled to a multiple of 5 like the game's.
  auto filled = [](std::string text) { return text + std::string((5 - text.size() % 5) % 5, '0'); };
  for (const char* bad : {
           "type=1|name=Al|score=1234|key=T|p=XY|add=|z=",
           "type=0|name=A l|score=1234|key=T|p=XY|add=|z=",
           "type=0|name=Al|score=-1234|key=T|p=XY|add=|z=",
           "type=0|name=Al|score=4294967296|key=T|p=XY|add=|z=",
           "type=0|name=Al|score=01234|key=T|p=XY|add=|z=",
           "type=0|name=Al|score=12a|key=T|p=XY|add=|z=",
           "type=0|name=Al|score=1234|key=t|p=XY|add=|z=",
           "type=0|name=Al|score=1234|key=TT|p=XY|add=|z=",
           "type=0|name=Al|score=1234|key=T|p=X|Y|add=|z=",
           "type=0|name=Al|score=1234|key=T|p=XY|add=ElevenChars|z=",
           "type=0|name=Al|score=1234|key=T|p=XY|add=|z=1",
           "type=0|name=Al|score=1234|key=T|p=XY|add=|z=0|x=",
           "type=0|score=1234|name=Al|key=T|p=XY|add=|z=",
       }) {
    EXPECT_FALSE(ParseSubmission(filled(bad), why)) << bad;
  }
  EXPECT_FALSE(ParseSubmission("type=0|name=Al|score=1234|key=T|p=XY|add=|z=00", why)) << "not a multiple of 5";
}

// Enter without a name is a real entry: it goes under the options name, or a placeholder.
TEST(SubmissionCodec, AnEmptyNameTakesTheOptionsNameOrThePlaceholder) {
  std::string why;
  const auto withOptions = ParseSubmission(SubmissionText("", 1230, 'T', "XY", "Opts"), why);
  ASSERT_TRUE(withOptions) << why;
  EXPECT_EQ(withOptions->name, "Opts");
  const auto without = ParseSubmission(SubmissionText("", 1230, 'T', "XY", ""), why);
  ASSERT_TRUE(without) << why;
  EXPECT_EQ(without->name, kNamelessPlayer);
}

// Random damage to good submissions, both to the letters and to the text under them: nothing
// may crash, letters that decode must be the encoding of their text, and a text that parses
// must be exactly the game's own text for the fields read from it.
TEST(SubmissionCodec, SurvivesDamagedSubmissions) {
  std::mt19937 random(20261212);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::vector<std::string> seeds = {SubmissionText("Rules", 4321, 'T', "abcDEF123", "Opts"),
                                          SubmissionText("A", 0, 'K', "", ""),
                                          SubmissionText("ZZZZZZZZZZZZ", 4294967295u, 'Z', "t", "OptionsNam")};
  const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXY123456789";
  static constexpr char kInteresting[] = "|=019aZ <>&\xff\0-";
  const std::string interesting = std::string(kInteresting, sizeof kInteresting - 1) + alphabet;
  auto damage = [&](std::string text, const std::string& characters) {
    for (int edits = 1 + int(pick(3)); edits > 0 && !text.empty(); --edits) {
      const std::size_t at = pick(text.size());
      switch (pick(4)) {
        case 0: text[at] = characters[pick(characters.size())]; break;
        case 1: text.insert(at, 1, characters[pick(characters.size())]); break;
        case 2: text.erase(at, 1 + pick(3)); break;
        default: text.resize(at); break;
      }
    }
    return text;
  };
  int taken = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string& seed = seeds[pick(seeds.size())];
    const std::string letters = i % 2 ? damage(encodeSubmission(seed), alphabet + "IO0a")
                                      : encodeSubmission(damage(seed, interesting));
    const auto plain = DecodeSubmissionLetters(letters);
    if (!plain) continue;
    ASSERT_EQ(encodeSubmission(*plain), letters);
    std::string why;
    const auto submission = ParseSubmission(*plain, why);
    if (!submission) continue;
    ++taken;
    // A nameless entry is filed under another name; the text still had none.
    const bool nameless = plain->find("|name=|") != std::string::npos;
    ASSERT_EQ(SubmissionText(nameless ? "" : submission->name, submission->score, submission->key,
                             submission->token, submission->add),
              *plain);
  }
  EXPECT_GT(taken, 0);  // some damage leaves a good submission (a changed digit, say)
}

}  // namespace
}  // namespace tw::scores
