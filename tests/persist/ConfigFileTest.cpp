/*
 * Checks the config file layer against a scratch folder: loading on a first start and from short,
 * long, unreadable or unclosable files; saving by replacing the file while keeping its
 * permissions, a symlink in its place and, on failure, the old contents; the name scrambling and
 * masked scores in the stored bytes; and the start-up sort of the high-score table. Each test gets
 * a fresh TTempFolder through the fixture, whose Load collects every text meant for the player in
 * messages_. Expected contents come from Stored, which scrambles a copy before serializing, so
 * they compare byte for byte with what ReadBytes returns. Failures that cannot be staged on disk
 * are fed in as a hand-made TConfigRead through LoadConfigFrom.
 */
#include "persist/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Offset of the first high-score entry. Each entry takes 20 bytes: a length byte, twelve name
// bytes, three bytes left alone, then from byte 16 the held score, low byte first.
constexpr std::size_t kEntry1 = 36;

// Bytes a save should leave on disk for rec. The names are scrambled in a copy, so the caller's
// record stays plain, and the result is a vector that can be compared with ReadBytes.
std::vector<std::uint8_t> Stored(const TConfigRecord& rec) {
  TConfigRecord scrambled = rec;
  ScrambleNames(scrambled);
  const auto bytes = scrambled.Serialize();
  return {bytes.begin(), bytes.end()};
}

class ConfigFileTest : public ::testing::Test {
 protected:
  // The checks on folder_.Entries show that this path is Config.cfg inside the folder.
  fs::path File() const { return ConfigFilePath(folder_.Path()); }

  // Loads from the fixture's folder and keeps each player message, so a test can assert none,
  // exactly one, or what it says.
  TLoadConfigResult Load() {
    return LoadConfig(folder_.Path(), [this](const std::string& text) { messages_.push_back(text); });
  }

  test::TTempFolder folder_;
  std::vector<std::string> messages_;
};

// With no file present, the defaults are used and written, and nothing is shown to the player.
TEST_F(ConfigFileTest, FirstStartWritesTheDefaultRecord) {
  const TLoadConfigResult loaded = Load();
  EXPECT_TRUE(loaded.defaultsUsed);
  EXPECT_FALSE(loaded.saveError);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(loaded.record, DefaultConfigRecord());
  EXPECT_EQ(loaded.record.highScores[0].Name, "Anonymous");

  // Builds the expected file by hand: all zero except the two flag bytes, the three
  // length-prefixed default texts, the ten entries and the help page count.
  std::vector<std::uint8_t> expected(kConfigRecordSize, 0);
  expected[0] = 1;
  expected[1] = 1;
  const std::pair<std::size_t, std::string> texts[] = {{15, "\x04GAME"}, {24, "\x06" "ANONIM"}, {33, "\x01" "5"}};
  for (const auto& [offset, text] : texts)
    for (std::size_t i = 0; i < text.size(); ++i) expected[offset + i] = std::uint8_t(text[i]);
  const std::string name = "Anonymous";
  // Entry e holds "Anonymous" with each byte raised by e + 1, and the plain score (10 - e) * 100.
  // So entry 0 has 1000 and entry 9 has 100.
  for (std::size_t e = 0; e < kHighScoreCount; ++e) {
    const std::size_t at = kEntry1 + e * 20;
    expected[at] = 9;
    for (std::size_t i = 0; i < name.size(); ++i) expected[at + 1 + i] = std::uint8_t(name[i] + e + 1);
    // The held score is plain XOR 12345. For entry 0, 1000 ^ 12345 = 13265 = 0x33D1, stored as D1
    // 33 00 00.
    const std::uint32_t held = ((10 - e) * 100) ^ 12345u;
    for (std::size_t i = 0; i < 4; ++i) expected[at + 16 + i] = std::uint8_t(held >> (8 * i));
  }
  // Byte 236 is helpPageCount, as the record test shows, and its default is 7.
  expected[236] = 7;
  EXPECT_EQ(ReadBytes(File()), expected);
  // The figures of a first start, as a player's file shows them.
  EXPECT_EQ(expected[kEntry1 + 1], 'A' + 1);
  EXPECT_EQ(std::vector<std::uint8_t>(expected.begin() + kEntry1 + 16, expected.begin() + kEntry1 + 20),
            (std::vector<std::uint8_t>{0xD1, 0x33, 0x00, 0x00}));
}

