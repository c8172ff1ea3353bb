// Reading the game's submissions back: the letters to text, the text to fields.
#include <gtest/gtest.h>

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
           "type=0|name=|score=1234|key=T|p=XY|add=|z=",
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

}  // namespace
}  // namespace tw::scores
