/*
 * Picks the folder the game reads its data from and the folder it keeps its configuration in,
 * falling back to the executable's folder when nothing better is found.
 */
#include "app/GameFolders.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

namespace tw {

namespace fs = std::filesystem;

fs::path FindDataFolder(const fs::path& exeDir, const fs::path& dataFromBin) {
  std::error_code ec;
  if (fs::is_directory(exeDir / "Data", ec)) return exeDir;
  const fs::path installed = (exeDir / dataFromBin).lexically_normal();
  if (!dataFromBin.empty() && fs::is_directory(installed / "Data", ec)) return installed;
  return exeDir;
}

bool FolderWritable(const fs::path& folder) {
  // Writability is proven by creating a uniquely named file with mkstemp, then closing and
  // unlinking it.
  std::string probe = (folder / ".tarnwick-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

fs::path ChooseConfigFolder(const fs::path& exeDir, const std::string& xdgDataHome, const std::string& home) {
  if (FolderWritable(exeDir)) return exeDir;
  fs::path base;
  // A relative xdgDataHome is passed over for home/.local/share; with neither usable, exeDir
  // stands.
  if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute())
    base = xdgDataHome;
  else if (!home.empty())
    base = fs::path(home) / ".local" / "share";
  else
    return exeDir;
  const fs::path folder = base / "tarnwick";
  std::error_code ignored;  // a folder that cannot be made shows up as a failed save
  fs::create_directories(folder, ignored);
  return folder;
}

}  // namespace tw
