#pragma once
// The configuration record: every setting and the local high-score table, kept in memory for
// the whole run and stored whole as Config.cfg.
//
// Layout of the 240 bytes (little-endian, no header, version or checksum):
//
//   offset size  field               encoding
//        0    1  musicOn             boolean byte, 0 = off, 1 = on
//        1    1  soundOn             boolean byte
//        2    1  windowedMode        boolean byte, 1 = window, 0 = full screen
//        3    1  submitWorldScore    boolean byte
//        4   11  optionsName         short string, capacity 10
//       15    9  newGameName         short string, capacity 8
//       24    9  lobbyPlayerName     short string, capacity 8
//       33    3  levelCountSetting   short string, capacity 2 (decimal text)
//       36  200  highScores          ten entries of 20 bytes, the best first
//      236    1  helpPageCount       unsigned byte
//      237    3  reserved            kept as read
//
// A high-score entry (20 bytes):
//
//        0   13  Name                short string, capacity 12 (scrambled in the file)
//       13    3  reserved            kept as read
//       16    4  Score               unsigned 32-bit in held form (see ScoreMask.h)
//
// A short string is a length byte followed by its whole character field. Serialize and Parse
// only move bytes; the name scrambling of the file belongs to ConfigFile.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "persist/ScoreMask.h"
#include "persist/ShortString.h"

namespace tw {

constexpr std::size_t kConfigRecordSize = 240;
constexpr std::size_t kHighScoreEntrySize = 20;
constexpr std::size_t kHighScoreCount = 10;
constexpr std::size_t kHighScoreNameCapacity = 12;

// One line of the local high-score table.
struct THighScoreEntry {
  TShortString<kHighScoreNameCapacity> Name;
  std::array<std::uint8_t, 3> Reserved{};
  // Held form, as in the file; compare Score.Plain() values.
  TMaskedScore Score;

  bool operator==(const THighScoreEntry&) const = default;
};

struct TConfigRecord {
  bool musicOn = false;
  bool soundOn = false;
  bool windowedMode = false;
  bool submitWorldScore = false;
  TShortString<10> optionsName;
  TShortString<8> newGameName;
  TShortString<8> lobbyPlayerName;
  TShortString<2> levelCountSetting;
  // highScores[0] is the best entry.
  std::array<THighScoreEntry, kHighScoreCount> highScores{};
  std::uint8_t helpPageCount = 0;
  std::array<std::uint8_t, 3> reserved{};

  // The 240 stored bytes of this record, names as they stand in memory.
  std::array<std::uint8_t, kConfigRecordSize> Serialize() const;
  // The record stored in bytes. Any byte pattern is accepted: a boolean byte other than 0 is
  // true, and a length byte above its string's capacity is cut to the capacity.
  static TConfigRecord Parse(std::span<const std::uint8_t, kConfigRecordSize> bytes);

  bool operator==(const TConfigRecord&) const = default;
};

}  // namespace tw
