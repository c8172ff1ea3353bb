// Where the game finds its data and keeps Config.cfg.
#include "app/GameFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tw {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder from mkdtemp, which is removed with everything in it
// when the test ends.
class GameFolders : public ::testing::Test {
 protected:
  GameFolders() {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-folders-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in pattern's own buffer, which is why a writable data()
    // is passed, and returns that buffer.
    root = ::mkdtemp(pattern.data());
  }
  ~GameFolders() override {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

TEST_F(GameFolders, DataBesideTheExecutableElseInTheInstalledShareFolder) {
  const fs::path build = root / "build", bin = root / "prefix" / "bin", share = root / "prefix" / "share" / "tarnwick";
  fs::create_directories(build / "Data");
  fs::create_directories(bin);
  fs::create_directories(share / "Data");
  // The build folder has Data beside it, so it wins. The bin folder has none, so
  // bin/../share/tarnwick is tried and comes back equal to share itself, without the "..". A
  // folder with neither is returned as given.
  EXPECT_EQ(FindDataFolder(build, "../share/tarnwick"), build);
  EXPECT_EQ(FindDataFolder(bin, "../share/tarnwick"), share);
  EXPECT_EQ(FindDataFolder(root / "empty", "../share/tarnwick"), root / "empty") << "nowhere: the archives say so";
}

TEST_F(GameFolders, ConfigBesideTheExecutableWhenWritableElseInTheUsersDataFolder) {
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  // A file where a folder should be refuses new files even to root.
  const fs::path blocked = root / "blocked";
  // blocked is a plain file, so it serves as an executable folder that cannot be written.
  std::ofstream(blocked) << "x";
  const fs::path xdg = root / "xdg", home = root / "home";

  struct Case {
    const char* name;
    fs::path exeDir;
    std::string xdgDataHome, home;
    fs::path expected;
  };
  // A writable executable folder wins. Otherwise an absolute XDG_DATA_HOME gets a tarnwick
  // subfolder. An unset or relative XDG_DATA_HOME falls back to home/.local/share/tarnwick. With
  // no home either, the executable folder is returned as it is.
  const Case cases[] = {
      {"writable", bin, xdg.string(), home.string(), bin},
      {"read-only, XDG_DATA_HOME set", blocked, xdg.string(), home.string(), xdg / "tarnwick"},
      {"read-only, XDG_DATA_HOME unset", blocked, "", home.string(), home / ".local" / "share" / "tarnwick"},
      {"read-only, XDG_DATA_HOME relative", blocked, "rel", home.string(), home / ".local" / "share" / "tarnwick"},
      {"read-only, nothing else known", blocked, "", "", blocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseConfigFolder(c.exeDir, c.xdgDataHome, c.home), c.expected);
    // A folder is created only when the choice lands somewhere other than the executable folder.
    if (c.expected != c.exeDir) {
      EXPECT_TRUE(fs::is_directory(c.expected)) << "the folder is made";
    }
  }
  EXPECT_TRUE(FolderWritable(bin));
  EXPECT_FALSE(FolderWritable(blocked));
  // FolderWritable tests a folder by writing a probe into it and then removing the probe, so bin
  // must still be empty.
  EXPECT_TRUE(fs::is_empty(bin)) << "the probe is removed";
}

}  // namespace
}  // namespace tw