// Entry 10 adds 10 to each name byte modulo 256: 250 becomes 4, 255 becomes 9 and 0 becomes 10.
// The length byte 4 is left plain.
TEST_F(ConfigFileTest, NamesAreScrambledByEntryNumberAndWrapAt256) {
  TConfigRecord rec = DefaultConfigRecord();
  rec.highScores[0].Name.Assign("A");
  rec.highScores[9].Name.Assign(std::string{char(250), char(255), char(0), 'z'});
  SaveConfig(rec, folder_.Path());

  const auto bytes = ReadBytes(File());
  const std::size_t entry10 = kEntry1 + 9 * 20;
  EXPECT_EQ(bytes[kEntry1 + 1], 'A' + 1);
  EXPECT_EQ(bytes[entry10], 4);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + entry10 + 1, bytes.begin() + entry10 + 5),
            (std::vector<std::uint8_t>{4, 9, 10, 'z' + 10}));
  // Only the copy inside the save is scrambled. The record passed in keeps its plain name, and
  // loading unscrambles back to an equal record.
  EXPECT_EQ(rec.highScores[9].Name, std::string({char(250), char(255), char(0), 'z'})) << "memory stays plain";

  EXPECT_EQ(Load().record, rec);
}

TEST_F(ConfigFileTest, ScramblingLeavesEverythingBehindTheNameAlone) {
  std::array<std::uint8_t, kConfigRecordSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(200 + i);
  for (std::size_t e = 0; e < kHighScoreCount; ++e) bytes[kEntry1 + e * 20] = 255;  // damaged lengths
  // Parse cuts the damaged lengths of 255 to the capacity of 12, so all twelve name bytes of each
  // entry are unscrambled.
  TConfigRecord rec = TConfigRecord::Parse(bytes);
  UnscrambleNames(rec);
  const auto after = rec.Serialize();
  for (std::size_t e = 0; e < kHighScoreCount; ++e) {
    const std::size_t at = kEntry1 + e * 20;
    EXPECT_EQ(after[at], 12);
    // The uint8_t cast wraps the expected value modulo 256, the same as the unscramble does for
    // bytes near 200 + i.
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(after[at + i], std::uint8_t(bytes[at + i] - (e + 1)));
    for (std::size_t i = 13; i < 20; ++i) EXPECT_EQ(after[at + i], bytes[at + i]) << "entry " << e << " byte " << i;
  }
  EXPECT_EQ(after[36 + 200], bytes[236]);
}

