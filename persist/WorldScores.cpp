/*
 * Builds a world high-score submission and the addresses it travels to. SubmissionText lays out
 * the plain fields, filled to a multiple of 5 characters. encodeSubmission turns that text into
 * kSubmissionAlphabet characters, and TScoreServer::SubmissionAddress puts the result in the
 * submission address. CutToken and ServerCheckPassed read the reply of the earlier server check,
 * whose token becomes the text's p field. The server base comes from the environment or the build
 * default, and the key letter from a build setting.
 */
#include "persist/WorldScores.h"

#include <cstdlib>

#ifndef TARNWICK_SCORE_SERVER_DEFAULT
#define TARNWICK_SCORE_SERVER_DEFAULT "http://www.tarnwick.example"
#endif
#ifndef TARNWICK_SUBMISSION_KEY
#define TARNWICK_SUBMISSION_KEY 'T'
#endif

namespace tw {

namespace {
constexpr std::string_view kScript = "/cgi/version.pl";
}

std::string encodeSubmission(std::string_view text) {
  std::string bits;
  // Room for 8 bits per character plus at most 4 filler bits.
  bits.reserve(text.size() * 8 + 4);
  for (unsigned char c : text)
    for (int bit = 7; bit >= 0; --bit) bits += char('0' + ((c >> bit) & 1));
  // The filler goes in front, so the last character's bits stay at the end. One character gives 8
  // bits, gets 2 filler bits and becomes 2 characters. "abc" gives 24 bits, gets 1 and becomes 5.
  // Text from SubmissionText always has a multiple of 5 characters, which is a multiple of 40
  // bits, so it gets no filler.
  bits.insert(0, (5 - bits.size() % 5) % 5, '0');
  std::string encoded;
  encoded.reserve(bits.size() / 5);
  for (std::size_t i = 0; i < bits.size(); i += 5) {
    int index = 0;
    // Five bits give an index from 0 to 31, which always lies inside the 32-character alphabet.
    for (std::size_t j = i; j < i + 5; ++j) index = index * 2 + (bits[j] - '0');
    encoded += kSubmissionAlphabet[std::size_t(index)];
  }
  return encoded;
}

std::string CutToken(std::string_view reply) {
  // Five times over: the text before the first "|", continuing after it.
  std::string_view field;
  // The field kept is the fifth one, so "a|b|c|d|e|f" and "a|b|c|d|e|" both give "e". Four bars or
  // fewer give an empty token.
  for (int i = 0; i < 5; ++i) {
    const std::size_t bar = reply.find('|');
    if (bar == std::string_view::npos) return {};
    field = reply.substr(0, bar);
    reply.remove_prefix(bar + 1);
  }
  return std::string(field);
}

// Only the first two characters count, so "OK|..." passes; a reply shorter than 2 characters
// fails.
bool ServerCheckPassed(std::string_view reply) { return reply.substr(0, 2) == "OK"; }

std::string WorldScoreName(std::string_view highScoreName) {
  return highScoreName.empty() ? std::string("Anonymous") : std::string(highScoreName);
}

std::string SubmissionText(std::string_view name, std::uint32_t plainScore, char key, std::string_view token,
                           std::string_view optionsName) {
  std::string text = "type=0";
  text.append("|name=").append(name);
  text.append("|score=").append(std::to_string(plainScore));
  text.append("|key=").append(1, key);
  text.append("|p=").append(token);
  text.append("|add=").append(optionsName);
  text.append("|z=");
  while (text.size() % 5 != 0) text += '0';
  return text;
}

TScoreServer::TScoreServer(std::string base) : base_(std::move(base)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

std::string TScoreServer::HomePage() const { return base_ + "/"; }
std::string TScoreServer::CheckAddress() const { return base_ + std::string(kScript) + "?version&prg=Tarnwick"; }
std::string TScoreServer::SubmissionAddress(std::string_view encoded) const {
  return base_ + std::string(kScript) + "?hs&prg=Tarnwick&inf=" + std::string(encoded);
}
std::string TScoreServer::TablePage() const { return base_ + std::string(kScript) + "?prg=Tarnwick&show&type=0"; }

TScoreServer ConfiguredScoreServer() {
  const char* chosen = std::getenv("TARNWICK_SCORE_SERVER");
  // An empty variable counts as unset and falls back to the build default.
  return TScoreServer(chosen && *chosen ? chosen : TARNWICK_SCORE_SERVER_DEFAULT);
}

char SubmissionKey() { return TARNWICK_SUBMISSION_KEY; }

}  // namespace tw
