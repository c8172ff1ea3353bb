/*
 * Reads the manifest one line at a time. Each line is split on blanks, its fields are converted
 * and checked, and it is appended to the entries in line order. The first problem throws
 * ManifestError with the source name and line number. A name is also compared, without regard to
 * case, against every entry already read. Comment and blank lines still count towards line
 * numbers, so messages point at the real line in the file.
 */
#include "tools/dxgpack/Manifest.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace tw::dxgpack {
namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what) {
  throw ManifestError(source + ":" + std::to_string(line) + ": " + what);
}

int ParseInt(const std::string& text, const std::string& field, const std::string& source, int line) {
  int value = 0;
  // The whole text must be used and the result may not be negative. "12px" fails on the trailing
  // text, while "-3" parses and is then rejected.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0)
    Fail(source, line, field + " must be a whole number of 0 or more, not '" + text + "'");
  return value;
}

std::uint32_t ParseColour(const std::string& text, const std::string& source, int line) {
  unsigned value = 0;
  // Exactly '#' plus six characters. from_chars with base 16 accepts either case and rejects a
  // sign, so the value stays within 0xFFFFFF.
  if (text.size() != 7 || text[0] != '#')
    Fail(source, line, "transparent colour must be written #RRGGBB, not '" + text + "'");
  const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size())
    Fail(source, line, "transparent colour must be written #RRGGBB, not '" + text + "'");
  return value;
}

}  // namespace

std::vector<ManifestEntry> ParseManifest(std::istream& in, const std::string& sourceName) {
  std::vector<ManifestEntry> entries;
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    std::istringstream fields(text);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    // Lines with no words are skipped, as are lines whose first word starts with '#', including
    // indented ones.
    if (f.empty() || f[0][0] == '#') continue;
    if (f.size() < 8 || f.size() > 9)
      Fail(sourceName, lineNumber, "expected 8 or 9 fields, found " + std::to_string(f.size()));
    ManifestEntry e;
    e.line = lineNumber;
    e.name = f[0];
    e.svgFile = f[1];
    e.patternWidth = ParseInt(f[2], "patternWidth", sourceName, lineNumber);
    e.patternHeight = ParseInt(f[3], "patternHeight", sourceName, lineNumber);
    e.skipWidth = ParseInt(f[4], "skipWidth", sourceName, lineNumber);
    e.skipHeight = ParseInt(f[5], "skipHeight", sourceName, lineNumber);
    if (f[6] != "0" && f[6] != "1") Fail(sourceName, lineNumber, "transparent must be 0 or 1, not '" + f[6] + "'");
    e.transparent = f[6] == "1";
    e.keyRgb = ParseColour(f[7], sourceName, lineNumber);
    if (f.size() == 9) {
      // A ninth field must begin with "bits=". The rest is parsed as the number, so "bits=32"
      // gives 32; anything but 16, 24 or 32 fails.
      if (f[8].rfind("bits=", 0) != 0) Fail(sourceName, lineNumber, "unknown field '" + f[8] + "'");
      e.bitsPerPixel = ParseInt(f[8].substr(5), "bits", sourceName, lineNumber);
      if (e.bitsPerPixel != 24 && e.bitsPerPixel != 32 && e.bitsPerPixel != 16)
        Fail(sourceName, lineNumber, "bits must be 16, 24 or 32");
    }
    for (const ManifestEntry& earlier : entries) {
      std::string a = earlier.name, b = e.name;
      // Both names are lowered through unsigned char, because tolower on a negative char value is
      // undefined.
      for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
      // The game finds items by name without regard to case; a second item of the same name
      // would hide the first.
      if (a == b) Fail(sourceName, lineNumber, "name '" + e.name + "' already used on line " + std::to_string(earlier.line));
    }
    entries.push_back(e);
  }
  return entries;
}

}  // namespace tw::dxgpack