// A file below one record, even an empty one, is treated as absent. The defaults replace it on
// disk without a message, so a saved musicOn of false comes back as true.
TEST_F(ConfigFileTest, FilesShorterThanOneRecordAreReplacedByTheDefaults) {
  TConfigRecord custom = DefaultConfigRecord();
  custom.musicOn = false;
  const std::vector<std::uint8_t> full = Stored(custom);
  // Sizes checked: empty, one byte, and one byte short of a record.
  for (std::size_t size : {std::size_t(0), std::size_t(1), kConfigRecordSize - 1}) {
    WriteBytes(File(), std::vector<std::uint8_t>(full.begin(), full.begin() + size));
    const TLoadConfigResult loaded = Load();
    EXPECT_TRUE(loaded.defaultsUsed) << size;
    EXPECT_TRUE(loaded.record.musicOn) << size;
    EXPECT_EQ(ReadBytes(File()), Stored(DefaultConfigRecord())) << size;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ConfigFileTest, LongerFilesAreReadAndCutToOneRecordByTheNextSave) {
  TConfigRecord custom = DefaultConfigRecord();
  custom.lobbyPlayerName.Assign("KAMIL");
  std::vector<std::uint8_t> bytes = Stored(custom);
  bytes.resize(kConfigRecordSize + 100, 0xEE);
  WriteBytes(File(), bytes);

  const TLoadConfigResult loaded = Load();
  EXPECT_FALSE(loaded.defaultsUsed);
  EXPECT_EQ(loaded.record, custom);
  // Loading reads only the first record and leaves the extra 100 bytes on disk. Only the next save
  // rewrites the file at exactly one record.
  EXPECT_EQ(ReadBytes(File()).size(), kConfigRecordSize + 100) << "reading alone leaves the file";

  SaveConfig(loaded.record, folder_.Path());
  EXPECT_EQ(ReadBytes(File()), Stored(custom));
}

TEST_F(ConfigFileTest, StartUpSortsTheTableBestFirstByPlainScore) {
  // Held and plain order differ: plain 12345 is held as 0 and plain 0 as 12345; plain
  // 0x80000000 is the best score although it is negative as a signed number.
  const std::uint32_t plain[] = {300, 0, 12345, 0x80000000u, 7, 7, 100, 1, 2, 3};
  TConfigRecord rec = DefaultConfigRecord();
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    // The digit after P records each entry's starting place, so after the sort the digits spell
    // out where each entry came from.
    rec.highScores[i].Name.Assign(std::string("P") + char('0' + i));
    rec.highScores[i].Score = TMaskedScore::FromPlain(plain[i]);
  }
  WriteBytes(File(), Stored(rec));

  const TLoadConfigResult loaded = Load();
  std::vector<std::uint32_t> scores;
  std::string names;
  for (const THighScoreEntry& e : loaded.record.highScores) {
    scores.push_back(e.Score.Plain());
    names += e.Name.View().substr(1);
  }
  EXPECT_EQ(scores, (std::vector<std::uint32_t>{0x80000000u, 12345, 300, 100, 7, 7, 3, 2, 1, 0}));
  // Whole entries move with their scores; equal 7s: selection sort leaves them in this order.
  EXPECT_EQ(names, "3206459871");
}

TEST_F(ConfigFileTest, EqualScoresMoveOnlyWhenAStrictlyGreaterOneIsFound) {
  TConfigRecord rec = DefaultConfigRecord();
  const std::uint32_t plain[] = {5, 7, 7, 5, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    rec.highScores[i].Name.Assign(std::string(1, char('a' + i)));
    rec.highScores[i].Score = TMaskedScore::FromPlain(plain[i]);
  }
  // The sort is called directly on the in-memory record, with no file involved.
  SortHighScores(rec);
  std::string names;
  for (const THighScoreEntry& e : rec.highScores) names += e.Name.Str();
  // p1 takes b (c is only equal), p2 takes c, p3 keeps a (d is only equal).
  EXPECT_EQ(names.substr(0, 4), "bcad");
}

// A 500-byte file with mode 0640 is replaced by exactly one record. The mode carries over and no
// other entry is left in the folder.
TEST_F(ConfigFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
  WriteBytes(File(), std::vector<std::uint8_t>(500, 1));
  ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
  TConfigRecord rec = DefaultConfigRecord();
  rec.soundOn = false;
  SaveConfig(rec, folder_.Path());

  EXPECT_EQ(ReadBytes(File()), Stored(rec));
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Config.cfg"});
}

// The save writes through to the link's target, and the link itself stays in the folder.
TEST_F(ConfigFileTest, SaveThroughALinkReplacesTheFileItNames) {
  test::TTempFolder elsewhere;
  const fs::path real = elsewhere.Path() / "mine.cfg";
  WriteBytes(real, Stored(DefaultConfigRecord()));
  fs::create_symlink(real, File());
  TConfigRecord rec = DefaultConfigRecord();
  rec.windowedMode = true;
  SaveConfig(rec, folder_.Path());

  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadBytes(real), Stored(rec));
}

// Limits the size of files this process may write, as a full disk would; a write past the
// limit fails with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
 public:
  // The old limits are kept for the destructor. Only the soft limit is lowered; the hard limit
  // stays as it was.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // The previous SIGXFSZ handler is kept so the destructor can put it back.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  // Undoes both changes, so code running after this object is gone writes without the limit.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// A full record reaches byte 236 and cannot fit under a 100-byte limit. The save must throw and
