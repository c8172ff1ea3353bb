#pragma once
// TDXPlayPlayers: the members of the open session as the game sees them. The local member
// stands first, then those present when we joined, then later joiners; leavers close up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class TDXPlayPlayer {
 public:
  TDXPlayPlayer(std::uint32_t id, std::string name, bool remote)
      : id_(id), name_(std::move(name)), remote_(remote) {}

  // The member's id in this session; never 0 (0 addresses every other member).
  std::uint32_t ID() const { return id_; }
  // The member's player name as it joined.
  const std::string& Name() const { return name_; }
  // False only for the local member.
  bool RemotePlayer() const { return remote_; }

 private:
  std::uint32_t id_;
  std::string name_;
  bool remote_;
};

class TDXPlayPlayers {
 public:
  // Number of members; 0 while no session is open.
  int Count() const { return static_cast<int>(items_.size()); }
  // Member at position i (0 = the local member); i must be below Count().
  const TDXPlayPlayer& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }
  // Position of the member with this id, or -1.
  int IndexOf(std::uint32_t id) const;
  // The member with this id; throws EDXPlayError when there is none.
  const TDXPlayPlayer& Find(std::uint32_t id) const;

  // Appends a member; the reference stays valid until it is removed.
  const TDXPlayPlayer& Add(std::uint32_t id, std::string name, bool remote);
  // Removes the member with this id, if present; later members move up.
  void Remove(std::uint32_t id);
  void Clear() { items_.clear(); }

 private:
  // Held by pointer so that a member handed to an event stays put while others join.
  std::vector<std::unique_ptr<TDXPlayPlayer>> items_;
};

}  // namespace tw
