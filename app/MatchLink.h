#pragma once
// TMatchLink: the game's side of an open session. The sprites and the rules tell it what
// happened (a fish made, a catch, a boat moved, a level ended) and it puts the message on the
// wire to every other member. It remembers the last request sent (lastRequest) until the
// receiver sees its answer. While no session is open it sends nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "world/Game.h"

namespace tw {

class TDXPlay;

// How the debug log names a fish made in a match: the same words on the copy that made it and
// on every copy that heard of it, so that two logs show whether they swim the same fish.
std::string FishSpawnText(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed);

class TMatchLink final : public IMatchLink {
 public:
  // The transport and the log must outlive the link.
  TMatchLink(TDXPlay& play, const TLog& log);

  bool SessionOpen() const override;
  bool IsHost() const override;
  std::string MemberName(int index) const override;
  // The name of the member with this id (empty when it is not in the session).
  std::string MemberNameOf(std::uint32_t peerId) const;
  // True when the member with this id is in the open session.
  bool HasMember(std::uint32_t peerId) const;
  // The local member's id, 0 while no session is open.
  std::uint32_t LocalId() const;
  // The id of the member that hosts the session and so invents the world, 0 while none is open.
  std::uint32_t HostId() const;

  void FishSpawn(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed) override;
  void FishHooked(std::uint8_t id) override;
  void ObjectSpawn(std::uint8_t id, std::uint8_t kind, std::int8_t speed, std::uint16_t pos) override;
  void ObjectHooked(std::uint8_t id) override;
  void PlayerPosition(std::int16_t x, std::int16_t hookY) override;
  void CloseSession() override;
  void SendShort(std::uint8_t code, std::uint8_t value) override;
  void SendLong(std::uint8_t code, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint32_t d) override;
  void SendPosition(std::uint16_t x, std::uint16_t hookY);
  // A 5-byte message to one member only (an answer meant for it alone).
  void SendShortTo(std::uint32_t peerId, std::uint8_t code, std::uint8_t value);

  // A joiner's hello (JoinHello) to every other member; each of them is to answer it.
  void SendHello();
  // A member's answer to the hello (ReadyReply with its ready state) is in. True when that
  // settles the hello: every member greeted has answered, or this one plays a match already.
  bool TakeHelloAnswer(std::uint32_t peerId, std::uint8_t readyState);
  // True while the hello waits for a member that is still in the session.
  bool HelloPending() const;

  // The code of the last request sent (1, 3 or 4), 0 once answered or when none is pending.
  std::uint8_t lastRequest = 0;
  // Bytes sent since the link was made, each message counted once per member it went to.
  std::uint64_t sentBytes = 0;

 private:
  // Sends to every other member; false (nothing sent) while no session is open.
  bool Broadcast(const std::uint8_t* bytes, int size);
  void Remember(std::uint8_t code);

  TDXPlay& play_;
  const TLog& log_;
  // The members the pending hello went to and that have not answered yet.
  std::vector<std::uint32_t> helloAwaited_;
};

}  // namespace tw
