#pragma once
// A match link for tests that listen to part of what the game tells a match: every call does
// nothing and no session is open, unless the test's own link overrides it. (The game's link,
// TMatchLink, answers every call itself.)
#include <cstdint>
#include <string>

#include "world/Game.h"

namespace tw {

class TQuietMatchLink : public IMatchLink {
 public:
  bool SessionOpen() const override { return false; }
  bool IsHost() const override { return false; }
  std::string MemberName(int) const override { return {}; }
  void FishSpawn(std::uint8_t, std::uint8_t, std::uint16_t, std::int8_t) override {}
  void FishHooked(std::uint8_t) override {}
  void ObjectSpawn(std::uint8_t, std::uint8_t, std::int8_t, std::uint16_t) override {}
  void ObjectHooked(std::uint8_t) override {}
  void PlayerPosition(std::int16_t, std::int16_t) override {}
  void CloseSession() override {}
  void SendShort(std::uint8_t, std::uint8_t) override {}
  void SendLong(std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint32_t) override {}
};

}  // namespace tw
