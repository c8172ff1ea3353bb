#include "persist/ConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

[[noreturn]] void ThrowSaveError(std::error_code code, const fs::path& file) {
  throw TConfigIoError(code, "Can't save " + file.string());
}

// Where a save really writes: through a symbolic link to the file it names, so that the
// rename replaces that file and not the link.
fs::path SaveTarget(const fs::path& file) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    fs::path target = fs::weakly_canonical(file, ec);
    if (!ec) return target;
  }
  return file;
}

// Writes all of data to fd, retrying short writes and interrupted calls.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary file of one save: removed again unless it was renamed into place.
class TTempFile {
 public:
  explicit TTempFile(const fs::path& target) : name_(target.string() + ".XXXXXX") {
    std::vector<char> buf(name_.begin(), name_.end());
    buf.push_back('\0');
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowSaveError(LastError(), target);
    name_.assign(buf.data());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(name_.c_str());
  }

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  // Closes the descriptor; false when the system reports an error (data may be lost).
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool kept_ = false;
};

// Gives the new file the permissions of the one it replaces (mkostemp makes it private).
void CopyMode(int fd, const fs::path& target) {
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
  (void)::fchmod(fd, mode);  // a private file is still a working one
}

// Makes the rename itself durable. Best effort: the data is already in place.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path ConfigFilePath(const fs::path& exeDir) { return exeDir / kConfigFileName; }

TConfigRecord DefaultConfigRecord() {
  TConfigRecord rec;
  rec.musicOn = true;
  rec.soundOn = true;
  rec.windowedMode = false;
  rec.submitWorldScore = false;
  rec.newGameName.Assign("GAME");
  rec.lobbyPlayerName.Assign("ANONIM");
  rec.levelCountSetting.Assign("5");
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    rec.highScores[i].Name.Assign("Anonymous");
    rec.highScores[i].Score = TMaskedScore::FromPlain(static_cast<std::uint32_t>((kHighScoreCount - i) * 100));
  }
  rec.helpPageCount = 7;
  return rec;
}

void ScrambleNames(TConfigRecord& record) {
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    const auto shift = static_cast<std::uint8_t>(i + 1);
    for (char& c : record.highScores[i].Name.Chars())
      c = static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + shift));
  }
}

void UnscrambleNames(TConfigRecord& record) {
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    const auto shift = static_cast<std::uint8_t>(i + 1);
    for (char& c : record.highScores[i].Name.Chars())
      c = static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - shift));
  }
}

void SortHighScores(TConfigRecord& record) {
  auto& table = record.highScores;
  for (std::size_t p = 0; p + 1 < table.size(); ++p) {
    std::size_t best = p;
    for (std::size_t q = p + 1; q < table.size(); ++q)
      if (table[q].Score.Plain() > table[best].Score.Plain()) best = q;
    std::swap(table[p], table[best]);
  }
}

void SaveConfig(const TConfigRecord& record, const fs::path& exeDir) {
  TConfigRecord stored = record;
  ScrambleNames(stored);
  const auto bytes = stored.Serialize();

  const fs::path target = SaveTarget(ConfigFilePath(exeDir));
  TTempFile temp(target);
  CopyMode(temp.Fd(), target);
  if (!WriteAll(temp.Fd(), bytes.data(), bytes.size())) ThrowSaveError(LastError(), target);
  // A full disk may only show up when the data is flushed.
  if (::fsync(temp.Fd()) != 0) ThrowSaveError(LastError(), target);
  if (!temp.Close()) ThrowSaveError(LastError(), target);
  if (::rename(temp.Name().c_str(), target.c_str()) != 0) ThrowSaveError(LastError(), target);
  temp.Keep();
  SyncFolder(target.parent_path());
}

TConfigRead ReadConfigFile(const fs::path& file) {
  TConfigRead read;
  // Non-blocking, or a pipe in the file's place would hold the start-up for ever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    read.error = LastError();
    if (errno == ENOENT) read.status = TConfigRead::TStatus::Missing;
    return read;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    read.error = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::invalid_argument);
    ::close(fd);
    return read;
  }
  std::size_t got = 0;
  while (got < read.bytes.size()) {
    const ssize_t n = ::read(fd, read.bytes.data() + got, read.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = LastError();
      break;
    }
    if (n == 0) {
      read.status = TConfigRead::TStatus::Short;
      read.error = std::make_error_code(std::errc::io_error);
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got < read.bytes.size()) {
    ::close(fd);
    read.bytes.fill(0);
    return read;  // Short, or Unreadable with the read's error
  }
  if (::close(fd) != 0) {
    read.status = TConfigRead::TStatus::CloseFailed;
    read.error = LastError();
    return read;
  }
  read.status = TConfigRead::TStatus::Ok;
  return read;
}

TLoadConfigResult LoadConfig(const fs::path& exeDir, const TShowMessage& showMessage) {
  return LoadConfigFrom(ReadConfigFile(ConfigFilePath(exeDir)), exeDir, showMessage);
}

std::string UnreadableConfigMessage(const TConfigIoError& error) {
  return std::string(error.what()) + ". The game uses its default settings and leaves the file as it is.";
}

TLoadConfigResult LoadConfigFrom(const TConfigRead& read, const fs::path& exeDir,
                                 const TShowMessage& showMessage) {
  using TStatus = TConfigRead::TStatus;
  TLoadConfigResult result;
  const fs::path file = ConfigFilePath(exeDir);
  if (read.status != TStatus::Ok) result.readError.emplace(read.error, "Can't read " + file.string());
  switch (read.status) {
    case TStatus::Missing:
    case TStatus::Short:
      // A first start or a damaged file is replaced silently; only a failed write is reported.
      result.record = DefaultConfigRecord();
      result.defaultsUsed = true;
      try {
        SaveConfig(result.record, exeDir);
      } catch (const TConfigIoError& e) {
        result.saveError = e;
      }
      break;
    case TStatus::Unreadable:
      // It may hold the player's table; a later run may read it again.
      result.record = DefaultConfigRecord();
      result.defaultsUsed = true;
      result.keepFile = true;
      if (showMessage) showMessage(UnreadableConfigMessage(*result.readError));
      break;
    case TStatus::Ok:
    case TStatus::CloseFailed:
      result.record = TConfigRecord::Parse(read.bytes);
      UnscrambleNames(result.record);
      // The values read stay in use, and the next save writes a fresh file in its place.
      if (read.status == TStatus::CloseFailed && showMessage) showMessage(std::string(kDeleteConfigMessage));
      break;
  }
  SortHighScores(result.record);
  return result;
}

}  // namespace tw
