#pragma once
// The world high-score table on the score server: where it is, the two requests of a
// submission (a server check that hands out a one-time token, then the score as one encoded
// text) and the page the browser opens.
//
// The submission's plain text, with no spaces, then "0" until its length is a multiple of 5:
//   type=0|name=<name>|score=<plain decimal score>|key=<letter>|p=<token>|add=<options name>|z=
// It travels as encodeSubmission's letters and digits, so the address needs no escaping.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// Index 0..31: the letters A to Y without I and O, then the digits 1 to 9.
inline constexpr std::string_view kSubmissionAlphabet = "ABCDEFGHJKLMNPQRSTUVWXY123456789";

// The text's bits, 8 per character, most significant first, with "0" bits in front up to a
// multiple of 5, read 5 at a time as indexes into kSubmissionAlphabet. "abc" -> "GC2VD".
std::string encodeSubmission(std::string_view text);

// The token of a server check's reply: the text between its fourth and fifth "|"; empty when
// the reply has fewer than five "|".
std::string CutToken(std::string_view reply);

// True when the server check's reply says the server takes scores.
bool ServerCheckPassed(std::string_view reply);

// The name a high score goes to the world table under: the typed name, or "Anonymous" (the
// name of a cleared local table's entries) when the player pressed Enter without typing, since
// the server takes only a name of letters and digits and refuses an empty one.
std::string WorldScoreName(std::string_view highScoreName);

// The plain text of a submission, filled with "0" to a multiple of 5 characters.
std::string SubmissionText(std::string_view name, std::uint32_t plainScore, char key, std::string_view token,
                           std::string_view optionsName);

// The score server's three addresses, all on one server.
class TScoreServer {
 public:
  // base: "http://host[:port]"; a trailing "/" is dropped.
  explicit TScoreServer(std::string base);
  const std::string& Base() const { return base_; }
  // The game's home page: the server's root.
  std::string HomePage() const;
  std::string CheckAddress() const;
  std::string SubmissionAddress(std::string_view encoded) const;
  // The world table page, opened in the browser.
  std::string TablePage() const;

 private:
  std::string base_;
};

// The build's score server, or the one TARNWICK_SCORE_SERVER names when it is set.
TScoreServer ConfiguredScoreServer();

// The letter the score server expects in "key" (a build setting).
char SubmissionKey();

}  // namespace tw
