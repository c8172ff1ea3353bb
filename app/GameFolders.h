#pragma once
// Where the game finds its data and keeps its Config.cfg.
//
// Run from the build folder (or any copy of it) the pictures, sounds and music sit beside the
// executable, and so does Config.cfg. An installed game has its executable in <prefix>/bin and
// its data in <prefix>/share/tarnwick; when the executable's folder cannot be written,
// Config.cfg goes to $XDG_DATA_HOME/tarnwick (~/.local/share/tarnwick when that is unset).
#include <filesystem>
#include <string>

namespace tw {

// The data folder: exeDir when it holds Data/, else exeDir/dataFromBin when that does, else
// exeDir (whose missing archives then say what is wrong).
std::filesystem::path FindDataFolder(const std::filesystem::path& exeDir, const std::filesystem::path& dataFromBin);

// True when a file can be created in folder. Found by trying, because permission bits say
// nothing to root, while a read-only mount or an immutable folder refuses even root.
bool FolderWritable(const std::filesystem::path& folder);

// The folder for Config.cfg: exeDir when writable, else <xdgDataHome>/tarnwick (created when
// missing; an empty or relative xdgDataHome counts as unset and <home>/.local/share is used).
// exeDir when no other folder is known, so that saving fails and says so.
std::filesystem::path ChooseConfigFolder(const std::filesystem::path& exeDir, const std::string& xdgDataHome,
                                         const std::string& home);

}  // namespace tw
