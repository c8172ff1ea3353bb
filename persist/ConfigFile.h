#pragma once
// Config.cfg: the configuration record on disk, beside the executable.
//
// The file is exactly one 240-byte record (ConfigRecord.h) with the high-score names
// scrambled. It is read once at start-up and rewritten whole by every save.
//
// Saving writes a new file next to the old one, flushes it to disk and renames it over the
// old one, so a crash, a full disk or a read-only folder during a save leaves either the old
// file or the new one, never a damaged or empty one — the high-score table lives in here.
//
// A failed save never decides whether the game may start or end: SaveConfig throws
// TConfigIoError for the caller to show, and LoadConfig hands a failed save of the defaults
// back in its result instead of throwing.
//
// Only a missing file or one shorter than a record is replaced by the defaults. A file that is
// there but cannot be read (no access, an I/O error, a folder in its place) may still hold the
// player's high scores: the defaults are used in memory, the player is told, and the file is
// left as it is for the whole run.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "persist/ConfigRecord.h"

namespace tw {

inline constexpr std::string_view kConfigFileName = "Config.cfg";
// Shown when the file was read but could not be closed cleanly.
inline constexpr std::string_view kDeleteConfigMessage = "Please delete file Config.cfg";

// Shows a message box with the given text; the game wires it to its own box, tests record it.
using TShowMessage = std::function<void(const std::string& text)>;

// A failed read or write of Config.cfg; what() names the file and gives the system's text.
class TConfigIoError : public std::system_error {
 public:
  TConfigIoError(std::error_code code, const std::string& what) : std::system_error(code, what) {}
};

// exeDir / "Config.cfg".
std::filesystem::path ConfigFilePath(const std::filesystem::path& exeDir);

// The record of a first start: music and sound on, full screen, "GAME", "ANONIM", five levels,
// seven help pages, and a table of "Anonymous" at 1000, 900, ..., 100; every other byte zero.
TConfigRecord DefaultConfigRecord();

// Stores each name character of entry i (1..10) as (c + i) mod 256, in place.
void ScrambleNames(TConfigRecord& record);
// Undoes ScrambleNames, in place.
void UnscrambleNames(TConfigRecord& record);

// Orders the table best first by plain score. Selection order: an entry moves up only past a
// strictly lower score, so entries with equal scores may change places.
void SortHighScores(TConfigRecord& record);

// Replaces exeDir / "Config.cfg" with record (names scrambled on the way out, record untouched).
// Throws TConfigIoError and leaves any old file as it was when the new one cannot be written.
void SaveConfig(const TConfigRecord& record, const std::filesystem::path& exeDir);

// The outcome of reading the first record of a file.
struct TConfigRead {
  enum class TStatus {
    Ok,           // 240 bytes read and the file closed
    Missing,      // no such file
    Short,        // shorter than one record
    Unreadable,   // there, but not readable: no access, an I/O error, not a plain file
    CloseFailed,  // 240 bytes read, but closing the file reported an error
  };
  TStatus status = TStatus::Unreadable;
  std::array<std::uint8_t, kConfigRecordSize> bytes{};  // valid for Ok and CloseFailed
  std::error_code error;                                  // why, unless Ok
};

// Reads the first 240 bytes of file; longer files are fine. Never blocks on a pipe.
TConfigRead ReadConfigFile(const std::filesystem::path& file);

struct TLoadConfigResult {
  TConfigRecord record;          // names plain, table sorted; always usable
  bool defaultsUsed = false;     // the file could not be read and the defaults are in use
  // The file is there but unreadable: nothing may be saved over it during this run.
  bool keepFile = false;
  std::optional<TConfigIoError> saveError;  // writing the defaults failed (show it, go on)
  std::optional<TConfigIoError> readError;  // why the file could not be read or closed
};

// The text that tells the player an existing Config.cfg could not be read and is left alone.
std::string UnreadableConfigMessage(const TConfigIoError& error);

// The start-up load: reads exeDir / "Config.cfg", writes the defaults when it is missing or
// short, then sorts the table. Never throws for a file problem; shows the player a file that
// is there but unreadable, and one that would not close.
TLoadConfigResult LoadConfig(const std::filesystem::path& exeDir, const TShowMessage& showMessage);
// LoadConfig after the read itself: decides from its outcome. Separate so that every outcome
// can be exercised.
TLoadConfigResult LoadConfigFrom(const TConfigRead& read, const std::filesystem::path& exeDir,
                                 const TShowMessage& showMessage);

}  // namespace tw
