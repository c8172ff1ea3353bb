#pragma once
// The last step after the game loop: "play.url" in the current folder, if present, is opened.
#include <filesystem>
#include <optional>
#include <string>

#include "app/Platform.h"

namespace tw {

// The address on the URL= line of an Internet shortcut's text, if it has one.
std::optional<std::string> ShortcutAddress(const std::string& shortcutText);

// Opens folder / "play.url" with the desktop's opener when it exists: the address it points
// to, or the file itself when it names none. An absent file does nothing.
void RunLinkStep(const std::filesystem::path& folder, IShell& shell);

}  // namespace tw
