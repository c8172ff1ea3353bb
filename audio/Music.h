#pragma once
// The game's music: the menu tune and the play tune, switched by the game's moments, the Options
// screen and the window's activation.
//
// Every tune starts through LoadAndPlayMusic. A module that cannot be loaded shows the message
// given by the caller and switches music off (musicOn := false), so no further load is tried
// until the player switches music on again; the game goes on silent. The window keeps
// songHandle (0 at start) and passes it, with its configuration's musicOn, to every call here.
//
// Who calls what:
//   start-up, a single-player game or a match starts, the menu returns after a game or after
//   the name entry, each only while musicOn is set -> LoadAndPlayMusic with kMenuTune or
//   kGameTune and kCantLoadMusic
//   Music switched on / off in Options          -> musicOptionOn / musicOptionOff
//   the window activated / deactivated          -> musicOnActivate / musicOnDeactivate
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "audio/MusicPlayer.h"

namespace tw {

// Module names, relative to the executable's folder.
inline constexpr std::string_view kMenuTune = "Sound/1.xm";
inline constexpr std::string_view kGameTune = "Sound/2.xm";

// Shown when a tune fails to load at start-up and as the game's moments change.
inline constexpr std::string_view kCantLoadMusic = "Can't load music.";
// Shown when switching music on in Options, or coming back to the window, fails to load the
// menu tune ("I can't load the music", in Russian; UTF-8).
inline constexpr std::string_view kCantLoadMusicRussian =
    "\xD0\x9D\xD0\xB5 \xD0\xBC\xD0\xBE\xD0\xB3\xD1\x83 "
    "\xD0\xB7\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xB8\xD1\x82\xD1\x8C "
    "\xD0\xBC\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD1\x83";

// Shows a message box with the given text (UTF-8).
using TShowMusicMessage = std::function<void(const std::string& text)>;

// Loads exeDir / name in place of the current tune and plays it. On failure songHandle is 0,
// failureText is shown and musicOn is cleared. Does not look at musicOn: callers do.
void LoadAndPlayMusic(IMusicPlayer& player, const std::filesystem::path& exeDir, std::string_view name,
                      bool& musicOn, std::int32_t& songHandle, const TShowMusicMessage& showMessage,
                      std::string_view failureText);

// Music switched on in Options: the loaded tune plays again, or the menu tune is loaded.
void musicOptionOn(IMusicPlayer& player, const std::filesystem::path& exeDir, bool& musicOn,
                   std::int32_t& songHandle, const TShowMusicMessage& showMessage);

// Music switched off in Options: stops the tune but keeps it loaded for musicOptionOn.
void musicOptionOff(IMusicPlayer& player, bool& musicOn, std::int32_t songHandle);

// The window lost the focus: the tune stops, whatever musicOn says (a stop of handle 0 is
// harmless).
void musicOnDeactivate(IMusicPlayer& player, std::int32_t songHandle);

// The window came back while musicOn is set: the loaded tune plays again (the game tune in a
// game, the menu tune in the menus), or the menu tune is loaded when none is.
void musicOnActivate(IMusicPlayer& player, const std::filesystem::path& exeDir, bool& musicOn,
                     std::int32_t& songHandle, const TShowMusicMessage& showMessage);

}  // namespace tw
