/*
 * Turns the game's letter encoding back into text and splits that text into a TSubmission.
 * DecodeSubmissionLetters maps each letter to its 5-bit position in a 32-symbol alphabet and packs
 * the bits into bytes after dropping the zero fill at the front. ParseSubmission then walks the
 * text with TakeField, which consumes one "name=value|" at a time in a fixed order, so a
 * reordered, missing or extra field fails. Each field's length and characters are checked before
 * anything is copied into the result.
 */
#include "server/SubmissionCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tw::scores {
namespace {

// A letter's position here is its 5-bit value.
constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXY123456789";
constexpr std::size_t kMaxToken = 64;

// ASCII only; an empty string passes, which lets name and add be empty.
bool LettersAndDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Takes "<name>=" and the text up to the next "|" (or the end) off the front of rest.
std::optional<std::string_view> TakeField(std::string_view& rest, std::string_view name, bool last) {
  // The size check keeps rest[name.size()] in range.
  if (rest.substr(0, name.size()) != name || rest.size() <= name.size() || rest[name.size()] != '=')
    return std::nullopt;
  rest.remove_prefix(name.size() + 1);
  // The last field takes all that is left, so no closing '|' follows it.
  if (last) {
    const std::string_view value = rest;
    rest = {};
    return value;
  }
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view value = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  return value;
}

}  // namespace

std::optional<std::string> DecodeSubmissionLetters(std::string_view encoded) {
  if (encoded.size() > kMaxEncodedSubmission) return std::nullopt;
  // Eight letters give 40 bits: fill 0 and five bytes. Ten letters give 50 bits: fill 2 and six
  // bytes from the last 48.
  const std::size_t bits = encoded.size() * 5;
  const std::size_t fill = bits % 8;  // zero bits the encoder put in front
  // The encoder fills to the next multiple of 5 only: a whole letter of fill is not its work.
  if (fill >= 5) return std::nullopt;
  std::string plain;
  plain.reserve(bits / 8);
  unsigned accumulator = 0;
  std::size_t held = 0;  // bits in accumulator
  std::size_t seen = 0;  // bits read so far
  for (char letter : encoded) {
    const std::size_t index = kAlphabet.find(letter);
    if (index == std::string_view::npos) return std::nullopt;
    for (int bit = 4; bit >= 0; --bit) {
      const unsigned value = (unsigned(index) >> bit) & 1u;
      // The fill bits are only checked to be zero and then dropped; what follows is a whole number
      // of bytes, so held is back at zero at the end.
      if (seen++ < fill) {
        if (value != 0) return std::nullopt;
        continue;
      }
      accumulator = (accumulator << 1) | value;
      if (++held == 8) {
        plain += char(accumulator);
        accumulator = 0;
        held = 0;
      }
    }
  }
  // Empty input gives an empty string, which ParseSubmission refuses as "bad type".
  return plain;
}

std::optional<TSubmission> ParseSubmission(std::string_view plain, std::string& error) {
  TSubmission s;
  std::string_view rest = plain;
  auto fail = [&error](const char* why) {
    error = why;
    return std::nullopt;
  };
  if (plain.size() % 5 != 0) return fail("length not a multiple of 5");
  const auto type = TakeField(rest, "type", false);
  if (!type || *type != "0") return fail("bad type");
  const auto name = TakeField(rest, "name", false);
  if (!name || name->size() > 12 || !LettersAndDigits(*name)) return fail("bad name");
  const auto score = TakeField(rest, "score", false);
  // Leading zeros are refused so each score has one spelling. Ten digits at most keeps from_chars
  // within 64 bits; the 32-bit check follows.
  if (!score || score->empty() || score->size() > 10 ||
      !std::all_of(score->begin(), score->end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      (score->size() > 1 && score->front() == '0'))
    return fail("bad score");
  std::uint64_t value = 0;
  std::from_chars(score->data(), score->data() + score->size(), value);
  if (value > 0xffffffffu) return fail("bad score");
  const auto key = TakeField(rest, "key", false);
  if (!key || key->size() != 1 || (*key)[0] < 'A' || (*key)[0] > 'Z') return fail("bad key");
  const auto token = TakeField(rest, "p", false);
  if (!token || token->size() > kMaxToken || !LettersAndDigits(*token)) return fail("bad token");
  const auto add = TakeField(rest, "add", false);
  if (!add || add->size() > 10 || !LettersAndDigits(*add)) return fail("bad add");
  const auto fill = TakeField(rest, "z", true);
  // Up to four '0's; an empty fill also passes.
  if (!fill || fill->size() > 4 || fill->find_first_not_of('0') != std::string_view::npos) return fail("bad fill");
  s.name = std::string(!name->empty() ? *name : !add->empty() ? *add : kNamelessPlayer);
  s.score = std::uint32_t(value);
  s.key = (*key)[0];
  s.token = std::string(*token);
  s.add = std::string(*add);
  return s;
}

}  // namespace tw::scores