// leave the earlier file byte for byte.
TEST_F(ConfigFileTest, AFailedWriteLeavesTheOldFileWhole) {
  TConfigRecord old = DefaultConfigRecord();
  old.highScores[0].Name.Assign("Champion");
  old.highScores[0].Score = TMaskedScore::FromPlain(99999);
  SaveConfig(old, folder_.Path());
  const auto before = ReadBytes(File());

  TConfigRecord next = old;
  next.highScores[0].Name.Assign("Newcomer");
  try {
    // The limit lives only inside the try block. Its destructor runs while the exception unwinds,
    // so the checks after the catch run under the old limit.
    TFileSizeLimit full(100);
    SaveConfig(next, folder_.Path());
    FAIL() << "the save reported success";
  } catch (const TConfigIoError& e) {
    // The error carries the system code, the system's text for it, and the file name.
    EXPECT_EQ(e.code(), std::errc::file_too_large);
    EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Config.cfg"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Config.cfg"}) << "no temporary file left";
  // next still holds the plain name, which shows the save did not scramble the caller's record in
  // place.
  EXPECT_EQ(next.highScores[0].Name, "Newcomer");
}

// A directory in the file's place makes the final step of the save fail. The directory and its
// content must survive, and the temporary file must be removed.
TEST_F(ConfigFileTest, AFailedRenameLeavesWhatStandsInThePlaceOfTheFile) {
  fs::create_directory(File());
  WriteBytes(File() / "keep", {1, 2, 3});
  EXPECT_THROW(SaveConfig(DefaultConfigRecord(), folder_.Path()), TConfigIoError);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(ReadBytes(File() / "keep"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Config.cfg"}) << "no temporary file left";
}

// Saving into a folder that does not exist reports ENOENT, with the system's text in the message.
TEST_F(ConfigFileTest, SaveIntoAMissingFolderThrowsTheSystemsText) {
  try {
    SaveConfig(DefaultConfigRecord(), folder_.Path() / "gone");
    FAIL() << "the save reported success";
  } catch (const TConfigIoError& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
  }
}

TEST_F(ConfigFileTest, StartUpGoesOnWithDefaultsWhenTheyCannotBeWritten) {
  // The defaults cannot be written into a missing folder. The result still holds the defaults but
  // carries a saveError naming the file, and keepFile is false. The callback here is empty, and
  // messages_ is not wired to it.
  const TLoadConfigResult missing = LoadConfig(folder_.Path() / "gone", {});
  EXPECT_TRUE(missing.defaultsUsed);
  ASSERT_TRUE(missing.saveError);
  EXPECT_NE(std::string(missing.saveError->what()).find("Config.cfg"), std::string::npos);
  EXPECT_EQ(missing.record, DefaultConfigRecord());
  EXPECT_FALSE(missing.keepFile);
  EXPECT_TRUE(messages_.empty()) << "the caller shows the save error";
}

// Something stands in the file's place that cannot be read: the defaults are used in memory,
// the player is told why, and nothing is written over it.
TEST_F(ConfigFileTest, AnUnreadableFileIsLeftAsItIsAndThePlayerIsTold) {
  struct Case {
    const char* name;
    std::function<void()> place;             // puts the obstacle in place
    std::function<bool()> stillThere;        // it is untouched
    const char* reason;                      // the system's words in the message
    std::function<TLoadConfigResult()> load;  // default: a real read
  };
  TConfigRecord mine = DefaultConfigRecord();
  mine.optionsName.Assign("Kamil");
  const std::vector<std::uint8_t> myBytes = Stored(mine);
  const auto show = [this](const std::string& text) { messages_.push_back(text); };
  // Builds a loader that skips the disk and hands LoadConfigFrom a read marked Unreadable with the
  // given errno. This covers errors a file in the folder does not produce by itself. error is
  // captured by value because it is a parameter of the outer lambda and ends with that call.
  const auto injected = [&](int error) {
    return [&, error] {
      TConfigRead read;
      read.status = TConfigRead::TStatus::Unreadable;
      read.error = std::error_code(error, std::generic_category());
      return LoadConfigFrom(read, folder_.Path(), show);
    };
  };
  // In the two injected cases a readable file is still placed, so stillThere can check that its
  // bytes survived the load.
  const Case cases[] = {
      {"a folder in its place",
       [&] { fs::create_directory(File()); WriteBytes(File() / "keep", {1, 2, 3}); },
       [&] { return ReadBytes(File() / "keep") == std::vector<std::uint8_t>{1, 2, 3}; }, "Is a directory", {}},
      {"a pipe in its place (the read must not wait for a writer)",
       [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); },
       [&] { return fs::is_fifo(File()); }, "Invalid argument", {}},
      {"no access", [&] { WriteBytes(File(), myBytes); },
       [&] { return ReadBytes(File()) == myBytes; }, std::strerror(EACCES), injected(EACCES)},
      {"an I/O error", [&] { WriteBytes(File(), myBytes); },
       [&] { return ReadBytes(File()) == myBytes; }, std::strerror(EIO), injected(EIO)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears whatever the previous case left, whether a file, a folder or a pipe,
    // before the next obstacle goes in.
    fs::remove_all(File());
    messages_.clear();
    c.place();
    // An empty load means the fixture's real read from disk.
    const TLoadConfigResult loaded = c.load ? c.load() : Load();
    EXPECT_TRUE(loaded.defaultsUsed);
    EXPECT_TRUE(loaded.keepFile);
    EXPECT_FALSE(loaded.saveError);
    EXPECT_EQ(loaded.record, DefaultConfigRecord());
    EXPECT_TRUE(c.stillThere()) << "the file was written over";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(File().string()), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(c.reason), std::string::npos) << messages_[0];
  }
}

// A read that succeeded but then failed to close is not treated as unreadable. Its values are used
// and sorted in memory, the player is asked to delete the file, and keepFile false lets a later
// save replace it.
TEST_F(ConfigFileTest, AFileThatWouldNotCloseIsKeptAndItsValuesStay) {
  TConfigRecord rec = DefaultConfigRecord();
  rec.optionsName.Assign("Kamil");
  rec.highScores[0].Score = TMaskedScore::FromPlain(1);  // out of order on disk
  SaveConfig(rec, folder_.Path());
  const std::vector<std::uint8_t> before = ReadBytes(File());

  // The read is real. Only its status and error are changed afterwards, to stage the close
  // failure.
  TConfigRead read = ReadConfigFile(File());
  ASSERT_EQ(read.status, TConfigRead::TStatus::Ok);
  read.status = TConfigRead::TStatus::CloseFailed;
  read.error = std::make_error_code(std::errc::io_error);
  const TLoadConfigResult loaded =
      LoadConfigFrom(read, folder_.Path(), [this](const std::string& text) { messages_.push_back(text); });

  EXPECT_FALSE(loaded.defaultsUsed);
  EXPECT_FALSE(loaded.keepFile) << "a fresh save may replace it";
  EXPECT_EQ(messages_, std::vector<std::string>{"Please delete file Config.cfg"});
  EXPECT_EQ(ReadBytes(File()), before) << "the file holding the player's table was touched";
  EXPECT_EQ(loaded.record.optionsName, "Kamil");
  // With a score of 1 in entry 0, the sort moves every default entry up one place. The old entry
  // 1, Anonymous with 900, becomes entry 0, and the score of 1 ends last at entry 9.
  EXPECT_EQ(loaded.record.highScores[0].Name, "Anonymous");
  EXPECT_EQ(loaded.record.highScores[0].Score.Plain(), 900u);
  EXPECT_EQ(loaded.record.highScores[9].Score.Plain(), 1u);
}

// Missing means no file, Short is one byte under a record, Ok is exactly one record, and
// Unreadable is a directory in the file's place.
TEST_F(ConfigFileTest, ReadingTellsAMissingFileFromAShortOneFromAnUnreadableOne) {
  EXPECT_EQ(ReadConfigFile(File()).status, TConfigRead::TStatus::Missing);
  WriteBytes(File(), std::vector<std::uint8_t>(kConfigRecordSize - 1, 7));
  EXPECT_EQ(ReadConfigFile(File()).status, TConfigRead::TStatus::Short);
  WriteBytes(File(), std::vector<std::uint8_t>(kConfigRecordSize, 7));
  EXPECT_EQ(ReadConfigFile(File()).status, TConfigRead::TStatus::Ok);
  fs::remove(File());
  fs::create_directory(File());
  EXPECT_EQ(ReadConfigFile(File()).status, TConfigRead::TStatus::Unreadable);
}

}  // namespace
}  // namespace tw
