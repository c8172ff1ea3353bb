/*
 * Formats the transport's error texts and keeps the member list as owned pointers in join order;
 * every lookup is a linear scan by id.
 */
#include "net/DXPlayPlayers.h"

#include <algorithm>

#include "net/DXPlayError.h"

namespace tw {

std::string FormatDXPlayText(const char* text, const std::string& name) {
  std::string out = text;
  // Only the first "%s" is replaced: FormatDXPlayText(kSessionNotFound, "#3") gives "Session '#3'
  // not found", and a text without one comes back unchanged.
  if (auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

int TDXPlayPlayers::IndexOf(std::uint32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->ID() == id) return static_cast<int>(i);
  return -1;
}

const TDXPlayPlayer& TDXPlayPlayers::Find(std::uint32_t id) const {
  int i = IndexOf(id);
  if (i < 0) throw EDXPlayError(dxplay_text::kPlayerNotFound);
  return *items_[static_cast<std::size_t>(i)];
}

const TDXPlayPlayer& TDXPlayPlayers::Add(std::uint32_t id, std::string name, bool remote) {
  items_.push_back(std::make_unique<TDXPlayPlayer>(id, std::move(name), remote));
  return *items_.back();
}

void TDXPlayPlayers::Remove(std::uint32_t id) {
  // Erases every entry with this id; an unknown id changes nothing.
  std::erase_if(items_, [id](const auto& p) { return p->ID() == id; });
}

}  // namespace tw
