/*
 * Reads play.url as text and looks for its first URL= or url= line; the address found there, or
 * else the file's own path, goes to the shell's opener.
 */
#include "app/LinkStep.h"

#include <fstream>
#include <sstream>

namespace tw {

std::optional<std::string> ShortcutAddress(const std::string& shortcutText) {
  std::istringstream lines(shortcutText);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() > 4 && (line.compare(0, 4, "URL=") == 0 || line.compare(0, 4, "url=") == 0))
      return line.substr(4);
  }
  return std::nullopt;
}

void RunLinkStep(const std::filesystem::path& folder, IShell& shell) {
  const std::filesystem::path file = folder / "play.url";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto address = ShortcutAddress(text.str());
  shell.Open(address ? *address : file.string());
}

}  // namespace tw
